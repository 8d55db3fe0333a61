/*
 * Sets fonts smaller by the device's pixels per point, so that metrics taken on it come out in
 * points: at 1200 dpi, 10 points become 0.6.
 */
#include "widgets/pdf/pdf_canvas.h"

#include <QPaintDevice>

PdfCanvas::PdfCanvas(QPaintDevice *device)
    : m_device(device), m_scale(device && device->logicalDpiY() > 0 ? device->logicalDpiY() / 72.0 : 1.0)
{
}

QFont PdfCanvas::deviceFont(const QFont &font) const
{
    if (qFuzzyCompare(m_scale, 1.0))
        return font;
    QFont scaled(font);
    scaled.setPointSizeF(font.pointSizeF() / m_scale);
    return scaled;
}

QFontMetricsF PdfCanvas::metrics(const QFont &font) const
{
    return QFontMetricsF(deviceFont(font), m_device);
}
