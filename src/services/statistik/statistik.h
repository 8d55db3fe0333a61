#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "models/row_map.h"

class DiensteDao;

// The figures of a number of services: how many, the paid hours (the pay entries' hour factors), the
// time really spent, the pay (paid hours at the musician's hourly rate) and the kilometres.
struct StatistikWerte
{
    int dienste = 0;
    double bezahlteStunden = 0;
    double stundenGenau = 0;
    double verguetung = 0;
    double kilometer = 0;

    void add(const StatistikWerte &andere);
};

struct StatistikMonat
{
    // The first day of the month.
    QDate monat;
    StatistikWerte werte;
    // The same month one year earlier.
    StatistikWerte vorjahr;
    // Per pay group, in the order of Statistik::gruppen; groups without services have zeros.
    QList<StatistikWerte> proGruppe;
};

// An employer or a pay group with its figures.
struct StatistikPosten
{
    QString name;
    StatistikWerte werte;
};

struct Statistik
{
    QList<StatistikMonat> monate;
    // Employers in German alphabetical order, pay groups in the order of their letters.
    QList<StatistikPosten> dienstgeber;
    QList<StatistikPosten> gruppen;
    StatistikWerte summe;
    StatistikWerte vorjahrSumme;
    // Services whose kilometre text is no number: they count 0 kilometres.
    int kmKeineZahl = 0;

    bool istLeer() const { return summe.dienste == 0; }
};

// The statistics of one musician: the services the list workbook takes for the same bounds, each
// valued as the workbook values it, counted in the month it starts in (local time).
class StatistikRechnung
{
public:
    struct Zeitraum
    {
        std::optional<QDateTime> ab;
        std::optional<QDateTime> bis;
        // The upper bound applies to a service's start (the year mode), else to its end.
        bool bisAufBeginn = false;
        // Set in the year mode: the table then shows all twelve months.
        std::optional<int> jahr;
    };

    // 1 January 00:00:00.000 to 31 December 23:59:59.999, local time, by the services' start.
    static Zeitraum jahr(int jahr);
    // The same bounds one year earlier.
    static Zeitraum vorjahr(const Zeitraum &z);

    // Adds up the rows of DiensteDao::getStatistikSummen for the chosen range and for the range
    // one year earlier.
    static Statistik rechnen(const QList<RowMap> &zeilen, const QList<RowMap> &vorjahrZeilen, double stundenSatz,
                             const Zeitraum &zeitraum);
    static Statistik laden(DiensteDao &dao, qint64 benutzerId, std::optional<double> stundenSatz,
                           const Zeitraum &zeitraum);

    // The note under the table: "2 Dienste mit Kilometerangaben, die keine Zahl sind"; empty for none.
    static QString kmHinweis(int anzahl);
    // "März 2026"
    static QString monatsName(const QDate &monat);
};
