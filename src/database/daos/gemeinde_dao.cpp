#include "database/daos/gemeinde_dao.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <QSet>
#include <stdexcept>

#include "database/app_database.h"
#include "database/daos/sql_values.h"
#include "database/db_guard.h"

namespace {

const QString kTable = QStringLiteral("gemeinde_table");
const QString kKey = QStringLiteral("gemeinde_id");

// The record's fields after the key, in record order; read and written by position.
const QStringList &fieldColumns()
{
    static const QStringList columns{QStringLiteral("gemeindedefault"),
                                     QStringLiteral("name"),
                                     QStringLiteral("ort"),
                                     QStringLiteral("strasse"),
                                     QStringLiteral("arbeitgebernummer"),
                                     QStringLiteral("personalnummer"),
                                     QStringLiteral("km"),
                                     QStringLiteral("email"),
                                     QStringLiteral("telefon"),
                                     QStringLiteral("mobilfunk"),
                                     QStringLiteral("taetigseit"),
                                     QStringLiteral("taetigals"),
                                     QStringLiteral("vereinbarung"),
                                     QStringLiteral("bemerkung"),
                                     QStringLiteral("sonstiges"),
                                     QStringLiteral("gemeinde_benutzer")};
    return columns;
}

const QString &selectAll()
{
    static const QString sql = SqlValues::selectFrom(kTable, QStringList{kKey} + fieldColumns());
    return sql;
}

Gemeinde fromRow(const SQLite::Statement &q)
{
    using namespace SqlValues;
    Gemeinde g;
    g.gemeindeId = optInt64At(q, 0);
    g.gemeindedefault = static_cast<int>(int64At(q, 1));
    g.name = textAt(q, 2);
    g.ort = optTextAt(q, 3);
    g.strasse = optTextAt(q, 4);
    g.arbeitgebernummer = optTextAt(q, 5);
    g.personalnummer = optTextAt(q, 6);
    g.km = optTextAt(q, 7);
    g.email = optTextAt(q, 8);
    g.telefon = optTextAt(q, 9);
    g.mobilfunk = optTextAt(q, 10);
    g.taetigseit = optInt64At(q, 11);
    g.taetigals = optTextAt(q, 12);
    g.vereinbarung = optTextAt(q, 13);
    g.bemerkung = optTextAt(q, 14);
    g.sonstiges = optTextAt(q, 15);
    g.gemeindeBenutzer = optInt64At(q, 16);
    return g;
}

// Binds the fields of fieldColumns() from index on; returns the next free index.
int bindFields(SQLite::Statement &q, int index, const Gemeinde &g)
{
    using SqlValues::bind;
    bind(q, index++, g.gemeindedefault);
    bind(q, index++, g.name);
    bind(q, index++, g.ort);
    bind(q, index++, g.strasse);
    bind(q, index++, g.arbeitgebernummer);
    bind(q, index++, g.personalnummer);
    bind(q, index++, g.km);
    bind(q, index++, g.email);
    bind(q, index++, g.telefon);
    bind(q, index++, g.mobilfunk);
    bind(q, index++, g.taetigseit);
    bind(q, index++, g.taetigals);
    bind(q, index++, g.vereinbarung);
    bind(q, index++, g.bemerkung);
    bind(q, index++, g.sonstiges);
    bind(q, index++, g.gemeindeBenutzer);
    return index;
}

}  // namespace

QList<Gemeinde> GemeindeDao::getAll()
{
    return dbGuard(
        [&] {
            SQLite::Statement q(
                m_db.connection(),
                (selectAll() + (m_ownerId ? QStringLiteral(" WHERE owner_id = ?") : QString())).toStdString());
            int i = 1;
            SqlValues::bindIfPresent(q, i, m_ownerId);
            QList<Gemeinde> result;
            while (q.executeStep())
                result.append(fromRow(q));
            return result;
        },
        [] { return QList<Gemeinde>(); });
}

std::optional<Gemeinde> GemeindeDao::getById(qint64 id)
{
    return dbGuard(
        [&]() -> std::optional<Gemeinde> {
            SQLite::Statement q(
                m_db.connection(),
                (selectAll() + QStringLiteral(" WHERE gemeinde_id = ?") + ownerCondition()).toStdString());
            int i = 1;
            SqlValues::bind(q, i++, id);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            if (!q.executeStep())
                return std::nullopt;
            Gemeinde g = fromRow(q);
            if (q.executeStep())
                throw std::runtime_error("more than one employer row for a single-row read");
            return g;
        },
        [] { return std::optional<Gemeinde>(); });
}

qint64 GemeindeDao::insert(const Gemeinde &g)
{
    return dbGuard(
        [&] {
            SQLite::Database &db = m_db.connection();
            QStringList columns;
            if (g.gemeindeId)
                columns.append(kKey);
            columns += fieldColumns();
            columns.append(QStringLiteral("owner_id"));
            SQLite::Statement q(db, SqlValues::insertInto(kTable, columns).toStdString());
            int i = 1;
            if (g.gemeindeId)
                SqlValues::bind(q, i++, *g.gemeindeId);
            i = bindFields(q, i, g);
            SqlValues::bind(q, i, m_ownerId);
            q.exec();
            return static_cast<qint64>(db.getLastInsertRowid());
        },
        [] { return qint64(-1); });
}

