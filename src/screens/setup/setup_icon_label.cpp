#include "screens/setup/setup_icon_label.h"

#include <QEvent>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"

SetupIconLabel::SetupIconLabel(const QString &iconName, ColorOf colorOf, int size, const QString &accessibleName,
                               QWidget *parent)
    : QLabel(parent), m_iconName(iconName), m_colorOf(std::move(colorOf)), m_size(size)
{
    setAlignment(Qt::AlignHCenter);
    setAccessibleName(accessibleName);
    refresh();
}

void SetupIconLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The theme's colours are in place before the new style sheet and palette reach the widgets.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        refresh();
}

void SetupIconLabel::refresh()
{
    setPixmap(Icons::pixmap(m_iconName, m_colorOf(ThemeColors::current()), m_size, devicePixelRatioF()));
}
