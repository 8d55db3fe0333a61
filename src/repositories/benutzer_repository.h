/*
 * Connects IBenutzerRepository to BenutzerDao, so that callers depend on the interface alone.
 * Nothing is cached here: each read asks the DAO again, and an exception thrown there passes
 * through to the caller.
 */
#pragma once

#include "database/daos/benutzer_dao.h"
#include "repositories/interfaces/i_benutzer_repository.h"

// Forwards every call unchanged to its data-access object (the very object of the registry).
class BenutzerRepository : public IBenutzerRepository
{
public:
    explicit BenutzerRepository(BenutzerDao &dao) : m_dao(dao) {}

    QList<Benutzer> getAll() override { return m_dao.getAll(); }
    std::optional<Benutzer> getById(qint64 id) override { return m_dao.getById(id); }
    std::optional<Benutzer> getDefault() override { return m_dao.getDefault(); }
    qint64 insert(const Benutzer &b) override { return m_dao.insert(b); }
    // The DAO calls this updateRecord; its int result is handed back as it is.
    int update(const Benutzer &b) override { return m_dao.updateRecord(b); }
    int countDienste(qint64 id) override { return m_dao.countDienste(id); }
    bool deleteCascade(qint64 id) override { return m_dao.deleteCascade(id); }
    bool setDefaultForUser(qint64 id) override { return m_dao.setDefaultForUser(id); }
    bool setDefault(qint64 id, bool flag) override { return m_dao.setDefault(id, flag); }
    void resetAllDefaults() override { m_dao.resetAllDefaults(); }

private:
    // A reference, not owned: the DAO must outlive this repository.
    BenutzerDao &m_dao;
};
