#pragma once

#include <QString>

// Reads a safety copy without changing it: PRAGMA integrity_check and, for the list of copies, how
// many services and musicians it holds.
class SicherungskopiePruefung
{
public:
    struct Befund
    {
        bool intakt = false;
        QString fehler;  // the first finding of the check, or why the file cannot be read
        qint64 dienste = 0;
        qint64 musiker = 0;
    };

    static Befund lesen(const QString &pfad, bool zaehlen = true);
};
