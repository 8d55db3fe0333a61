#pragma once

#include <QString>
#include <exception>
#include <type_traits>

// Every data-access operation runs inside this guard: a database failure is logged once
// ("Database error: " + error + "\n" + stack trace) and answered with the operation's fallback,
// so that a screen never sees a database error.
void logDatabaseError(const QString &error);

template <typename Action, typename Fallback>
auto dbGuard(Action &&action, Fallback &&fallback) -> std::invoke_result_t<Action>
{
    try {
        return action();
    } catch (const std::exception &e) {
        logDatabaseError(QString::fromUtf8(e.what()));
    } catch (...) {
        logDatabaseError(QStringLiteral("unknown error"));
    }
    return fallback();
}

template <typename Action>
void dbGuardVoid(Action &&action)
{
    try {
        action();
    } catch (const std::exception &e) {
        logDatabaseError(QString::fromUtf8(e.what()));
    } catch (...) {
        logDatabaseError(QStringLiteral("unknown error"));
    }
}
