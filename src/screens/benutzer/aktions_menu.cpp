#include "screens/benutzer/aktions_menu.h"

#include "screens/benutzer/aktions_menu_style.h"
#include "widgets/icons.h"
#include "widgets/theme_colors.h"

namespace {
const char *const kDestructiveProperty = "destructive";
}

AktionsMenu::AktionsMenu(QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("aktionsMenu"));
    // Not owned: the one instance serves every menu (see AktionsMenuStyle).
    setStyle(AktionsMenuStyle::instance());
}

QAction *AktionsMenu::addEntry(const QString &text, const QString &value, const QString &iconName, bool destructive)
{
    const ThemeColors &colors = ThemeColors::current();
    QIcon icon = Icons::icon(iconName, destructive ? colors.destructive : colors.text);
    // The highlighted entry shows its symbol in the highlight's text colour, like its text.
    icon.addPixmap(
        Icons::pixmap(iconName, colors.dark ? QColor(Qt::black) : QColor(Qt::white), 24, devicePixelRatioF()),
        QIcon::Active);
    QAction *action = addAction(icon, text);
    action->setData(value);
    action->setProperty(kDestructiveProperty, destructive);
    return action;
}

bool AktionsMenu::isDestructive(const QAction *action)
{
    return action && action->property(kDestructiveProperty).toBool();
}
