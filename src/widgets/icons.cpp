/*
 * Renders an SVG resource into a pixmap after writing the wanted colour into its source text, and
 * builds icons from two such pixmaps, normal and disabled. The colour is fixed once drawn, so
 * callers must request a new icon after a theme change.
 */
#include "widgets/icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "widgets/theme_colors.h"

QPixmap Icons::pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    // A name without a readable resource gives a null pixmap and no error.
    QFile file(QStringLiteral(":/assets/icon/%1.svg").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    // Size 24 at a ratio of 1.5 gives 36 by 36 device pixels, which still lays out as 24.
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pm(pixels, pixels);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    renderer.render(&painter);
    // The SVG takes the colour without its alpha: a faded colour (a disabled icon) is faded here.
    if (color.alpha() < 255) {
        // DestinationIn keeps the drawn colour and scales its alpha by that of the fill, so
        // transparent parts stay transparent.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(pm.rect(), QColor(0, 0, 0, color.alpha()));
    }
    painter.end();
    // Set only after painting, so that the drawing above works in raw device pixels.
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QIcon Icons::icon(const QString &name, const QColor &color, int size)
{
    const QColor c = color.isValid() ? color : ThemeColors::current().text;
    QIcon icon;
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    icon.addPixmap(pixmap(name, c, size, dpr), QIcon::Normal);
    QColor disabled = c;
    disabled.setAlphaF(0.38);
    icon.addPixmap(pixmap(name, disabled, size, dpr), QIcon::Disabled);
    return icon;
}
