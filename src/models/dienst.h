#pragma once

#include <QString>
#include <optional>

// One recorded service. Start and end are epoch milliseconds, stundenGenau the duration in milliseconds.
struct Dienst
{
    std::optional<qint64> diensteId;
    qint64 benutzerId = 0;
    qint64 gemeindeId = 0;
    qint64 entgeltId = 0;
    qint64 datumVon = 0;
    qint64 datumBis = 0;
    qint64 stundenGenau = 0;
    std::optional<QString> km;
    std::optional<QString> bemerkung;

    bool operator==(const Dienst &) const = default;
};
