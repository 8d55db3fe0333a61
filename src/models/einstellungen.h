#pragma once

#include <QString>
#include <optional>

// The settings of one musician (or the settings without musician).
struct Einstellungen
{
    qint64 einstellungenId = 0;
    std::optional<qint64> benutzerId;
    std::optional<qint64> kmFilterAktiv;
    std::optional<double> kmAb;
    std::optional<double> kmBis;
    std::optional<qint64> themeMode;
    std::optional<qint64> updateModus;
    std::optional<QString> updateUrl;
    std::optional<qint64> dienstEndeNutzeStartDatum;

    bool operator==(const Einstellungen &) const = default;
};