int GemeindeDao::updateRecord(const Gemeinde &g)
{
    return dbGuard(
        [&] {
            if (!g.gemeindeId)
                throw std::invalid_argument("employer to update has no key");
            // The owner stays as it is: an account changes only its own rows, an administrator
            // edits without taking the row over.
            SQLite::Statement q(
                m_db.connection(),
                (SqlValues::updateWhereKey(kTable, fieldColumns(), kKey) + ownerCondition()).toStdString());
            int i = bindFields(q, 1, g);
            SqlValues::bind(q, i++, *g.gemeindeId);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            return q.exec();
        },
        [] { return 0; });
}

void GemeindeDao::setDefault(qint64 id)
{
    dbGuardVoid([&] {
        SQLite::Statement q(
            m_db.connection(),
            (QStringLiteral("UPDATE gemeinde_table SET gemeindedefault = 1 WHERE gemeinde_id = ?") + ownerCondition())
                .toStdString());
        int i = 1;
        SqlValues::bind(q, i++, id);
        SqlValues::bindIfPresent(q, i, m_ownerId);
        q.exec();
    });
}

void GemeindeDao::resetAllDefaults()
{
    dbGuardVoid([&] {
        SQLite::Statement q(
            m_db.connection(),
            (QStringLiteral("UPDATE gemeinde_table SET gemeindedefault = 0 WHERE gemeinde_id IS NOT NULL") +
             ownerCondition())
                .toStdString());
        int i = 1;
        SqlValues::bindIfPresent(q, i, m_ownerId);
        q.exec();
    });
}

QMap<QString, int> GemeindeDao::countDienste(qint64 id)
{
    return dbGuard(
        [&] {
            // Services without musician count as one musician of their own, as in a set of ids.
            SQLite::Statement q(m_db.connection(), (QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT benutzer_id) + "
                                                                   "COALESCE(MAX(benutzer_id IS NULL), 0) "
                                                                   "FROM dienste_table WHERE gemeinde_id = ?") +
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

void GemeindeDao::deleteCascade(qint64 id)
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
        run(QStringLiteral("DELETE FROM dienste_table WHERE gemeinde_id = ?"));
        run(QStringLiteral("DELETE FROM gemeinde_table WHERE gemeinde_id = ?"));
        transaction.commit();
    });
}

int GemeindeDao::count()
{
    return dbGuard([&] { return m_db.connection().execAndGet("SELECT COUNT(*) FROM gemeinde_table").getInt(); },
                   [] { return 0; });
}

int GemeindeDao::countForOwner(qint64 owner)
{
    return dbGuard(
        [&] {
            SQLite::Statement q(m_db.connection(), "SELECT COUNT(*) FROM gemeinde_table WHERE owner_id = ?");
            SqlValues::bind(q, 1, owner);
            q.executeStep();
            return static_cast<int>(SqlValues::int64At(q, 0));
        },
        [] { return 0; });
}

QList<RowMap> GemeindeDao::getGemeindenFuerBenutzerExport(qint64 benutzerId, bool includeExtraFields)
{
    return dbGuard(
        [&] {
            static const QStringList baseKeys{QStringLiteral("name"), QStringLiteral("gemeinde_id"),
                                              QStringLiteral("vereinbarung")};
            static const QStringList extraKeys{QStringLiteral("GemeindeName"),      QStringLiteral("gemeindedefault"),
                                               QStringLiteral("taetigseit"),        QStringLiteral("km"),
                                               QStringLiteral("arbeitgebernummer"), QStringLiteral("personalnummer")};
            QString sql = QStringLiteral("SELECT g.name, g.gemeinde_id, g.vereinbarung");
            if (includeExtraFields)
                sql += QStringLiteral(
                    ", g.name, g.gemeindedefault, g.taetigseit, g.km, g.arbeitgebernummer, "
                    "g.personalnummer");
            sql += QStringLiteral(
                       " FROM gemeinde_table g INNER JOIN dienste_table d ON d.gemeinde_id = g.gemeinde_id"
                       " WHERE d.benutzer_id = ?") +
                   ownerCondition(QStringLiteral("d.owner_id"));
            SQLite::Statement q(m_db.connection(), sql.toStdString());
            int i = 1;
            SqlValues::bind(q, i++, benutzerId);
            SqlValues::bindIfPresent(q, i, m_ownerId);

            const QStringList keys = includeExtraFields ? baseKeys + extraKeys : baseKeys;

            // One entry per employer, in the order of its first service in the join.
            QList<RowMap> result;
            QSet<qint64> seen;
            while (q.executeStep()) {
                const qint64 gemeindeId = SqlValues::int64At(q, 1);
                if (seen.contains(gemeindeId))
                    continue;
                seen.insert(gemeindeId);
                QVariantList values;
                values.reserve(keys.size());
                for (int c = 0; c < keys.size(); ++c)
                    values.append(SqlValues::variantAt(q, c));
                result.append(RowMap(keys, std::move(values)));
            }
            return result;
        },
        [] { return QList<RowMap>(); });
}
