#pragma once

#include <QList>
#include <optional>

#include "database/daos/owner_scoped_dao.h"
#include "database/sql/sql_connection.h"
#include "models/dienst.h"
#include "models/row_map.h"

struct YearRange
{
    int minYear = 0;
    int maxYear = 0;
    bool operator==(const YearRange &) const = default;
};

// Recorded services (dienste_table) and the joined views the list, edit and export screens read.
class DiensteDao : public OwnerScopedDao
{
public:
    using OwnerScopedDao::OwnerScopedDao;

    qint64 insert(const Dienst &d);                      // fallback -1
    int updateRecord(const Dienst &d);                   // fallback 0
    int deleteRecord(qint64 id);                         // 1 once run; fallback 0
    int deleteMany(const QList<qint64> &ids);            // rows deleted, in one transaction; fallback -1
    int countForBenutzer(qint64 benutzerId);             // fallback 0
    QList<RowMap> getDiensteAnzeige(qint64 benutzerId);  // display rows
    std::optional<RowMap> getDienstAnzeige(qint64 id);   // the single display row
    YearRange getYearRange();                            // fallback: the current year twice
    QList<RowMap> getDiensteFuerExport(qint64 benutzerId, bool isPdf = false);
    // bisAufBeginn: the upper bound applies to a service's start instead of its end, so that in the
    // export mode "Jahr" a service belongs to the year it starts in (New Year's Eve included).
    QList<RowMap> getDiensteFuerGemeindeExport(std::optional<qint64> from, qint64 benutzerId,
                                               std::optional<qint64> to, qint64 gemeindeId,
                                               bool includeBemerkung = false, bool bisAufBeginn = false);
    // The statistics' sums: the musician's services of all employers, with the bounds of the employer
    // export, added up per month of their start (local time, "monat" as "2026-03"), employer
    // ("gemeinde_id", "GemeindeName"), pay group ("gruppe"), hour factor ("stundenFaktor") and
    // kilometre text ("km"); each row has the number of services ("anzahl") and the sum of their
    // "stundenGenau" in milliseconds. Factor and kilometres stay raw, so the caller values them as
    // the list workbook does.
    QList<RowMap> getStatistikSummen(std::optional<qint64> from, qint64 benutzerId, std::optional<qint64> to,
                                     bool bisAufBeginn = false);
    QList<RowMap> getDiensteCountByGruppe(std::optional<qint64> from, qint64 benutzerId, std::optional<qint64> to,
                                          qint64 gemeindeId, bool bisAufBeginn = false);

    // --- Calendar and collisions ---
    // The musician's services that share time with [von, bis) (start before the other's end and end
    // after the other's start; a service without an end counts as its start alone), plus those with
    // the very same start, employer and pay entry. ohneId leaves out the service being edited.
    // Keys: "dienste_id", "datum_von", "datum_bis", "gemeinde_id", "entgelt_id", "GemeindeName",
    // "Dienstart", "gruppe"; ordered by start.
    QList<RowMap> getUeberschneidungen(qint64 benutzerId, qint64 von, std::optional<qint64> bis, qint64 gemeindeId,
                                       qint64 entgeltId, std::optional<qint64> ohneId);
    // Everything a calendar file says of the musician's services, by start. Keys: "dienste_id",
    // "datum_von", "datum_bis", "km", "bemerkung", "GemeindeName", "strasse", "ort", "Dienstart", "gruppe".
    QList<RowMap> getDiensteFuerKalender(qint64 benutzerId);
    // The musician's services that start in [von, bis), by start; the keys of getDiensteAnzeige.
    QList<RowMap> getDiensteImZeitraum(qint64 benutzerId, qint64 von, qint64 bis);

private:
    // The statement of getStatistikSummen for these bounds.
    QString statistikSql(bool mitAb, bool mitBis, bool bisAufBeginn, Sql::Engine engine) const;
};

namespace Sql {
class Connection;
}
// The order of the service rows on the engine of db (see DiensteDao).
QString entryOrder(const Sql::Connection &db);
