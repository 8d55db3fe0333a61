#pragma once

#include <QObject>

// The signal half of SimpleNotifier (a class template cannot declare signals itself).
class SimpleNotifierBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Emitted after the held value was replaced by a different one.
    void changed();
};
