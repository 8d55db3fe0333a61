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
    int deleteDienst(qint64 id) override { return m_dao.deleteRecord(id); }
    int deleteDienste(const QList<qint64> &ids) override { return m_dao.deleteMany(ids); }
    int countForBenutzer(qint64 benutzerId) override { return m_dao.countForBenutzer(benutzerId); }
    QList<RowMap> getDiensteAnzeige(qint64 benutzerId) override { return m_dao.getDiensteAnzeige(benutzerId); }
    std::optional<RowMap> getDienstAnzeige(qint64 id) override { return m_dao.getDienstAnzeige(id); }
    YearRange getYearRange() override { return m_dao.getYearRange(); }

private:
    DiensteDao &m_dao;
};
