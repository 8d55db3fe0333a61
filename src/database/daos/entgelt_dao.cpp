#include "database/daos/entgelt_dao.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <stdexcept>

#include "database/app_database.h"
#include "database/daos/sql_values.h"
#include "database/db_guard.h"

namespace {

const QString kTable = QStringLiteral("entgelt_tabelle_table");
const QString kKey = QStringLiteral("entgelt_id");

// The record's fields after the key, in record order; read and written by position.
const QStringList &fieldColumns()
{
    static const QStringList columns{QStringLiteral("gruppe"),        QStringLiteral("artDesDienstes"),
                                     QStringLiteral("stundenFaktor"), QStringLiteral("backgroundcolor"),
                                     QStringLiteral("textcolor"),     QStringLiteral("entgeltDefault")};
    return columns;
}

const QString &selectAll()
{
    static const QString sql = SqlValues::selectFrom(kTable, QStringList{kKey} + fieldColumns());
    return sql;
}

Entgelt fromRow(const SQLite::Statement &q)
{
    using namespace SqlValues;
    Entgelt e;
    e.entgeltId = optInt64At(q, 0);
    e.gruppe = textAt(q, 1);
    e.artDesDienstes = optTextAt(q, 2);
    e.stundenFaktor = optDoubleAt(q, 3);
    e.backgroundcolor = optInt64At(q, 4);
    e.textcolor = optInt64At(q, 5);
    e.entgeltDefault = static_cast<int>(int64At(q, 6));
    return e;
}

// Binds the fields of fieldColumns() from index on; returns the next free index.
int bindFields(SQLite::Statement &q, int index, const Entgelt &e)
{
    using SqlValues::bind;
    bind(q, index++, e.gruppe);
    bind(q, index++, e.artDesDienstes);
    bind(q, index++, e.stundenFaktor);
    bind(q, index++, e.backgroundcolor);
    bind(q, index++, e.textcolor);
    bind(q, index++, e.entgeltDefault);
    return index;
}

}  // namespace

QList<Entgelt> EntgeltDao::getAll()
{
    return dbGuard(
        [&] {
            SQLite::Statement q(
                m_db.connection(),
                (selectAll() + (m_ownerId ? QStringLiteral(" WHERE owner_id = ?") : QString())).toStdString());
            int i = 1;
            SqlValues::bindIfPresent(q, i, m_ownerId);
            QList<Entgelt> result;
            while (q.executeStep())
                result.append(fromRow(q));
            return result;
        },
        [] { return QList<Entgelt>(); });
}

std::optional<Entgelt> EntgeltDao::getById(qint64 id)
{
    return dbGuard(
        [&]() -> std::optional<Entgelt> {
            SQLite::Statement q(
                m_db.connection(),
                (selectAll() + QStringLiteral(" WHERE entgelt_id = ?") + ownerCondition()).toStdString());
            int i = 1;
            SqlValues::bind(q, i++, id);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            if (!q.executeStep())
                return std::nullopt;
            Entgelt e = fromRow(q);
            if (q.executeStep())
                throw std::runtime_error("more than one pay-table row for a single-row read");
            return e;
        },
        [] { return std::optional<Entgelt>(); });
}

qint64 EntgeltDao::insert(const Entgelt &e)
{
    return dbGuard(
        [&] {
            SQLite::Database &db = m_db.connection();
            QStringList columns;
            if (e.entgeltId)
                columns.append(kKey);
            columns += fieldColumns();
            columns.append(QStringLiteral("owner_id"));
            SQLite::Statement q(db, SqlValues::insertInto(kTable, columns).toStdString());
            int i = 1;
            if (e.entgeltId)
                SqlValues::bind(q, i++, *e.entgeltId);
            i = bindFields(q, i, e);
            SqlValues::bind(q, i, m_ownerId);
            q.exec();
            return static_cast<qint64>(db.getLastInsertRowid());
        },
        [] { return qint64(-1); });
}

