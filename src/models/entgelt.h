#pragma once

#include <QString>
#include <optional>

// One row of the pay table: a kind of service with its pay group and hour factor.
struct Entgelt
{
    std::optional<qint64> entgeltId;
    QString gruppe;
    std::optional<QString> artDesDienstes;
    std::optional<double> stundenFaktor;
    std::optional<qint64> backgroundcolor;  // ARGB
    std::optional<qint64> textcolor;        // ARGB
    int entgeltDefault = 0;

    bool operator==(const Entgelt &) const = default;
};
