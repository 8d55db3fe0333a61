/*
 * Sets out the operations on Dienst records without tying callers to an implementation. Writes
 * take a typed Dienst, while the display, calendar, period and overlap reads hand out RowMap rows.
 */
#pragma once

#include <QList>
#include <optional>

#include "database/daos/dienste_dao.h"
#include "models/dienst.h"
#include "models/row_map.h"

class IDiensteRepository
{
public:
    // Virtual, so that an implementation can be deleted through a pointer to this interface.
    virtual ~IDiensteRepository() = default;
    virtual qint64 insert(const Dienst &d) = 0;
    virtual int update(const Dienst &d) = 0;
    virtual int deleteDienst(qint64 id) = 0;  // "delete" is a keyword in C++
    // All or none, in one transaction; the number of rows deleted, -1 on failure.
    virtual int deleteDienste(const QList<qint64> &ids) = 0;
    virtual int countForBenutzer(qint64 benutzerId) = 0;
    virtual QList<RowMap> getDiensteAnzeige(qint64 benutzerId) = 0;
    virtual std::optional<RowMap> getDienstAnzeige(qint64 id) = 0;
    virtual YearRange getYearRange() = 0;
    virtual QList<RowMap> getDiensteFuerKalender(qint64 benutzerId) = 0;
    // Both limits are required here, whereas getUeberschneidungen also accepts a period without
    // bis.
    virtual QList<RowMap> getDiensteImZeitraum(qint64 benutzerId, qint64 von, qint64 bis) = 0;
    // See DiensteDao::getUeberschneidungen.
    virtual QList<RowMap> getUeberschneidungen(qint64 benutzerId, qint64 von, std::optional<qint64> bis,
                                               qint64 gemeindeId, qint64 entgeltId, std::optional<qint64> ohneId) = 0;
};
