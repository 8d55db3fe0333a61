#pragma once

#include <QFont>
#include <QFontMetricsF>

class QPaintDevice;

// Where blocks measure and paint: every length is in points, whatever the device's resolution. The
// page flow scales the painter by resolution / 72; fonts handed to the device are shrunk by the same
// factor, so that their metrics come out in points as well.
class PdfCanvas
{
public:
    explicit PdfCanvas(QPaintDevice *device);

    QPaintDevice *device() const { return m_device; }
    // Device pixels per point.
    qreal scale() const { return m_scale; }
    // The font to set on a painter (or a layout) for a font given in points.
    QFont deviceFont(const QFont &font) const;
    // Metrics of a font given in points, in points.
    QFontMetricsF metrics(const QFont &font) const;

private:
    QPaintDevice *m_device;
    qreal m_scale;
};
