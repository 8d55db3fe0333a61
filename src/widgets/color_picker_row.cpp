/*
 * Shows a palette as round checkable buttons that wrap onto rows, and keeps their marks in step
 * with a colour the owner decides on. A toggled circle calls the owner's callback, and setSelected
 * then rewrites the marks of the whole row from m_selected, with m_settingSelection holding back
 * the signals this causes. Focus is steered apart from the choice: updateTabStop leaves one circle
 * reachable by Tab, and the arrow keys go from the circle back to the row's moveFocus. Layout is
 * arithmetic on the button size, shared by heightForWidth and place.
 */
#include "widgets/color_picker_row.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>

#include "widgets/theme_colors.h"

namespace {

// Each circle sits in a slightly larger button, so that the focus ring fits around it.
constexpr int kMargin = 2;
// A button is 36 + 2 * 2 = 40 px wide and buttons stand 8 - 2 * 2 = 4 px apart, so the visible
// circles keep their gap of 8 px.
constexpr int kButton = ColorPickerRow::kCircle + 2 * kMargin;
constexpr int kSpacing = ColorPickerRow::kGap - 2 * kMargin;

// One circle of the row. It paints its own state but knows nothing of its neighbours: arrow keys
// are passed to the row through m_onArrow, with -1 for back and 1 for forward.
class ColorCircle : public QAbstractButton
{
public:
    ColorCircle(const ColorPickerRow::Swatch &swatch, std::function<void(QAbstractButton *, int)> onArrow,
                QWidget *parent)
        : QAbstractButton(parent), m_color(swatch.color), m_onArrow(std::move(onArrow))
    {
        setFixedSize(kButton, kButton);
        setCheckable(true);
        // The row itself sees to a single choice. An auto-exclusive button cannot be unticked by a
        // click, so a click on the chosen circle would no longer send toggled.
        setAutoExclusive(false);
        setAccessibleName(swatch.name);
        setToolTip(swatch.name);
        setCursor(Qt::PointingHandCursor);
    }

    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeColors &theme = ThemeColors::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(kMargin, kMargin, ColorPickerRow::kCircle, ColorPickerRow::kCircle);
        if (hasFocus()) {
            p.setPen(QPen(theme.primary, 2));
            p.setBrush(Qt::NoBrush);
            // The 2 px pen is centred on this ellipse and so fills the outermost 2 px of the
            // button, just outside the circle, which starts at kMargin.
            p.drawEllipse(QRectF(1, 1, kButton - 2, kButton - 2));
        }
        const bool chosen = isChecked();
        // The strong border of the chosen circle is black; on the dark theme it takes the text
        // colour, so that the choice shows there too.
        const QColor border = chosen ? (theme.dark ? theme.text : QColor(Qt::black)) : QColor(0xBD, 0xBD, 0xBD);
        const qreal width = chosen ? 3 : 1;
        p.setPen(QPen(border, width));
        p.setBrush(m_color);
        // The pen is centred on the outline, so the ellipse shrinks by half the pen width, 1.5 px
        // for the chosen circle, and its outer edge stays at 36 px.
        p.drawEllipse(circle.adjusted(width / 2, width / 2, -width / 2, -width / 2));
        if (chosen) {
            // A check mark of 20 px in the middle.
            const QPointF c = circle.center();
            QPainterPath tick;
            tick.moveTo(c.x() - 7, c.y() + 0.5);
            tick.lineTo(c.x() - 2.5, c.y() + 5);
            tick.lineTo(c.x() + 7.5, c.y() - 5);
            p.setPen(QPen(ColorPickerRow::checkMarkColor(m_color), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Up and Down also move by one circle, not by one row. The arrows return early, so that
        // the base class does not move the focus by its own rules as well.
        switch (event->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up:
                m_onArrow(this, -1);
                return;
            case Qt::Key_Right:
            case Qt::Key_Down:
                m_onArrow(this, 1);
                return;
            default:
                QAbstractButton::keyPressEvent(event);
        }
    }

private:
    QColor m_color;
    std::function<void(QAbstractButton *, int)> m_onArrow;
};

}  // namespace

const QList<ColorPickerRow::Swatch> &ColorPickerRow::backgroundPalette()
{
    static const QList<Swatch> palette{
        {QColor::fromRgba(0xFFFFFFFF), QStringLiteral("Weiß")},
        {QColor::fromRgba(0xFFE3F2FD), QStringLiteral("Hellblau")},
        {QColor::fromRgba(0xFFE8F5E9), QStringLiteral("Hellgrün")},
        {QColor::fromRgba(0xFFFFF3E0), QStringLiteral("Hellorange")},
        {QColor::fromRgba(0xFFFFEBEE), QStringLiteral("Rosa")},
        {QColor::fromRgba(0xFFF3E5F5), QStringLiteral("Flieder")},
        {QColor::fromRgba(0xFFE0F7FA), QStringLiteral("Helltürkis")},
        {QColor::fromRgba(0xFFF5F5F5), QStringLiteral("Hellgrau")},
        {QColor::fromRgba(0xFFFFFDE7), QStringLiteral("Hellgelb")},
        {QColor::fromRgba(0xFFEFEBE9), QStringLiteral("Beige")},
    };
    return palette;
}

const QList<ColorPickerRow::Swatch> &ColorPickerRow::textPalette()
{
    static const QList<Swatch> palette{
        {QColor::fromRgba(0xFF000000), QStringLiteral("Schwarz")},
        {QColor::fromRgba(0xFF1565C0), QStringLiteral("Blau")},
        {QColor::fromRgba(0xFF2E7D32), QStringLiteral("Grün")},
        {QColor::fromRgba(0xFFC62828), QStringLiteral("Rot")},
        {QColor::fromRgba(0xFF6A1B9A), QStringLiteral("Violett")},
        {QColor::fromRgba(0xFF37474F), QStringLiteral("Schiefergrau")},
        {QColor::fromRgba(0xFFE65100), QStringLiteral("Orange")},
        {QColor::fromRgba(0xFF004D40), QStringLiteral("Petrol")},
        {QColor::fromRgba(0xFFFFFFFF), QStringLiteral("Weiß")},
        {QColor::fromRgba(0xFF9E9E9E), QStringLiteral("Grau")},
    };
    return palette;
}

ColorPickerRow::ColorPickerRow(const QList<Swatch> &colors, std::optional<QColor> selected,
                               std::function<void(const QColor &)> onChosen, QWidget *parent)
    : QWidget(parent), m_colors(colors), m_onChosen(std::move(onChosen))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The circles are appended in the order of m_colors; setSelected relies on both lists sharing
    // their indexes.
    for (const Swatch &swatch : m_colors) {
        auto *circle = new ColorCircle(
            swatch, [this](QAbstractButton *from, int step) { moveFocus(from, step); }, this);
        const QColor color = swatch.color;
        // A change of the circle's state is a choice of its colour, whether it came from a click, Space
        // or a screen reader's toggle action (which sends no click). Unticking the chosen circle
        // chooses it again: the owner hands the choice back and the tick returns.
        connect(circle, &QAbstractButton::toggled, this, [this, color] {
            // setChecked in setSelected also emits toggled; without this test, setting the marks
            // from code, even in the constructor, would report a choice to the owner.
            if (m_settingSelection)
                return;
            if (m_onChosen)
                m_onChosen(color);
            setSelected(m_selected);  // the marks show the owner's choice, never a lone tick
        });
        m_circles.append(circle);
    }
    setSelected(selected);
}

bool ColorPickerRow::isSelected(const QColor &circle, const std::optional<QColor> &selected)
{
    // QColor's own comparison also looks at the colour model and the 16-bit components, so the
    // same visible colour could count as different; rgba() compares 8 bits per channel.
    return selected.has_value() && selected->rgba() == circle.rgba();
}

QColor ColorPickerRow::checkMarkColor(const QColor &circle)
{
    return ThemeColors::relativeLuminance(circle) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

void ColorPickerRow::setSelected(std::optional<QColor> selected)
{
    m_selected = selected;
    // The guard puts the former value back on leaving the function, so a nested call does not end
    // the outer call's protection too early. A colour outside the palette leaves every circle
    // unticked.
    const QScopedValueRollback guard(m_settingSelection, true);
    for (int i = 0; i < m_circles.size(); ++i)
        m_circles[i]->setChecked(isSelected(m_colors[i].color, m_selected));
    updateTabStop();
    update();
}

void ColorPickerRow::updateTabStop()
{
    // One stop for Tab: the chosen circle, else the one that has the focus, else the first.
    QAbstractButton *stop = nullptr;
    for (QAbstractButton *circle : std::as_const(m_circles)) {
        if (circle->isChecked())
            stop = circle;
    }
    if (!stop) {
        for (QAbstractButton *circle : std::as_const(m_circles)) {
            if (circle->hasFocus())
                stop = circle;
        }
    }
    if (!stop && !m_circles.isEmpty())
        stop = m_circles.first();
    // ClickFocus takes the other circles out of the Tab order but still lets the mouse focus them.
    // In an empty row stop remains null and the loop does nothing.
    for (QAbstractButton *circle : std::as_const(m_circles))
        circle->setFocusPolicy(circle == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void ColorPickerRow::moveFocus(QAbstractButton *from, int step)
{
    const int index = int(m_circles.indexOf(from));
    const int next = index + step;
    // The focus stops at both ends instead of wrapping. The test of index matters on its own: an
    // unknown button gives -1, and a step of 1 would turn that into the valid index 0.
    if (index < 0 || next < 0 || next >= m_circles.size())
        return;
    for (QAbstractButton *circle : std::as_const(m_circles))
        circle->setFocusPolicy(Qt::ClickFocus);
    m_circles[next]->setFocusPolicy(Qt::StrongFocus);
    m_circles[next]->setFocus(Qt::TabFocusReason);
}

int ColorPickerRow::perRow(int width) const
{
    // The last button of a row needs no gap after it, hence one kSpacing added to the width: 200
    // px give 204 / 44 = 4 circles. At least 1 keeps the divisions by this value valid in a very
    // narrow row.
    return qMax(1, (width + kSpacing) / (kButton + kSpacing));
}

int ColorPickerRow::heightForWidth(int width) const
{
    const int count = int(m_circles.size());
    if (count == 0)
        return 0;
    // Rounded up: 10 circles at 4 per row give 13 / 4 = 3 rows, thus 3 * 40 + 2 * 4 = 128 px. An
    // empty row has left above, as it would come out at -4.
    const int rows = (count + perRow(width) - 1) / perRow(width);
    return rows * kButton + (rows - 1) * kSpacing;
}

QSize ColorPickerRow::sizeHint() const
{
    const int count = int(m_circles.size());
    return QSize(count * kButton + qMax(0, count - 1) * kSpacing, kButton);
}

QSize ColorPickerRow::minimumSizeHint() const
{
    return QSize(kButton, kButton);
}

void ColorPickerRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(width());
}

void ColorPickerRow::place(int width)
{
    const int columns = perRow(width);
    for (int i = 0; i < m_circles.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        m_circles[i]->move(column * (kButton + kSpacing), row * (kButton + kSpacing));
    }
}
