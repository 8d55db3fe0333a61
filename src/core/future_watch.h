#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

// Runs callback with the finished future's result on context's thread, unless context is gone by
// then: a screen closed while it waited is left alone.
template <typename T, typename Callback>
void whenFinished(const QFuture<T> &future, QObject *context, Callback callback)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, callback]() mutable {
        watcher->deleteLater();
        callback(watcher->future().result());
    });
    watcher->setFuture(future);
}
