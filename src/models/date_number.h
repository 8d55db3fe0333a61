#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Calendar dates of master data are kept as the integer yyyymmdd (19750321 for 21.03.1975).
class DateNumber
{
public:
    // "dd.mm.yyyy" for an eight-digit number, the empty text for anything else.
    static QString toDisplay(std::optional<qint64> number);
    // The number of a ten-character text "dd.mm.yyyy"; none when the text does not have that shape.
    static std::optional<qint64> fromDisplay(const QString &text);

    // The characters of year, month and day of a ten-character "tt.mm.jjjj", joined: "yyyymmdd".
    static QString convertDatumZuDate(const QString &text);
    // A date written back as year (four digits), month and day (two digits each), without separators.
    static QString toOriginalFormatString(const QDate &date);
    // The date check of the master-data forms: the empty text passes; otherwise ten characters whose
    // day and month name a real day of a year from 1000 on (a smaller year cannot be an eight-digit
    // date number).
    static bool isValidDate(const QString &text);

    // "TT.MM.JJJJ" with two-digit day and month and a four-digit year as the date number yyyymmdd;
    // none for any other shape and for dates the calendar does not have (31.02.1985).
    static std::optional<qint64> parseDate(const QString &text);
    // The exam date: a full date "TT.MM.JJJJ", or a year "JJJJ" meaning 1 January of that year;
    // none for the empty text and anything else.
    static std::optional<qint64> parsePruefungsjahr(const QString &text);
};

// A stored date number as "dd.mm.yyyy" for the master-data forms and the office form: 20240315 gives
// "15.03.2024"; none, or a number that is not eight digits long, gives the empty text.
QString convertRawDateZumDatumMitPunkt(std::optional<qint64> value);
