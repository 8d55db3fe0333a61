#pragma once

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
};

// A stored date number as "dd.mm.yyyy" for the master-data forms and the office form: 20240315 gives
// "15.03.2024"; none, or a number that is not eight digits long, gives the empty text.
QString convertRawDateZumDatumMitPunkt(std::optional<qint64> value);
