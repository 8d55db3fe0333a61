#pragma once

#include <QList>
#include <optional>

#include "database/daos/owner_scoped_dao.h"
#include "models/benutzer.h"

// Musicians (benutzer_table). Every operation is guarded: a failure is logged and yields the fallback.
class BenutzerDao : public OwnerScopedDao
{
public:
    using OwnerScopedDao::OwnerScopedDao;

    QList<Benutzer> getAll();                    // fallback: empty
    std::optional<Benutzer> getById(qint64 id);  // fallback: none
    std::optional<Benutzer> getDefault();        // the flagged musician, else the first; fallback none
    qint64 insert(const Benutzer &b);            // new key; fallback -1
    int updateRecord(const Benutzer &b);         // rows changed; fallback 0
    int countDienste(qint64 id);                 // fallback 0
    bool deleteCascade(qint64 id);               // services, employer links, then the musician; false: nothing
    bool setDefaultForUser(qint64 id);           // setDefault(id, true)
    // One transaction: marks (on) or unmarks the musician and clears every other mark of its owner;
    // false when nothing changed (not in scope, or the store failed).
    bool setDefault(qint64 id, bool on);
    void resetAllDefaults();
    int count();                      // every row, unscoped; fallback 0
    int countForOwner(qint64 owner);  // fallback 0
    // The musicians an administrator has marked as its own default: flagged rows it owns or that
    // have no owner, unscoped; fallback empty.
    QList<qint64> defaultIdsOfAccount(qint64 account);
};
