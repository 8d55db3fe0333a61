#pragma once

#include <QList>
#include <functional>
#include <memory>

#include "providers/simple_notifier_base.h"

// A loaded list that screens watch. The registry keeps it only while some screen holds it
// (a shared_ptr); the next watcher after that loads it anew. invalidate() reads it again.
template <typename T>
class ListEntry : public SimpleNotifierBase
{
public:
    using Loader = std::function<QList<T>()>;
    explicit ListEntry(Loader loader) : m_loader(std::move(loader)) { m_items = m_loader(); }

    const QList<T> &items() const { return m_items; }
    void invalidate()
    {
        m_items = m_loader();
        emit changed();
    }

private:
    Loader m_loader;
    QList<T> m_items;
};
