/*
 * Recolours menu entries by changing the palette in a copy of the style option and then letting
 * the Fusion base style draw them. Controls other than menu entries pass through unchanged.
 */
#include "screens/benutzer/aktions_menu_style.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include "screens/benutzer/aktions_menu.h"
#include "widgets/theme_colors.h"

AktionsMenuStyle::AktionsMenuStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

AktionsMenuStyle *AktionsMenuStyle::instance()
{
    // The application owns the style and deletes it at its end. QPointer then turns null, so no
    // dangling pointer is ever returned.
    static QPointer<AktionsMenuStyle> style;
    if (!style) {
        style = new AktionsMenuStyle;
        style->setParent(qApp);
    }
    return style;
}

void AktionsMenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const auto *menu = qobject_cast<const QMenu *>(widget);
    if (element == CE_MenuItem && item && menu) {
        // The option is const and belongs to the caller, so the colours go into a copy.
        QStyleOptionMenuItem entry(*item);
        const ThemeColors &colors = ThemeColors::current();
        // Selection is tested first, so a highlighted destructive entry gets the highlight's text
        // colour and not the destructive one.
        if (item->state & State_Selected) {
            // On the highlight the text takes the colour made for it (black on the light blue of the
            // dark theme), whatever the entry.
            entry.palette.setColor(QPalette::HighlightedText, colors.dark ? QColor(Qt::black) : QColor(Qt::white));
        } else if (AktionsMenu::isDestructive(menu->actionAt(item->rect.center()))) {
            // All three text roles get the same colour, so it doesn't matter which of them the
            // base style reads.
            entry.palette.setColor(QPalette::Text, colors.destructive);
            entry.palette.setColor(QPalette::ButtonText, colors.destructive);
            entry.palette.setColor(QPalette::WindowText, colors.destructive);
        }
        QProxyStyle::drawControl(element, &entry, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
