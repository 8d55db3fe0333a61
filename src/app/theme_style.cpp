/*
 * Turns a theme mode into the look of the whole application. A mode is first resolved to a set of
 * colours, with System decided by the lightness of the platform's window colour; from that set
 * come the palette, the style sheet and the font family. A Fusion-based proxy style draws the
 * check boxes from the palette. loadFonts has to run before the first apply, because it notes the
 * platform's colour in shared static state while the palette is still the platform's own.
 */
#include "app/theme_style.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "widgets/pdf/pdf_fonts.h"

namespace {

// Writes a colour in style sheet notation with the given opacity: red 10, green 20, blue 30 at
// 0.08 becomes "rgba(10,20,30,0.08)". The colour is taken by value, so the caller's stays opaque.
QString rgba(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 2);
}

// Fusion with check boxes that can be seen and hit: a 20 px square whose outline stands out from the
// background in both themes (Fusion derives it from the window colour, which leaves it faint on the
// light theme and invisible on the dark one).
class VestraStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
            // These two metrics size check boxes only; radio buttons ask for the exclusive
            // indicator metrics and keep Fusion's size. The layout reserves this space, and
            // drawPrimitive fills whatever rectangle results.
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
                return 20;
            default:
                break;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The widget's own palette decides, so that a card of its own colours keeps its box.
        const QPalette &pal = option->palette;
        const bool enabled = option->state & State_Enabled;
        // State_KeyboardFocusChange is set once focus has been moved by keyboard, so a mere mouse
        // click does not bring up the focus outline.
        const bool focus = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
        QColor text = pal.color(QPalette::Text);
        const QColor base = pal.color(QPalette::Base);
        // 72 percent text and 28 percent background: black text on white gives a dark grey of
        // about 71 out of 255.
        QColor outline = mixed(text, base, 0.72);
        if (focus)
            outline = pal.color(QPalette::Highlight);
        // Follows the focus choice so that it fades whichever outline was picked. setAlphaF
        // replaces the alpha instead of multiplying it, so a disabled text colour that already
        // carries 0.38 is not faded twice.
        if (!enabled) {
            text.setAlphaF(0.38);
            outline.setAlphaF(0.38);
        }
        // The largest square that fits, centred in the rectangle: 30 by 20 gives a side of 20,
        // moved 5 to the right.
        const int side = qMin(option->rect.width(), option->rect.height());
        const QRectF box(option->rect.x() + (option->rect.width() - side) / 2.0,
                         option->rect.y() + (option->rect.height() - side) / 2.0, side, side);
        const qreal width = focus ? 2.5 : 2.0;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(outline, width));
        painter->setBrush(base);
        // A pen paints half its width on either side of the path. Pulling the path in by that
        // half, 1 for the normal outline and 1.25 with focus, keeps the stroke inside the box.
        painter->drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), 3, 3);
        // The mark grows with the box: a side of 20 gives about 2.2, and below a side of 18 the
        // minimum of 2 applies.
        QPen mark(text, qMax<qreal>(2.0, side / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(mark);
        painter->setBrush(Qt::NoBrush);
        // Maps fractions of the box to painter coordinates, so the marks scale with it. In a box
        // of side 20 at the origin, (0.25, 0.52) becomes (5, 10.4).
        const auto at = [&box](qreal x, qreal y) {
            return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
        };
        // A box that is neither on nor partly checked gets no mark. The partly checked state of a
        // tristate box is a level bar.
        if (option->state & State_On) {
            const QPointF tick[] = {at(0.25, 0.52), at(0.43, 0.70), at(0.76, 0.32)};
            painter->drawPolyline(tick, 3);
        } else if (option->state & State_NoChange) {
            painter->drawLine(at(0.28, 0.5), at(0.72, 0.5));
        }
        // Gives the caller its own pen, brush and render hints back.
        painter->restore();
    }

private:
    // Weighs a by share and b by the rest, channel by channel. Alpha is not carried over, so the
    // result is opaque.
    static QColor mixed(const QColor &a, const QColor &b, qreal share)
    {
        return QColor::fromRgbF(a.redF() * share + b.redF() * (1 - share),
                                a.greenF() * share + b.greenF() * (1 - share),
                                a.blueF() * share + b.blueF() * (1 - share));
    }
};

}  // namespace

