#pragma once

#include <QList>
#include <QMap>
#include <optional>

#include "database/daos/owner_scoped_dao.h"
#include "models/gemeinde.h"
#include "models/row_map.h"

// Employers (gemeinde_table).
class GemeindeDao : public OwnerScopedDao
{
public:
    using OwnerScopedDao::OwnerScopedDao;

    QList<Gemeinde> getAll();
    std::optional<Gemeinde> getById(qint64 id);
    qint64 insert(const Gemeinde &g);
    int updateRecord(const Gemeinde &g);
    // One transaction: marks (on) or unmarks the row and clears every other mark of its owner;
    // false when nothing changed (not in scope, or the store failed).
    bool setDefault(qint64 id, bool on = true);
    void resetAllDefaults();
    // {"cnt": services of the employer, "benutzer": distinct musicians among them}
    QMap<QString, int> countDienste(qint64 id);
    bool deleteCascade(qint64 id);  // the row and its services; false: nothing deleted
    int count();
    int countForOwner(qint64 owner);
    // Each employer at which the musician has a service, once, in join order.
    QList<RowMap> getGemeindenFuerBenutzerExport(qint64 benutzerId, bool includeExtraFields = false);
};
