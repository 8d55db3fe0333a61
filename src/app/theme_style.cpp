#include "app/theme_style.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

#include "widgets/pdf/pdf_fonts.h"

namespace {

QString rgba(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 2);
}

}  // namespace

void ThemeStyle::loadFonts()
{
    static bool loaded = false;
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
    if (!s_systemDarkKnown) {
        s_systemDark = QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
        s_systemDarkKnown = true;
    }
    return s_systemDark;
}

ThemeColors ThemeStyle::colorsFor(ThemeMode mode)
{
    const bool dark = mode == ThemeMode::Dark || (mode == ThemeMode::System && systemPrefersDark());
    return dark ? ThemeColors::darkTheme() : ThemeColors::light();
}

QString ThemeStyle::fontFamilyFor(ThemeMode mode)
{
    return colorsFor(mode).dark ? QStringLiteral("oskv") : QStringLiteral("Source Sans Pro");
}

QString ThemeStyle::styleSheet(const ThemeColors &c)
{
    const QString surface = c.surface.name();
    const QString text = c.text.name();
    const QString secondary = c.secondaryText.name();
    const QString primary = c.primary.name();
    const QString divider = c.divider.name();
    const QString destructive = c.destructive.name();
    QString css;
    css += QStringLiteral("QWidget { color: %1; }\n").arg(text);
    css += QStringLiteral("QWidget#screen, QWidget#screenContent, QScrollArea#screenScroll, QScrollArea#screenScroll > "
                          "QWidget > QWidget { background: %1; }\n")
               .arg(c.window.name());
    css += QStringLiteral("QFrame#titleBar { background: %1; border-bottom: 1px solid %2; }\n").arg(surface, divider);
    css += QStringLiteral("QLabel#titleBarTitle { font-size: 14pt; font-weight: 600; }\n");
    css += QStringLiteral("QLabel[role=\"heading\"] { font-size: 18pt; font-weight: 600; }\n");
    css += QStringLiteral("QLabel[role=\"caption\"], QLabel[role=\"secondary\"] { color: %1; font-size: 10pt; }\n")
               .arg(secondary);
    css += QStringLiteral("QLabel[role=\"fieldLabel\"] { color: %1; font-size: 10pt; }\n").arg(secondary);
    css += QStringLiteral("QLabel[role=\"error\"] { color: %1; font-size: 10pt; }\n").arg(destructive);
    css += QStringLiteral("QLabel[role=\"errorText\"] { color: %1; }\n").arg(destructive);
    css += QStringLiteral("QLabel[role=\"version\"] { color: %1; font-size: 9pt; }\n").arg(secondary);
    css += QStringLiteral("QFrame[role=\"card\"] { background: %1; border: 1px solid %2; border-radius: 12px; }\n")
               .arg(surface, divider);
    css += QStringLiteral("QFrame[role=\"card\"] QLabel { background: transparent; border: none; }\n");
    css += QStringLiteral("QFrame[role=\"card\"]:focus { border: 2px solid %1; }\n").arg(primary);
    css += QStringLiteral("QFrame[role=\"divider\"] { background: %1; max-height: 1px; min-height: 1px; border: none; }\n")
               .arg(divider);
    css += QStringLiteral(
               "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit { "
               "background: %1; border: 1px solid %2; border-radius: 4px; padding: 6px 8px; min-height: 22px; "
               "selection-background-color: %3; }\n")
               .arg(surface, secondary, primary);
    css += QStringLiteral(
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus { border: 2px solid %1; "
               "padding: 5px 7px; }\n")
               .arg(primary);
    css += QStringLiteral("QLineEdit[invalid=\"true\"], QComboBox[invalid=\"true\"] { border: 2px solid %1; }\n")
               .arg(destructive);
    css += QStringLiteral(
               "QPushButton { background: %1; color: %2; border: 2px solid %3; border-radius: 18px; "
               "padding: 7px 19px; min-height: 20px; font-weight: 600; }\n")
               .arg(surface, primary, divider);
    css += QStringLiteral("QPushButton:hover { background: %1; }\n").arg(rgba(c.primary, 0.08));
    // Every state keeps a 2 px border, so the focus outline never shifts or clips the label.
    css += QStringLiteral("QPushButton:focus { border-color: %1; }\n").arg(primary);
    css += QStringLiteral("QPushButton:disabled { color: %1; }\n").arg(rgba(c.text, 0.38));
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
    css += QStringLiteral(
               "QPushButton[role=\"text\"] { background: transparent; border-color: transparent; color: %1; "
               "padding: 6px 10px; }\n"
               "QPushButton[role=\"text\"]:focus { border-color: %1; }\n"
               "QPushButton[role=\"text\"]:hover { background: %2; }\n")
               .arg(primary, rgba(c.primary, 0.08));
    css += QStringLiteral(
               "QToolButton { background: transparent; border: 2px solid transparent; border-radius: 18px; padding: 4px; }\n"
               "QToolButton:hover { background: %1; }\n"
               "QToolButton:focus { border-color: %2; }\n")
               .arg(rgba(c.text, 0.08), primary);
    css += QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3; padding: 4px; }\n")
               .arg(c.dark ? QStringLiteral("#E6E1E5") : QStringLiteral("#323232"),
                    c.dark ? QStringLiteral("#1C1B1F") : QStringLiteral("#FFFFFF"), divider);
    css += QStringLiteral("QDialog { background: %1; }\n").arg(surface);
    // Highlighted entries of menus and lists keep the normal text colour on a light tint, readable in both themes.
    css += QStringLiteral(
               "QMenu { background: %1; border: 1px solid %2; padding: 4px 0; }\n"
               "QMenu::item { padding: 6px 24px; background: transparent; }\n"
               "QMenu::item:selected { background: %3; color: %4; }\n"
               "QAbstractItemView { background: %1; selection-background-color: %3; selection-color: %4; }\n")
               .arg(surface, divider, c.tint.name(), text);
    css += QStringLiteral("QScrollArea { border: none; background: transparent; }\n");
    css += QStringLiteral("QCheckBox:focus, QRadioButton:focus { color: %1; }\n").arg(primary);
    return css;
}

void ThemeStyle::apply(QApplication &app, ThemeMode mode)
{
    const ThemeColors c = colorsFor(mode);
    ThemeColors::setCurrent(c);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, c.window);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.surface);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.dark ? QColor(Qt::black) : QColor(Qt::white));
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::PlaceholderText, c.secondaryText);
    p.setColor(QPalette::ToolTipBase, c.surface);
    p.setColor(QPalette::ToolTipText, c.text);
    QColor disabledText = c.text;
    disabledText.setAlphaF(0.38);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    app.setPalette(p);
    QFont font(fontFamilyFor(mode), 11);
    app.setFont(font);
    app.setStyleSheet(styleSheet(c));
}