void ThemeStyle::loadFonts()
{
    static bool loaded = false;
    // Later calls must not get past this point: by then the palette may be ours, and the reading
    // below would describe our own theme.
    if (loaded)
        return;
    loaded = true;
    // The same faces as printed documents, registered once for both.
    PdfFonts::ensureLoaded();
    QFont::insertSubstitution(QStringLiteral("oskv"), QStringLiteral("Source Sans Pro"));
    // Read once at start-up, before our own palette replaces the platform's.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    s_systemDark = window.lightnessF() < 0.5;
    s_systemDarkKnown = true;
}

bool ThemeStyle::systemPrefersDark()
{
    // Covers a call made before loadFonts. The answer is kept for the rest of the run, so a system
    // scheme switched meanwhile is not noticed.
    if (!s_systemDarkKnown) {
        s_systemDark = QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
        s_systemDarkKnown = true;
    }
    return s_systemDark;
}

ThemeColors ThemeStyle::colorsFor(ThemeMode mode)
{
    // Light and Dark decide by themselves; the system is asked only for System.
    const bool dark = mode == ThemeMode::Dark || (mode == ThemeMode::System && systemPrefersDark());
    return dark ? ThemeColors::darkTheme() : ThemeColors::light();
}

QString ThemeStyle::fontFamilyFor(ThemeMode mode)
{
    // Goes by the resolved colours, not the mode, so System on a dark desktop gets the dark
    // theme's family.
    return colorsFor(mode).dark ? QStringLiteral("oskv") : QStringLiteral("Source Sans Pro");
}

