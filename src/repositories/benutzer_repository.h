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
    int update(const Benutzer &b) override { return m_dao.updateRecord(b); }
    int countDienste(qint64 id) override { return m_dao.countDienste(id); }
    void deleteCascade(qint64 id) override { m_dao.deleteCascade(id); }
    void setDefaultForUser(qint64 id) override { m_dao.setDefaultForUser(id); }
    void resetAllDefaults() override { m_dao.resetAllDefaults(); }

private:
    BenutzerDao &m_dao;
};
