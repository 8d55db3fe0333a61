/*
 * Colours a push button from the current theme through a style sheet of its own. background() and
 * foreground() pick the two base colours, applyColors() derives the hover and disabled colours and
 * builds the sheet, and changeEvent() runs it again when the style or palette changes.
 */
#include "screens/setup/setup_tinted_button.h"

#include <QEvent>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"

SetupTintedButton::SetupTintedButton(const QString &text, Tint tint, QWidget *parent, const QString &iconName)
    : QPushButton(text, parent), m_tint(tint), m_iconName(iconName)
{
    setAutoDefault(true);  // Enter on the focused button presses it, as Space does
    setMinimumHeight(44);
    setAccessibleName(text);
    applyColors();
}

QColor SetupTintedButton::background() const
{
    const ThemeColors &c = ThemeColors::current();
    switch (m_tint) {
        case Tint::Save:
            return c.save;
        case Tint::Primary:
            return c.primary;
        case Tint::Orange:
            // Deep enough for white text in the light theme.
            return c.dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xBF, 0x4E, 0x00);
        case Tint::Teal:
            return c.dark ? QColor(0x4D, 0xB6, 0xAC) : QColor(0x00, 0x79, 0x6B);
    }
    return c.primary;
}

QColor SetupTintedButton::foreground() const
{
    const ThemeColors &c = ThemeColors::current();
    if (m_tint == Tint::Save)
        return c.onSave;
    return c.dark ? QColor(Qt::black) : QColor(Qt::white);
}

void SetupTintedButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // Setting the sheet sends a StyleChange back to this button while applyColors() is still
    // running; m_applying keeps that from starting it again.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) && !m_applying)
        applyColors();
}

void SetupTintedButton::applyColors()
{
    m_applying = true;
    const ThemeColors &c = ThemeColors::current();
    const QColor bg = background();
    const QColor fg = foreground();
    QColor hover = c.dark ? bg.lighter(112) : bg.darker(112);
    QColor disabled = bg;
    disabled.setAlphaF(0.45);
    // The focus border of 3px is taken out of the padding, 10 to 7 and 20 to 17, so the button
    // keeps its size. The disabled colour needs HexArgb, as plain name() drops the alpha.
    const QString sheet = QStringLiteral(
                              "QPushButton { background: %1; color: %2; border: none; border-radius: 18px; "
                              "padding: 10px 20px; font-weight: 600; outline: none; }\n"
                              "QPushButton:hover { background: %3; }\n"
                              "QPushButton:focus { border: 3px solid %4; padding: 7px 17px; }\n"
                              "QPushButton:disabled { background: %5; }\n")
                              .arg(bg.name(), fg.name(), hover.name(), c.text.name(), disabled.name(QColor::HexArgb));
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    // The sheet's text colour does not reach the icon, so the icon is made again in the new
    // foreground.
    if (!m_iconName.isEmpty()) {
        setIcon(Icons::icon(m_iconName, fg));
        setIconSize(QSize(22, 22));
    }
    m_applying = false;
}
