#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include "database/app_database.h"
#include "database/daos/master_data_table.h"
#include "database/daos/owner_scoped_dao.h"
#include "database/daos/sql_values.h"
#include "database/db_guard.h"
#include "database/sql/sql_transaction.h"

// The operations the tables of musicians, employers and pay entries have in common, written once;
// the settings use its reads and the services its writes. Traits describes one table:
//   using Record = ...;
//   static const MasterDataTable &table();
//   static Record fromRow(const Sql::Statement &q);                        // key, then the fields
//   static int bindFields(Sql::Statement &q, int index, const Record &r);  // returns the next index
//   static std::optional<qint64> keyOf(const Record &r);
// Only what a data-access object calls is compiled, so a read-only table needs no bindFields.
//
// A data-access object makes one for a call from itself, so that the owner scope is the one it has
// at that moment. Every operation is guarded: a failure is logged and yields the fallback.
template <typename Traits>
class MasterDataDao : public OwnerScopedDao
{
public:
    using Record = typename Traits::Record;

    explicit MasterDataDao(const OwnerScopedDao &scope) : OwnerScopedDao(scope.database())
    {
        setOwnerId(scope.ownerId());
    }

    QList<Record> getAll()  // fallback: empty
    {
        return dbGuard(
            [&] {
                Sql::Statement q(m_db.connection(), (table().selectAll + ownerWhere()));
                int i = 1;
                SqlValues::bindIfPresent(q, i, m_ownerId);
                QList<Record> result;
                while (q.executeStep())
                    result.append(Traits::fromRow(q));
                return result;
            },
            [] { return QList<Record>(); });
    }

    std::optional<Record> getById(qint64 id) { return getOneWhere(table().key, id); }  // fallback: none

    // The single row whose column equals the value (plain SQL equality: a missing value matches
    // nothing). A second row means the database is inconsistent and is logged. Fallback: none.
    template <typename Value>
    std::optional<Record> getOneWhere(const QString &column, const Value &value)
    {
        return dbGuard(
            [&]() -> std::optional<Record> {
                Sql::Statement q(m_db.connection(),
                                 (table().selectAll + QStringLiteral(" WHERE %1 = ?").arg(column) + ownerCondition()));
                int i = 1;
                SqlValues::bind(q, i++, value);
                SqlValues::bindIfPresent(q, i, m_ownerId);
                if (!q.executeStep())
                    return std::nullopt;
                Record r = Traits::fromRow(q);
                if (q.executeStep())
                    throw std::runtime_error(table().moreThanOneRow);
                return r;
            },
            [] { return std::optional<Record>(); });
    }

    // The flagged row, else the first one in database order; fallback none.
    std::optional<Record> getDefault()
    {
        return dbGuard(
            [&]() -> std::optional<Record> {
                Sql::Connection &db = m_db.connection();
                {
                    Sql::Statement flagged(
                        db, (table().selectAll + QStringLiteral(" WHERE %1 = 1").arg(table().defaultFlag) +
                             ownerCondition() + QStringLiteral(" LIMIT 1")));
                    int i = 1;
                    SqlValues::bindIfPresent(flagged, i, m_ownerId);
                    if (flagged.executeStep())
                        return Traits::fromRow(flagged);
                }
                // No flagged row: the first one in database order stands in.
                Sql::Statement first(db, (table().selectAll + ownerWhere() + QStringLiteral(" LIMIT 1")));
                int i = 1;
                SqlValues::bindIfPresent(first, i, m_ownerId);
                if (first.executeStep())
                    return Traits::fromRow(first);
                return std::nullopt;
            },
            [] { return std::optional<Record>(); });
    }

    // The key only when the record brings one; the row belongs to the current owner (none: no owner).
    qint64 insert(const Record &r)  // new key; fallback -1
    {
        return dbGuard([&] { return insertRow(m_db.connection(), r); }, [] { return qint64(-1); });
    }

