#pragma once

#include <QList>
#include <QMap>
#include <optional>

#include "database/daos/owner_scoped_dao.h"
#include "models/entgelt.h"

// Pay-table entries (entgelt_tabelle_table).
class EntgeltDao : public OwnerScopedDao
{
public:
    using OwnerScopedDao::OwnerScopedDao;

    QList<Entgelt> getAll();
    std::optional<Entgelt> getById(qint64 id);
    qint64 insert(const Entgelt &e);
    // All entries in one transaction, in list order: true when every one is stored; on a failure
    // (logged) none stays and the answer is false.
    bool insertAllOrNone(const QList<Entgelt> &entries);
    int updateRecord(const Entgelt &e);
    // One transaction: marks (on) or unmarks the row and clears every other mark of its owner;
    // false when nothing changed (not in scope, or the store failed).
    bool setDefault(qint64 id, bool on = true);
    void resetAllDefaults();
    QMap<QString, int> countDienste(qint64 id);
    bool deleteCascade(qint64 id);  // the row and its services; false: nothing deleted
    int count();
    int countForOwner(qint64 owner);
    // The smallest hour factor of group "D"; none when there is none.
    std::optional<double> getMinStundenFaktorFuerGruppe();
};
