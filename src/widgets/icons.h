#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The program's outline icons (assets/icon/<name>.svg), drawn in a given colour.
class Icons
{
public:
    // In the current theme's text colour unless a colour is given.
    static QIcon icon(const QString &name, const QColor &color = QColor(), int size = 24);
    static QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);
};
