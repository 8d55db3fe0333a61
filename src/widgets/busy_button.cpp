#include "widgets/busy_button.h"

#include <QPixmap>

#include "widgets/progress_ring.h"

namespace {

// The room the style leaves between a button's icon and its text.
constexpr int kIconSpacing = 4;

}  // namespace

BusyButton::BusyButton(const QString &text, QWidget *parent) : QPushButton(text, parent), m_label(text)
{
    m_ring = new ProgressRing(20, this);
    m_ring->hide();
    setAccessibleName(text);
}

void BusyButton::setIdleIcon(const QIcon &icon)
{
    m_icon = icon;
    if (!m_busy || m_busyText.isEmpty())
        setIcon(icon);
}

void BusyButton::setBusy(bool busy)
{
    m_busy = busy;
    setEnabled(!busy);
    if (m_busyText.isEmpty()) {
        setText(busy ? QString() : m_label);
    } else {
        setText(busy ? m_busyText : m_label);
        setAccessibleName(busy ? m_busyText : m_label);
        if (busy && !m_icon.isNull()) {
            // An empty icon of the same size keeps the text where it is; the circle covers its place.
            QPixmap blank(iconSize());
            blank.fill(Qt::transparent);
            setIcon(QIcon(blank));
        } else {
            setIcon(m_icon);
        }
    }
    m_ring->setVisible(busy);
    placeRing();
}

void BusyButton::placeRing()
{
    const int y = (height() - m_ring->height()) / 2;
    if (m_busyText.isEmpty() || !m_busy) {
        m_ring->move((width() - m_ring->width()) / 2, y);
        return;
    }
    // Icon and text are centred together; the circle sits where the icon would be.
    const int iconWidth = m_icon.isNull() ? 0 : iconSize().width() + kIconSpacing;
    const int total = iconWidth + fontMetrics().horizontalAdvance(text());
    const int iconLeft = (width() - total) / 2;
    const int ringLeft = m_icon.isNull() ? iconLeft - m_ring->width() - kIconSpacing
                                         : iconLeft + (iconSize().width() - m_ring->width()) / 2;
    m_ring->move(ringLeft, y);
}

void BusyButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    placeRing();
}
