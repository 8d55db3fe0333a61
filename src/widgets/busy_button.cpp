#include "widgets/busy_button.h"

#include "widgets/progress_ring.h"

BusyButton::BusyButton(const QString &text, QWidget *parent) : QPushButton(text, parent), m_label(text)
{
    m_ring = new ProgressRing(20, this);
    m_ring->hide();
    setAccessibleName(text);
}

void BusyButton::setBusy(bool busy)
{
    m_busy = busy;
    setEnabled(!busy);
    setText(busy ? QString() : m_label);
    m_ring->setVisible(busy);
    m_ring->move((width() - m_ring->width()) / 2, (height() - m_ring->height()) / 2);
}

void BusyButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    m_ring->move((width() - m_ring->width()) / 2, (height() - m_ring->height()) / 2);
}
