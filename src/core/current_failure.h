#pragma once

#include <QString>
#include <exception>

// The text of the failure that is being handled: the exception's message, or "Unbekannter Fehler"
// for anything that is no std::exception. Call only inside a catch block.
inline QString currentFailureText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler");
    }
}
