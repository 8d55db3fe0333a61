#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// A service's start or end as stored (epoch milliseconds in a display row) turned into the local
// date-time and the texts of the list, the edit screen and the printout. A value that is missing or
// not an integer gives none, and with it the empty text, never "null".
class DienstZeitText
{
public:
    // The stored value as epoch milliseconds: none where it is missing or not an integer.
    static std::optional<qint64> storedMillis(const QVariant &millis);
    static std::optional<QDateTime> localTime(const QVariant &millis);
    // For many values at once: readZone() once, then localDate() for each. QDateTime's local time has
    // the C library look at the zone file on disk again for every single value (when TZ is not set, a
    // file system call each); here the zone is read once and each date is pure computation.
    static void readZone();
    // The local date of an instant in epoch milliseconds, none where the C library cannot convert it.
    static std::optional<QDate> localDate(qint64 millis);
    // "Di., 24. Dez. 2024 09:30"
    static QString wochentagDatumUhrzeit(const QVariant &millis);
    // "24.12.2024\n09:30", as the printout shows it in one cell.
    static QString datumZeileUhrzeit(const QVariant &millis);
};

// The start or end of a service for the list's cards and the edit screen's header.
inline QString convertIntToWoDateTime(const QVariant &millis)
{
    return DienstZeitText::wochentagDatumUhrzeit(millis);
}
