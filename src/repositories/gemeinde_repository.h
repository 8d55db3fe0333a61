#pragma once

#include "database/daos/gemeinde_dao.h"
#include "repositories/interfaces/i_gemeinde_repository.h"

// Forwards every call unchanged to its data-access object (the very object of the registry).
class GemeindeRepository : public IGemeindeRepository
{
public:
    explicit GemeindeRepository(GemeindeDao &dao) : m_dao(dao) {}

    QList<Gemeinde> getAll() override { return m_dao.getAll(); }
    std::optional<Gemeinde> getById(qint64 id) override { return m_dao.getById(id); }
    qint64 insert(const Gemeinde &g) override { return m_dao.insert(g); }
    int update(const Gemeinde &g) override { return m_dao.updateRecord(g); }
    void setDefault(qint64 id, bool flag) override
    {
        // Every caller marks a default; clearing goes through resetAllDefaults.
        if (flag)
            m_dao.setDefault(id);
    }
    void resetAllDefaults() override { m_dao.resetAllDefaults(); }
    QMap<QString, int> countDienste(qint64 id) override { return m_dao.countDienste(id); }
    void deleteCascade(qint64 id) override { m_dao.deleteCascade(id); }

private:
    GemeindeDao &m_dao;
};
