#include "widgets/progress_ring.h"

#include <QPainter>
#include <QTimer>

#include "widgets/theme_colors.h"

ProgressRing::ProgressRing(int diameter, QWidget *parent) : QWidget(parent), m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAccessibleName(QStringLiteral("Bitte warten"));
    m_timer = new QTimer(this);
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 12) % 360;
        update();
    });
}

void ProgressRing::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize ProgressRing::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int pen = qMax(2, m_diameter / 10);
    painter.setPen(QPen(m_color.isValid() ? m_color : ThemeColors::current().primary, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF r(pen, pen, width() - 2 * pen, height() - 2 * pen);
    painter.drawArc(r, -m_angle * 16, 270 * 16);
}

void ProgressRing::showEvent(QShowEvent *)
{
    m_timer->start();
}

void ProgressRing::hideEvent(QHideEvent *)
{
    m_timer->stop();
}
