#pragma once

#include <QList>
#include <optional>

#include "database/daos/owner_scoped_dao.h"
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
    QList<RowMap> getDiensteFuerGemeindeExport(std::optional<qint64> from, qint64 benutzerId, std::optional<qint64> to,
                                               qint64 gemeindeId, bool includeBemerkung = false,
                                               bool bisAufBeginn = false);
    QList<RowMap> getDiensteCountByGruppe(std::optional<qint64> from, qint64 benutzerId, std::optional<qint64> to,
                                          qint64 gemeindeId, bool bisAufBeginn = false);
};

namespace Sql {
class Connection;
}
// The order of the service rows on the engine of db (see DiensteDao).
QString entryOrder(const Sql::Connection &db);
