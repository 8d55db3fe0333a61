/*
 * Connects IEntgeltRepository to EntgeltDao, so that callers depend on the interface alone. It
 * holds no copy of the rows, so a changed default mark is seen by the next read through the DAO.
 */
#pragma once

#include "database/daos/entgelt_dao.h"
#include "repositories/interfaces/i_entgelt_repository.h"

// Forwards every call unchanged to its data-access object (the very object of the registry).
class EntgeltRepository : public IEntgeltRepository
{
public:
    explicit EntgeltRepository(EntgeltDao &dao) : m_dao(dao) {}

    QList<Entgelt> getAll() override { return m_dao.getAll(); }
    std::optional<Entgelt> getById(qint64 id) override { return m_dao.getById(id); }
    qint64 insert(const Entgelt &e) override { return m_dao.insert(e); }
    int update(const Entgelt &e) override { return m_dao.updateRecord(e); }
    bool setDefault(qint64 id, bool flag) override { return m_dao.setDefault(id, flag); }
    void resetAllDefaults() override { m_dao.resetAllDefaults(); }
    QMap<QString, int> countDienste(qint64 id) override { return m_dao.countDienste(id); }
    bool deleteCascade(qint64 id) override { return m_dao.deleteCascade(id); }

private:
    // Bound once in the constructor and not owned; the DAO must live longer than this object.
    EntgeltDao &m_dao;
};