// Builds the complete sheet from the colours alone and changes nothing. Where two selectors weigh
// the same, the later rule wins, so the order of the blocks below matters.
QString ThemeStyle::styleSheet(const ThemeColors &c)
{
    // name() yields "#rrggbb" and drops any alpha; translucent colours have to go through rgba or
    // the HexArgb form.
    const QString surface = c.surface.name();
    const QString text = c.text.name();
    const QString secondary = c.secondaryText.name();
    const QString primary = c.primary.name();
    const QString divider = c.divider.name();
    const QString destructive = c.destructive.name();
    QString css;
    // A bare type selector weighs least, so the more specific rules below can override this
    // colour.
    css += QStringLiteral("QWidget { color: %1; }\n").arg(text);
    css += QStringLiteral(
               "QWidget#screen, QWidget#screenContent, QWidget#screenFooter, QScrollArea#screenScroll, "
               "QScrollArea#screenScroll > QWidget > QWidget { background: %1; }\n")
               .arg(c.window.name());
    css += QStringLiteral("QFrame#titleBar { background: %1; border-bottom: 1px solid %2; }\n").arg(surface, divider);
    css += QStringLiteral("QLabel#titleBarTitle { font-size: 14pt; font-weight: 600; }\n");
    // The role selectors read a dynamic property of the widget. Changing it on a widget already
    // styled takes effect only after the style is unpolished and polished again.
    css += QStringLiteral("QLabel[role=\"heading\"] { font-size: 18pt; font-weight: 600; }\n");
    css += QStringLiteral("QLabel[role=\"caption\"], QLabel[role=\"secondary\"] { color: %1; font-size: 10pt; }\n")
               .arg(secondary);
    css += QStringLiteral("QLabel[role=\"fieldLabel\"] { color: %1; font-size: 10pt; }\n").arg(secondary);
    css += QStringLiteral("QLabel[role=\"error\"] { color: %1; font-size: 10pt; }\n").arg(destructive);
    css += QStringLiteral("QLabel[role=\"errorText\"] { color: %1; }\n").arg(destructive);
    css += QStringLiteral("QLabel[role=\"version\"] { color: %1; font-size: 10pt; }\n").arg(secondary);
    css += QStringLiteral("QFrame[role=\"card\"] { background: %1; border: 1px solid %2; border-radius: 12px; }\n")
               .arg(surface, divider);
    css += QStringLiteral("QFrame[role=\"card\"] QLabel { background: transparent; border: none; }\n");
    css += QStringLiteral("QFrame[role=\"card\"]:focus { border: 2px solid %1; }\n").arg(primary);
    css +=
        QStringLiteral("QFrame[role=\"divider\"] { background: %1; max-height: 1px; min-height: 1px; border: none; }\n")
            .arg(divider);
    css += QStringLiteral(
               "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit { "
               "background: %1; border: 1px solid %2; border-radius: 4px; padding: 6px 8px; min-height: 22px; "
               "selection-background-color: %3; }\n")
               .arg(surface, secondary, primary);
    // The padding shrinks by the pixel the border gains: 1 + 6 equals 2 + 5 vertically and 1 + 8
    // equals 2 + 7 horizontally, so the text does not jump on focus.
    css += QStringLiteral(
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus, "
               "QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus { border: 2px solid %1; padding: 5px 7px; }\n")
               .arg(primary);
    // Weighs the same as the focus rule above and follows it, so an invalid field keeps its
    // warning border even while it has the focus.
    css += QStringLiteral("QLineEdit[invalid=\"true\"], QComboBox[invalid=\"true\"] { border: 2px solid %1; }\n")
               .arg(destructive);
    // The least height is 20 plus twice 7 padding and twice 2 border, 38 in all. The radius of 18
    // stays just under half of that, which rounds the ends almost fully.
    css += QStringLiteral(
               "QPushButton { background: %1; color: %2; border: 2px solid %3; border-radius: 18px; "
               "padding: 7px 19px; min-height: 20px; font-weight: 600; }\n")
               .arg(surface, primary, divider);
    css += QStringLiteral("QPushButton:hover { background: %1; }\n").arg(rgba(c.primary, 0.08));
    // Every state keeps a 2 px border, so the focus outline never shifts or clips the label. The
    // border is the focus mark; the style's own focus rectangle would put a second box around the label.
    css += QStringLiteral("QPushButton:focus { border-color: %1; }\n").arg(primary);
    css += QStringLiteral("QPushButton, QToolButton { outline: none; }\n");
    css += QStringLiteral("QPushButton:disabled { color: %1; }\n").arg(rgba(c.text, 0.38));
    // Weighs the same as the plain hover, focus and disabled rules above and comes later. That
    // keeps the pale hover tint off the solid fill, but it also overrides the focus border and the
    // disabled text colour, which is why both are set again here. The other filled roles restate
    // their focus border for the same reason.
    css += QStringLiteral(
               "QPushButton[role=\"primary\"] { background: %1; color: %2; border-color: transparent; }\n"
               "QPushButton[role=\"primary\"]:focus { border-color: %3; }\n"
               "QPushButton[role=\"primary\"]:disabled { background: %4; color: %5; }\n")
               .arg(primary, c.dark ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF"), text,
                    rgba(c.primary, 0.45), c.dark ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF"));
    css += QStringLiteral(
               "QPushButton[role=\"save\"] { background: %1; color: %2; border-color: transparent; }\n"
               "QPushButton[role=\"save\"]:focus { border-color: %3; }\n")
               .arg(c.save.name(), c.onSave.name(), text);
    css += QStringLiteral(
               "QPushButton[role=\"destructive\"] { background: %1; color: %2; border-color: transparent; }\n"
               "QPushButton[role=\"destructive\"]:focus { border-color: %3; }\n")
               .arg(destructive, c.dark ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF"), text);
    // The hover tint is repeated because the role's transparent background would otherwise win
    // over the general hover rule.
    css += QStringLiteral(
               "QPushButton[role=\"text\"] { background: transparent; border-color: transparent; color: %1; "
               "padding: 7px 10px; }\n"
               "QPushButton[role=\"text\"]:focus { border-color: %1; }\n"
               "QPushButton[role=\"text\"]:hover { background: %2; }\n")
               .arg(primary, rgba(c.primary, 0.08));
    css += QStringLiteral(
               "QToolButton { background: transparent; border: 2px solid transparent; border-radius: 18px; padding: "
               "4px; }\n"
               "QToolButton:hover { background: %1; }\n"
               "QToolButton:focus { border-color: %2; }\n")
               .arg(rgba(c.text, 0.08), primary);
    // Tool tips are inverted against the theme, light on dark in the light theme and dark on light
    // in the dark one. This takes precedence over the palette's tool tip colours.
    css += QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3; padding: 4px; }\n")
               .arg(c.dark ? QStringLiteral("#E6E1E5") : QStringLiteral("#323232"),
                    c.dark ? QStringLiteral("#1C1B1F") : QStringLiteral("#FFFFFF"), divider);
    // An outline keeps a dialog apart from the cards beneath it, which share its surface colour.
    css += QStringLiteral("QDialog { background: %1; border: 1px solid %2; }\n").arg(surface, divider);
    // Highlighted entries of menus and lists keep the normal text colour on a light tint, readable in both themes.
    css += QStringLiteral(
               "QMenu { background: %1; border: 1px solid %2; padding: 4px 0; }\n"
               "QMenu::item { padding: 6px 24px; background: transparent; }\n"
               "QMenu::item:selected { background: %3; color: %4; }\n"
               "QAbstractItemView { background: %1; selection-background-color: %3; selection-color: %4; }\n")
               .arg(surface, divider, c.tint.name(), text);
    // The screen's own scroll area keeps the window colour although this rule comes later, because
    // its id selector weighs more.
    css += QStringLiteral("QScrollArea { border: none; background: transparent; }\n");
    // A longer text that takes the keyboard focus to be read and scrolled shows the focus by its outline.
    css += QStringLiteral(
               "QLabel[role=\"scrollText\"] { border: 2px solid transparent; border-radius: 4px; padding: 2px 4px; }\n"
               "QLabel[role=\"scrollText\"]:focus { border-color: %1; }\n")
               .arg(primary);
    // Scroll bars with a handle that can be seen on either background and grabbed without aiming.
    QColor handle = c.secondaryText;
    handle.setAlphaF(0.7);
    // Of the 14 px width, a margin of 3 on each side leaves a handle of 8, which the radius of 4
    // rounds off completely. The arrow buttons are reduced to nothing. The handle's colour is
    // written as HexArgb to keep its 0.7 opacity.
    css += QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: 14px; margin: 0; border: none; }\n"
               "QScrollBar:horizontal { background: transparent; height: 14px; margin: 0; border: none; }\n"
               "QScrollBar::handle { background: %1; border-radius: 4px; margin: 3px; }\n"
               "QScrollBar::handle:vertical { min-height: 40px; }\n"
               "QScrollBar::handle:horizontal { min-width: 40px; }\n"
               "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }\n"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
               .arg(handle.name(QColor::HexArgb), secondary);
    // The calendar's month bar stands in the primary colour: its texts take the colour that is
    // readable on it (the general text colour of the dark theme is not). Weekends and the chosen
    // day are marked strongly enough to find them.
    const QString onPrimary = c.dark ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF");
    // Naming the calendar as ancestor makes these rules outweigh the general tool button and item
    // view rules, so its selected day gets the full primary colour instead of the light tint.
    css += QStringLiteral(
               "QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }\n"
               "QCalendarWidget QToolButton { color: %2; font-weight: 600; padding: 4px 8px; }\n"
               "QCalendarWidget QToolButton:hover { background: %3; }\n"
               "QCalendarWidget QToolButton:focus { border-color: %2; }\n"
               "QCalendarWidget QAbstractItemView { selection-background-color: %1; selection-color: %2; }\n")
               .arg(primary, onPrimary, rgba(c.dark ? QColor(Qt::black) : QColor(Qt::white), 0.16));
    // Symbols of menu entries get room to the left instead of touching the menu's edge.
    css += QStringLiteral("QMenu::icon { padding-left: 10px; }\n");
    css += QStringLiteral("QCheckBox:focus, QRadioButton:focus { color: %1; }\n").arg(primary);
    return css;
}

