#include "screens/benutzer/aktions_menu.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"

namespace {
const char *const kDestructiveProperty = "destructive";
}

AktionsMenu::AktionsMenu(QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("aktionsMenu"));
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

void AktionsMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    // The program's style sheet draws the text of every entry in its one text colour, whatever the
    // palette says. A destructive entry is therefore drawn once more on its own, tinted as a whole
    // (text and symbol) in the destructive colour, and laid over the menu's surface. The highlighted
    // entry keeps the highlight's colours.
    const ThemeColors &colors = ThemeColors::current();
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    for (QAction *action : actions()) {
        const QRect rect = actionGeometry(action);
        if (!isDestructive(action) || action == activeAction() || !event->rect().intersects(rect))
            continue;
        QImage entry(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        entry.setDevicePixelRatio(ratio);
        entry.fill(Qt::transparent);
        {
            QStyleOptionMenuItem option;
            initStyleOption(&option, action);
            option.rect = QRect(QPoint(0, 0), rect.size());
            QPainter tint(&entry);
            style()->drawControl(QStyle::CE_MenuItem, &option, &tint, this);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(option.rect, colors.destructive);
        }
        painter.fillRect(rect, colors.surface);
        painter.drawImage(rect.topLeft(), entry);
    }
}
