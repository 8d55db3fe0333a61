/*
 * Lays a half-transparent dark layer over a screen, with a card in the middle that holds a
 * progress circle and a text. It starts hidden and watches its parent for resizes, so that it goes
 * on covering the whole screen; setActive fits, raises and shows it, or hides it again.
 */
#include "widgets/busy_overlay.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "widgets/progress_ring.h"

BusyOverlay::BusyOverlay(const QString &text, QWidget *screen) : QWidget(screen)
{
    auto *outer = new QVBoxLayout(this);
    auto *card = new QFrame(this);
    card->setProperty("role", QStringLiteral("card"));
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(32, 24, 32, 24);
    inner->setSpacing(16);
    auto *ring = new ProgressRing(40, card);
    inner->addWidget(ring, 0, Qt::AlignHCenter);
    m_label = new QLabel(text, card);
    m_label->setTextFormat(Qt::PlainText);
    inner->addWidget(m_label, 0, Qt::AlignHCenter);
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    setAccessibleName(text);
    screen->installEventFilter(this);
    hide();
}

QString BusyOverlay::text() const
{
    return m_label->text();
}

void BusyOverlay::setActive(bool active)
{
    if (active) {
        // No layout places the layer, so it takes the parent's full rectangle itself; raise puts
        // it above siblings that were created later.
        setGeometry(parentWidget()->rect());
        raise();
        show();
        setFocus();
    } else {
        hide();
    }
}

bool BusyOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void BusyOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}