    // One transaction, in list order: every record is stored, or (on any failure) none. Fallback false.
    bool insertAll(const QList<Record> &records)
    {
        return dbGuard(
            [&] {
                Sql::Connection &db = m_db.connection();
                Sql::Transaction transaction(db);
                for (const Record &r : records)
                    insertRow(db, r);
                transaction.commit();
                return true;
            },
            [] { return false; });
    }

    int updateRecord(const Record &r)  // rows changed; fallback 0
    {
        return dbGuard(
            [&] {
                const std::optional<qint64> key = Traits::keyOf(r);
                if (!key)
                    throw std::invalid_argument(table().noKey);
                // The owner stays as it is: an account changes only its own rows, an administrator
                // edits without taking the row over.
                Sql::Statement q(m_db.connection(), (table().updateByKey + ownerCondition()));
                int i = Traits::bindFields(q, 1, r);
                SqlValues::bind(q, i++, *key);
                SqlValues::bindIfPresent(q, i, m_ownerId);
                return q.exec();
            },
            [] { return 0; });
    }

    // One transaction: on = true marks the row and clears every other mark of the row's owner; on =
    // false clears the marks of the row's owner. An administrator's tick thus leaves the defaults of
    // other accounts alone. A row outside the scope changes nothing. True once it is done.
    bool setOnlyDefault(qint64 id, bool on = true)
    {
        return dbGuard(
            [&] {
                Sql::Connection &db = m_db.connection();
                Sql::Transaction transaction(db);
                const std::optional<std::optional<qint64>> owner = ownerOfRowInScope(db, id);
                if (!owner)
                    return false;
                clearOwnersDefaults(db, *owner);
                if (on)
                    markDefault(db, id);
                transaction.commit();
                return true;
            },
            [] { return false; });
    }

    void resetAllDefaults()
    {
        dbGuardVoid([&] { clearDefaults(m_db.connection()); });
    }

    // {"cnt": services that refer to the row, "benutzer": distinct musicians among them}
    QMap<QString, int> countDienste(qint64 id)
    {
        return dbGuard(
            [&] {
                // Services without musician count as one musician of their own, as in a set of ids.
                Sql::Statement q(m_db.connection(),
                                 (QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT benutzer_id) + "
                                                 "COALESCE(MAX(CASE WHEN benutzer_id IS NULL THEN 1 ELSE 0 END), 0) "
                                                 "FROM dienste_table WHERE %1 = ?")
                                      .arg(table().key) +
                                  ownerCondition()));
                int i = 1;
                SqlValues::bind(q, i++, id);
                SqlValues::bindIfPresent(q, i, m_ownerId);
                q.executeStep();
                return QMap<QString, int>{{QStringLiteral("cnt"), static_cast<int>(SqlValues::int64At(q, 0))},
                                          {QStringLiteral("benutzer"), static_cast<int>(SqlValues::int64At(q, 1))}};
            },
            [] {
                return QMap<QString, int>{{QStringLiteral("cnt"), 0}, {QStringLiteral("benutzer"), 0}};
            });
    }

    // One transaction: first it makes sure the row is in scope (else nothing is deleted), then the
    // row's services, each statement of unlink (one placeholder, the id), and the row itself; each
    // step sees only the owner's rows. True once the row is gone.
    bool deleteCascade(qint64 id, const QStringList &unlink = {})
    {
        return dbGuard(
            [&] {
                Sql::Connection &db = m_db.connection();
                Sql::Transaction transaction(db);
                if (!ownerOfRowInScope(db, id))
                    return false;
                const auto run = [&](const QString &sql) {
                    Sql::Statement q(db, (sql + ownerCondition()));
                    int i = 1;
                    SqlValues::bind(q, i++, id);
                    SqlValues::bindIfPresent(q, i, m_ownerId);
                    return q.exec();
                };
                run(QStringLiteral("DELETE FROM dienste_table WHERE %1 = ?").arg(table().key));
                for (const QString &sql : unlink)
                    run(sql);
                if (run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table().table, table().key)) != 1)
                    return false;
                transaction.commit();
                return true;
            },
            [] { return false; });
    }

    int count()  // every row, unscoped; fallback 0
    {
        return dbGuard(
            [&] {
                Sql::Statement q(m_db.connection(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table().table));
                q.executeStep();
                return static_cast<int>(SqlValues::int64At(q, 0));
            },
            [] { return 0; });
    }

    int countForOwner(qint64 owner)  // fallback 0
    {
        return dbGuard(
            [&] {
                Sql::Statement q(m_db.connection(),
                                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE owner_id = ?").arg(table().table));
                SqlValues::bind(q, 1, owner);
                q.executeStep();
                return static_cast<int>(SqlValues::int64At(q, 0));
            },
            [] { return 0; });
    }

    // The keys of the flagged rows that belong to an account as an administrator sees its own:
    // the rows it owns and those without owner (an administrator stores its rows without one).
    QList<qint64> defaultKeysOfAccount(qint64 account)  // fallback empty
    {
        return dbGuard(
            [&] {
                Sql::Statement q(m_db.connection(),
                                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1 AND (owner_id IS NULL OR owner_id = ?) "
                                                "AND %1 IS NOT NULL ORDER BY %1")
                                     .arg(table().key, table().table, table().defaultFlag));
                SqlValues::bind(q, 1, account);
                QList<qint64> keys;
                while (q.executeStep())
                    keys.append(SqlValues::int64At(q, 0));
                return keys;
            },
            [] { return QList<qint64>(); });
    }

