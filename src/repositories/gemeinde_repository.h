/*
 * Connects IGemeindeRepository to GemeindeDao, so that callers depend on the interface alone. It
 * adds no check and no transaction of its own: what setDefault and deleteCascade promise has to be
 * kept by the DAO.
 */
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
    bool setDefault(qint64 id, bool flag) override { return m_dao.setDefault(id, flag); }
    void resetAllDefaults() override { m_dao.resetAllDefaults(); }
    QMap<QString, int> countDienste(qint64 id) override { return m_dao.countDienste(id); }
    bool deleteCascade(qint64 id) override { return m_dao.deleteCascade(id); }

private:
    // Bound once in the constructor and not owned; the DAO must live longer than this object.
    GemeindeDao &m_dao;
};
