#pragma once

#include <QColor>

// The colours of one theme; widgets that paint themselves read the current ones.
struct ThemeColors
{
    bool dark = false;
    QColor window;
    QColor surface;
    QColor text;
    QColor secondaryText;
    QColor primary;
    QColor save;
    QColor onSave;
    QColor destructive;
    QColor warning;
    QColor divider;
    QColor tint;  // selected entries, drawer header band

    static ThemeColors light();
    static ThemeColors darkTheme();
    // The colours of the theme in use (set by ThemeStyle::apply).
    static const ThemeColors &current();
    static void setCurrent(const ThemeColors &colors);
    // The relative luminance of a colour as the accessibility guidelines define it (0 black, 1 white).
    static double relativeLuminance(const QColor &c);
    // Contrast ratio of two colours (1 to 21).
    static double contrast(const QColor &a, const QColor &b);
    // A colour for text or thin lines on this background: the colour itself where it reaches the ratio
    // (4.5 : 1 for body text), else the nearest colour of the same hue that does, darker on a light
    // background and lighter on a dark one.
    static QColor readableOn(const QColor &color, const QColor &background, double ratio = 4.5);
};
