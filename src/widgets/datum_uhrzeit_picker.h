#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

class QWidget;

// The date picker ("Datum wählen", a German calendar) and the time picker ("Uhrzeit wählen", hour
// and minute) of a service's start and end. Each returns none when the user cancels.
class DatumUhrzeitPicker
{
public:
    static QDate earliestDate() { return QDate(2020, 1, 1); }
    static QDate latestDate() { return QDate(2100, 1, 1); }

    // The calendar offers earliest to latest (by default the range of a service's dates).
    static std::optional<QDate> pickDate(QWidget *parent, const QDate &proposal, const QDate &earliest = earliestDate(),
                                         const QDate &latest = latestDate());
    static std::optional<QTime> pickTime(QWidget *parent, const QTime &proposal);
    // Date, then time, proposed from the given moment; none when either is cancelled or the parent
    // went away meanwhile. The result has seconds 0.
    static std::optional<QDateTime> pick(QWidget *parent, const QDateTime &proposal,
                                         const QDate &earliest = earliestDate(), const QDate &latest = latestDate());
};
