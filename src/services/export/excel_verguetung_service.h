#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "models/benutzer.h"
#include "models/einstellungen.h"
#include "models/row_map.h"

class DiensteDao;
class XlsxTemplate;

// The remuneration workbook: counts a musician's services per employer by pay group and rehearsal
// length, works out the travel figure, and fills one copy of the template sheet per ticked employer.
// It holds no state. Counting reads the store and belongs on the thread that owns it; filling the
// workbook is pure and may run on a worker.
class ExcelVerguetungService
{
public:
    // The ten counters of one employer.
    using Counts = QMap<QString, int>;
    static const QStringList &countKeys();
    static Counts leereCounts();

    static inline const QString kVorlage = QStringLiteral(":/assets/verguetung_vorlage.xlsx");

    // The musician map the export works with, built from the record.
    static QVariantMap benutzerMap(const Benutzer &benutzer);

    // Counts per ticked employer (by "gemeinde_id"). A service whose group and factor fit no
    // counter is counted nowhere; how many of those there were is added to nichtGezaehlt when given.
    // bisAufBeginn: the end bound applies to a service's start (a chosen calendar year).
    static QMap<qint64, Counts> loadCountsPerGemeinde(const std::optional<QVariantMap> &benutzer,
                                                      const QList<RowMap> &gemeinden, const QList<bool> &flags,
                                                      std::optional<qint64> ab, std::optional<qint64> bis,
                                                      DiensteDao &dao, bool bisAufBeginn = false,
                                                      int *nichtGezaehlt = nullptr);

    // The travel figure (B47) per ticked employer: its distance, less the settings' tax-free part
    // when the kilometre filter is on.
    static QMap<qint64, double> computeB47PerGemeinde(const QList<RowMap> &gemeinden, const QList<bool> &flags,
                                                      const std::optional<Einstellungen> &einstellungen);

    // The finished workbook; throws std::runtime_error when the template cannot be read or the
    // workbook cannot be written.
    static QByteArray buildExcelBytes(const QList<bool> &flags, const QVariantMap &benutzer,
                                      const QList<RowMap> &gemeinden, const QMap<qint64, Counts> &counts,
                                      const QMap<qint64, double> &travel, const QByteArray &vorlage,
                                      const QDate &heute = QDate::currentDate());

    // A date number yyyymmdd as a date; none for anything that is no valid date number. A day
    // beyond the month's end rolls into the next month (31 April is 1 May).
    static std::optional<QDate> parseYYYMMDD(const QVariant &value);
    // The first day of the month after the date number's date.
    static std::optional<QDate> nextMonthStart(const QVariant &value);

    // Gives every styled cell of the form's tables a thin border, through a new style per old one;
    // a cell without a style of its own stays without border.
    static void ensureBorders(XlsxTemplate &book, int sheet);
    static const QStringList &borderCells();

    // A number as users type it: decimal point or comma; none for anything else.
    static std::optional<double> parseNumber(const QVariant &value);
};
