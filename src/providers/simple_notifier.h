#pragma once

#include "providers/simple_notifier_base.h"

// Holder of one shared value. Watchers (connected to changed()) hear only of real changes:
// writing the same value again notifies nobody.
template <typename T>
class SimpleNotifier : public SimpleNotifierBase
{
public:
    explicit SimpleNotifier(T initial, QObject *parent = nullptr) : SimpleNotifierBase(parent), m_value(std::move(initial))
    {
    }

    const T &value() const { return m_value; }

    // Replaces the value and returns it.
    T update(T value)
    {
        if (!(value == m_value)) {
            m_value = std::move(value);
            emit changed();
        }
        return m_value;
    }

    // Runs action with the new value on every change; the connection ends with receiver.
    template <typename F>
    QMetaObject::Connection listen(QObject *receiver, F action)
    {
        return connect(this, &SimpleNotifierBase::changed, receiver, [this, action] { action(m_value); });
    }

private:
    T m_value;
};
