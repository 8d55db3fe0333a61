/*
 * Connects IDiensteRepository to DiensteDao, so that callers depend on the interface alone. No
 * result is cached or converted here, so a read after a write asks the DAO again, and an exception
 * thrown there passes through.
 */
#pragma once

#include "database/daos/dienste_dao.h"
#include "repositories/interfaces/i_dienste_repository.h"

// Forwards every call unchanged to its data-access object (the very object of the registry).
class DiensteRepository : public IDiensteRepository
{
public:
    explicit DiensteRepository(DiensteDao &dao) : m_dao(dao) {}

    qint64 insert(const Dienst &d) override { return m_dao.insert(d); }
    int update(const Dienst &d) override { return m_dao.updateRecord(d); }
    // Single and multiple deletion take different DAO paths, deleteRecord and deleteMany. Looping
    // over this one would lose the all-or-none promise of deleteDienste.
    int deleteDienst(qint64 id) override { return m_dao.deleteRecord(id); }
    int deleteDienste(const QList<qint64> &ids) override { return m_dao.deleteMany(ids); }
    int countForBenutzer(qint64 benutzerId) override { return m_dao.countForBenutzer(benutzerId); }
    QList<RowMap> getDiensteAnzeige(qint64 benutzerId) override { return m_dao.getDiensteAnzeige(benutzerId); }
    std::optional<RowMap> getDienstAnzeige(qint64 id) override { return m_dao.getDienstAnzeige(id); }
    YearRange getYearRange() override { return m_dao.getYearRange(); }
    QList<RowMap> getDiensteFuerKalender(qint64 benutzerId) override
    {
        return m_dao.getDiensteFuerKalender(benutzerId);
    }
    QList<RowMap> getDiensteImZeitraum(qint64 benutzerId, qint64 von, qint64 bis) override
    {
        return m_dao.getDiensteImZeitraum(benutzerId, von, bis);
    }
    // The optional arguments are passed on as they are: an absent bis or ohneId reaches the DAO as
    // absent, not as 0.
    QList<RowMap> getUeberschneidungen(qint64 benutzerId, qint64 von, std::optional<qint64> bis, qint64 gemeindeId,
                                       qint64 entgeltId, std::optional<qint64> ohneId) override
    {
        return m_dao.getUeberschneidungen(benutzerId, von, bis, gemeindeId, entgeltId, ohneId);
    }

private:
    // Not owned; it must outlive this repository.
    DiensteDao &m_dao;
};
