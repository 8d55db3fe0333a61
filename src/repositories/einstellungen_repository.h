#pragma once

#include "database/daos/einstellungen_dao.h"
#include "repositories/interfaces/i_einstellungen_repository.h"

// Forwards every call unchanged to its data-access object (the very object of the registry).
class EinstellungenRepository : public IEinstellungenRepository
{
public:
    explicit EinstellungenRepository(EinstellungenDao &dao) : m_dao(dao) {}

    std::optional<Einstellungen> getByBenutzerId(std::optional<qint64> benutzerId) override { return m_dao.getByBenutzerId(benutzerId); }
    QList<Einstellungen> getAll() override { return m_dao.getAll(); }

private:
    EinstellungenDao &m_dao;
};
