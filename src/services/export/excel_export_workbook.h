#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "models/row_map.h"

// The list workbook ("Organistenabrechnung"): one settlement sheet per employer with the musician's
// address, the year, exam and hourly rate, the employer's special agreements, one row per service
// with its hours and their value, the total of hours and the two signature fields.
//
// Built from plain values, so it can run on a worker; throws std::runtime_error with a German
// message when the workbook cannot be written.
class ExcelExportWorkbook
{
public:
    struct Kopf
    {
        QString name;
        QString strasse;
        QString ort;
        QString pruefung;
        std::optional<double> stundenSatz;
        int jahr = 0;
    };

    struct Blatt
    {
        QString gemeindeName;
        // The employer's place in the list, from 1: names the sheet when nothing of the name is left.
        int nummer = 1;
        QString vereinbarung;
        // As the employer export query delivers them: "gruppe", "Dienstart", "stundenFaktor",
        // "datum_von" (milliseconds), "km" (text as typed).
        QList<RowMap> dienste;
    };

    // One sheet per entry, in order; sheet names cleaned and made unique.
    static QByteArray build(const Kopf &kopf, const QList<Blatt> &blaetter);

    // The width column F needs for its longest text or amount, in the spreadsheet's character units.
    static double spaltenbreiteF(const QStringList &texte, const QList<double> &betraege);
    // An amount as the euro format shows it in German ("1.234,50 €").
    static QString euroText(double betrag);
};
