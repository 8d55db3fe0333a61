/*
 * Keeps the colours in use in one file-local value that current() hands out and setCurrent()
 * replaces, and measures how well two colours stand apart. channel() feeds relativeLuminance(),
 * which feeds contrast(); readableOn() uses that ratio to decide how far a colour has to move
 * towards black or white.
 */
#include "widgets/theme_colors.h"

#include <algorithm>
#include <cmath>

namespace {
// Starts as the light theme, so current() returns usable colours even before the first
// setCurrent().
ThemeColors g_current = ThemeColors::light();

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

double ThemeColors::relativeLuminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double ThemeColors::contrast(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ThemeColors::readableOn(const QColor &color, const QColor &background, double ratio)
{
    // An invalid colour comes back invalid, so a caller can still tell that none was set.
    if (!color.isValid() || contrast(color, background) >= ratio)
        return color;
    // Mixing with black or white keeps the hue; towards the side that has more room from the background.
    const QColor bg(background.rgb());
    const QColor towards =
        contrast(QColor(Qt::black), bg) >= contrast(QColor(Qt::white), bg) ? QColor(Qt::black) : QColor(Qt::white);
    QColor mixed = color;
    // Each step mixes from the original colour, so step 50 is halfway. Step 100 is pure black or
    // white, which is returned even where it misses the ratio.
    for (int step = 1; step <= 100 && contrast(mixed, bg) < ratio; ++step) {
        const float t = float(step) / 100.0F;
        mixed = QColor::fromRgbF(color.redF() + (towards.redF() - color.redF()) * t,
                                 color.greenF() + (towards.greenF() - color.greenF()) * t,
                                 color.blueF() + (towards.blueF() - color.blueF()) * t, color.alphaF());
    }
    return mixed;
}

ThemeColors ThemeColors::light()
{
    ThemeColors c;
    c.dark = false;
    c.window = QColor(0xFA, 0xFA, 0xFA);
    c.surface = QColor(0xFF, 0xFF, 0xFF);
    c.text = QColor(0x1C, 0x1B, 0x1F);
    c.secondaryText = QColor(0x49, 0x45, 0x4F);
    c.primary = QColor(0x15, 0x65, 0xC0);
    c.save = QColor(0x2E, 0x7D, 0x32);
    c.onSave = QColor(Qt::white);
    c.destructive = QColor(0xC6, 0x28, 0x28);
    c.warning = QColor(0xE6, 0x51, 0x00);
    c.divider = QColor(0xCA, 0xC4, 0xD0);
    c.tint = QColor(0xE3, 0xEE, 0xFA);
    return c;
}

ThemeColors ThemeColors::darkTheme()
{
    ThemeColors c;
    c.dark = true;
    c.window = QColor(0x12, 0x12, 0x12);
    c.surface = QColor(0x1E, 0x1E, 0x1E);
    c.text = QColor(0xE6, 0xE1, 0xE5);
    c.secondaryText = QColor(0xCA, 0xC4, 0xD0);
    c.primary = QColor(0x90, 0xCA, 0xF9);
    c.save = QColor(0x66, 0xBB, 0x6A);
    c.onSave = QColor(Qt::black);
    c.destructive = QColor(0xEF, 0x9A, 0x9A);
    c.warning = QColor(0xFF, 0xB7, 0x4D);
    c.divider = QColor(0x49, 0x45, 0x4F);
    c.tint = QColor(0x26, 0x3A, 0x4F);
    return c;
}

const ThemeColors &ThemeColors::current()
{
    // This is a reference to the shared value: a caller that keeps it sees the colours of a later
    // setCurrent().
    return g_current;
}

void ThemeColors::setCurrent(const ThemeColors &colors)
{
    g_current = colors;
}
