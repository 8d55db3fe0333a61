#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

// Sizes relative to the window, and the round pictures of the drawers and the about page.
class UIHelpers
{
public:
    // The current width of the window that shows the widget, in logical pixels.
    static int pageWidth(const QWidget *widget);

    // A picture from the program's assets (e.g. ":/assets/bilder/avatar.jpg"), scaled to cover a
    // circle of the given logical size and cut to it. A null pixmap if the picture cannot be read.
    static QPixmap roundPicture(const QString &resource, int size, qreal devicePixelRatio = 1.0);
};
