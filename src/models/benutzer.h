#pragma once

#include <QString>
#include <optional>

// A musician (organist or choir leader) whose services are recorded.
struct Benutzer
{
    std::optional<qint64> benutzerId;
    int benutzerDefault = 0;
    QString vorname;
    QString nachname;
    QString name;
    std::optional<QString> strasse;
    std::optional<QString> ort;
    std::optional<qint64> geburtsdatum;  // date number yyyymmdd
    QString pruefung = QStringLiteral("ohne Prüfung");
    std::optional<qint64> pruefungsjahr;  // date number yyyymmdd
    std::optional<qint64> stufe;
    std::optional<qint64> berufstart;  // date number yyyymmdd
    int organist = 1;
    int chorleiter = 0;
    QString telefon;
    std::optional<QString> email;
    std::optional<double> stundenSatz;
    std::optional<double> wochenarbeitszeit;
    std::optional<QString> bemerkung;
    std::optional<QString> sonstiges;

    bool operator==(const Benutzer &) const = default;
};
