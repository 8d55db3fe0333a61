/*
 * Plain record of one employer, in which an optional without a value stays distinct from an empty
 * text.
 */
#pragma once

#include <QString>
#include <optional>

// An employer (parish, "Dienstgeber" on screen).
struct Gemeinde
{
    std::optional<qint64> gemeindeId;
    int gemeindedefault = 0;
    QString name;
    std::optional<QString> ort;
    std::optional<QString> strasse;
    std::optional<QString> arbeitgebernummer;
    std::optional<QString> personalnummer;
    std::optional<QString> km;  // kilometres as typed
    std::optional<QString> email;
    std::optional<QString> telefon;
    std::optional<QString> mobilfunk;
    std::optional<qint64> taetigseit;  // date number yyyymmdd
    std::optional<QString> taetigals;
    std::optional<QString> vereinbarung;
    std::optional<QString> bemerkung;
    std::optional<QString> sonstiges;
    std::optional<qint64> gemeindeBenutzer;

    // Compares every field, the id included: two employers with equal names but ids 3 and 4 are
    // different.
    bool operator==(const Gemeinde &) const = default;
};