void ThemeStyle::apply(QApplication &app, ThemeMode mode)
{
    const ThemeColors c = colorsFor(mode);
    // Set before the style, palette and font, whose changes send events to existing widgets: code
    // that asks for the current colours in response gets the new ones.
    ThemeColors::setCurrent(c);
    // The application takes ownership of the style and deletes the one set before, and the proxy
    // owns its Fusion base, so each call needs a fresh pair.
    app.setStyle(new VestraStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    // Base, Text and Highlight are also what the check box drawing reads for its filling, its mark
    // and its focus outline.
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, c.window);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.surface);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::Highlight, c.primary);
    // The same black or white choice as the style sheet makes for text on the primary colour; keep
    // the two in step.
    p.setColor(QPalette::HighlightedText, c.dark ? QColor(Qt::black) : QColor(Qt::white));
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::PlaceholderText, c.secondaryText);
    p.setColor(QPalette::ToolTipBase, c.surface);
    p.setColor(QPalette::ToolTipText, c.text);
    QColor disabledText = c.text;
    disabledText.setAlphaF(0.38);
    // A setColor without a group writes all groups, so these disabled entries have to come after
    // the general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    app.setPalette(p);
    // 11 points is the base size; titles, headings and captions set their own in the style sheet.
    QFont font(fontFamilyFor(mode), 11);
    app.setFont(font);
    // The sheet lies over style, palette and font and wins wherever it names a property; the
    // palette serves what it leaves open.
    app.setStyleSheet(styleSheet(c));
}
