#include "widgets/ui_helpers.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

int UIHelpers::pageWidth(const QWidget *widget)
{
    if (!widget)
        return 0;
    return widget->window()->width();
}

QPixmap UIHelpers::roundPicture(const QString &resource, int size, qreal devicePixelRatio)
{
    const QPixmap source(resource);
    if (source.isNull() || size <= 0)
        return {};
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    const QPixmap scaled = source.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap round(pixels, pixels);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, pixels, pixels));
    painter.setClipPath(circle);
    painter.drawPixmap((pixels - scaled.width()) / 2, (pixels - scaled.height()) / 2, scaled);
    painter.end();
    round.setDevicePixelRatio(devicePixelRatio);
    return round;
}
