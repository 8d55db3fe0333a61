#pragma once

#include <QList>
#include <optional>

#include "database/daos/owner_scoped_dao.h"
#include "models/einstellungen.h"

// Settings (einstellungen_table); read only here, the settings screen writes the table itself.
class EinstellungenDao : public OwnerScopedDao
{
public:
    using OwnerScopedDao::OwnerScopedDao;

    std::optional<Einstellungen> getByBenutzerId(std::optional<qint64> benutzerId);
    QList<Einstellungen> getAll();
};