int EntgeltDao::updateRecord(const Entgelt &e)
{
    return dbGuard(
        [&] {
            if (!e.entgeltId)
                throw std::invalid_argument("pay-table entry to update has no key");
            // The owner stays as it is: an account changes only its own rows, an administrator
            // edits without taking the row over.
            SQLite::Statement q(
                m_db.connection(),
                (SqlValues::updateWhereKey(kTable, fieldColumns(), kKey) + ownerCondition()).toStdString());
            int i = bindFields(q, 1, e);
            SqlValues::bind(q, i++, *e.entgeltId);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            return q.exec();
        },
        [] { return 0; });
}

void EntgeltDao::setDefault(qint64 id)
{
    dbGuardVoid([&] {
        SQLite::Statement q(
            m_db.connection(),
            (QStringLiteral("UPDATE entgelt_tabelle_table SET entgeltDefault = 1 WHERE entgelt_id = ?") +
             ownerCondition())
                .toStdString());
        int i = 1;
        SqlValues::bind(q, i++, id);
        SqlValues::bindIfPresent(q, i, m_ownerId);
        q.exec();
    });
}

void EntgeltDao::resetAllDefaults()
{
    dbGuardVoid([&] {
        SQLite::Statement q(
            m_db.connection(),
            (QStringLiteral("UPDATE entgelt_tabelle_table SET entgeltDefault = 0 WHERE entgelt_id IS NOT NULL") +
             ownerCondition())
                .toStdString());
        int i = 1;
        SqlValues::bindIfPresent(q, i, m_ownerId);
        q.exec();
    });
}

QMap<QString, int> EntgeltDao::countDienste(qint64 id)
{
    return dbGuard(
        [&] {
            // Services without musician count as one musician of their own, as in a set of ids.
            SQLite::Statement q(m_db.connection(), (QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT benutzer_id) + "
                                                                   "COALESCE(MAX(benutzer_id IS NULL), 0) "
                                                                   "FROM dienste_table WHERE entgelt_id = ?") +
                                                    ownerCondition())
                                                       .toStdString());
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

void EntgeltDao::deleteCascade(qint64 id)
{
    dbGuardVoid([&] {
        SQLite::Database &db = m_db.connection();
        SQLite::Transaction transaction(db);
        const auto run = [&](const QString &sql) {
            SQLite::Statement q(db, (sql + ownerCondition()).toStdString());
            int i = 1;
            SqlValues::bind(q, i++, id);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            q.exec();
        };
        run(QStringLiteral("DELETE FROM dienste_table WHERE entgelt_id = ?"));
        run(QStringLiteral("DELETE FROM entgelt_tabelle_table WHERE entgelt_id = ?"));
        transaction.commit();
    });
}

int EntgeltDao::count()
{
    return dbGuard([&] { return m_db.connection().execAndGet("SELECT COUNT(*) FROM entgelt_tabelle_table").getInt(); },
                   [] { return 0; });
}

int EntgeltDao::countForOwner(qint64 owner)
{
    return dbGuard(
        [&] {
            SQLite::Statement q(m_db.connection(), "SELECT COUNT(*) FROM entgelt_tabelle_table WHERE owner_id = ?");
            SqlValues::bind(q, 1, owner);
            q.executeStep();
            return static_cast<int>(SqlValues::int64At(q, 0));
        },
        [] { return 0; });
}

std::optional<double> EntgeltDao::getMinStundenFaktorFuerGruppe()
{
    return dbGuard(
        [&] {
            // The office form shows the smallest hour factor of group D; the group is a fixed value,
            // bound like any other.
            SQLite::Statement q(
                m_db.connection(),
                (QStringLiteral("SELECT MIN(stundenFaktor) FROM entgelt_tabelle_table WHERE gruppe = ?") +
                 ownerCondition())
                    .toStdString());
            int i = 1;
            SqlValues::bind(q, i++, QStringLiteral("D"));
            SqlValues::bindIfPresent(q, i, m_ownerId);
            q.executeStep();
            return SqlValues::optDoubleAt(q, 0);
        },
        [] { return std::optional<double>(); });
}