private:
    static const MasterDataTable &table() { return Traits::table(); }

    qint64 insertRow(Sql::Connection &db, const Record &r)
    {
        const std::optional<qint64> key = Traits::keyOf(r);
        Sql::Statement q(db, key ? table().insertWithKey : table().insertWithoutKey, key ? QString() : table().key);
        int i = 1;
        if (key)
            SqlValues::bind(q, i++, *key);
        i = Traits::bindFields(q, i, r);
        SqlValues::bind(q, i, m_ownerId);
        q.exec();
        if (key) {
            db.keyInserted(table().table, table().key, *key);
            return *key;
        }
        return q.insertedId();
    }

    // " WHERE owner_id = ?" when scoped, for statements without a condition of their own.
    QString ownerWhere() const { return m_ownerId ? QStringLiteral(" WHERE owner_id = ?") : QString(); }

    void clearDefaults(Sql::Connection &db)
    {
        Sql::Statement q(db, (QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 IS NOT NULL")
                                  .arg(table().table, table().defaultFlag, table().key) +
                              ownerCondition()));
        int i = 1;
        SqlValues::bindIfPresent(q, i, m_ownerId);
        q.exec();
    }

    // The owner of the row (none: a row without owner) when the row exists and is in scope.
    std::optional<std::optional<qint64>> ownerOfRowInScope(Sql::Connection &db, qint64 id)
    {
        Sql::Statement q(db, (QStringLiteral("SELECT owner_id FROM %1 WHERE %2 = ?").arg(table().table, table().key) +
                              ownerCondition()));
        int i = 1;
        SqlValues::bind(q, i++, id);
        SqlValues::bindIfPresent(q, i, m_ownerId);
        if (!q.executeStep())
            return std::nullopt;
        return SqlValues::optInt64At(q, 0);
    }

    // Clears the marks of one owner's rows (owner none: the rows without owner).
    void clearOwnersDefaults(Sql::Connection &db, std::optional<qint64> owner)
    {
        Sql::Statement q(db, QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 <> 0 AND owner_id IS NOT DISTINCT FROM ?")
                                 .arg(table().table, table().defaultFlag));
        SqlValues::bind(q, 1, owner);
        q.exec();
    }

    void markDefault(Sql::Connection &db, qint64 id)
    {
        Sql::Statement q(
            db,
            (QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 = ?").arg(table().table, table().defaultFlag, table().key) +
             ownerCondition()));
        int i = 1;
        SqlValues::bind(q, i++, id);
        SqlValues::bindIfPresent(q, i, m_ownerId);
        q.exec();
    }
};
