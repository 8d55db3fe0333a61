#include "database/daos/benutzer_dao.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <stdexcept>

#include "database/app_database.h"
#include "database/daos/sql_values.h"
#include "database/db_guard.h"

namespace {

const QString kTable = QStringLiteral("benutzer_table");
const QString kKey = QStringLiteral("benutzer_id");

// The record's fields after the key, in record order; read and written by position.
const QStringList &fieldColumns()
{
    static const QStringList columns{QStringLiteral("benutzer_default"),
                                     QStringLiteral("vorname"),
                                     QStringLiteral("nachname"),
                                     QStringLiteral("name"),
                                     QStringLiteral("strasse"),
                                     QStringLiteral("ort"),
                                     QStringLiteral("geburtsdatum"),
                                     QStringLiteral("pruefung"),
                                     QStringLiteral("pruefungsjahr"),
                                     QStringLiteral("stufe"),
                                     QStringLiteral("berufstart"),
                                     QStringLiteral("organist"),
                                     QStringLiteral("chorleiter"),
                                     QStringLiteral("telefon"),
                                     QStringLiteral("email"),
                                     QStringLiteral("stundenSatz"),
                                     QStringLiteral("wochenarbeitszeit"),
                                     QStringLiteral("bemerkung"),
                                     QStringLiteral("sonstiges")};
    return columns;
}

const QString &selectAll()
{
    static const QString sql = SqlValues::selectFrom(kTable, QStringList{kKey} + fieldColumns());
    return sql;
}

Benutzer fromRow(const SQLite::Statement &q)
{
    using namespace SqlValues;
    Benutzer b;
    b.benutzerId = optInt64At(q, 0);
    b.benutzerDefault = static_cast<int>(int64At(q, 1));
    b.vorname = textAt(q, 2);
    b.nachname = textAt(q, 3);
    b.name = textAt(q, 4);
    b.strasse = optTextAt(q, 5);
    b.ort = optTextAt(q, 6);
    b.geburtsdatum = optInt64At(q, 7);
    b.pruefung = textAt(q, 8);
    b.pruefungsjahr = optInt64At(q, 9);
    b.stufe = optInt64At(q, 10);
    b.berufstart = optInt64At(q, 11);
    b.organist = static_cast<int>(int64At(q, 12));
    b.chorleiter = static_cast<int>(int64At(q, 13));
    b.telefon = textAt(q, 14);
    b.email = optTextAt(q, 15);
    b.stundenSatz = optDoubleAt(q, 16);
    b.wochenarbeitszeit = optDoubleAt(q, 17);
    b.bemerkung = optTextAt(q, 18);
    b.sonstiges = optTextAt(q, 19);
    return b;
}

// Binds the fields of fieldColumns() from index on; returns the next free index.
int bindFields(SQLite::Statement &q, int index, const Benutzer &b)
{
    using SqlValues::bind;
    bind(q, index++, b.benutzerDefault);
    bind(q, index++, b.vorname);
    bind(q, index++, b.nachname);
    bind(q, index++, b.name);
    bind(q, index++, b.strasse);
    bind(q, index++, b.ort);
    bind(q, index++, b.geburtsdatum);
    bind(q, index++, b.pruefung);
    bind(q, index++, b.pruefungsjahr);
    bind(q, index++, b.stufe);
    bind(q, index++, b.berufstart);
    bind(q, index++, b.organist);
    bind(q, index++, b.chorleiter);
    bind(q, index++, b.telefon);
    bind(q, index++, b.email);
    bind(q, index++, b.stundenSatz);
    bind(q, index++, b.wochenarbeitszeit);
    bind(q, index++, b.bemerkung);
    bind(q, index++, b.sonstiges);
    return index;
}

// At most one row is expected; a second one means the database is inconsistent.
std::optional<Benutzer> singleRow(SQLite::Statement &q)
{
    if (!q.executeStep())
        return std::nullopt;
    Benutzer b = fromRow(q);
    if (q.executeStep())
        throw std::runtime_error("more than one musician row for a single-row read");
    return b;
}

}  // namespace

QList<Benutzer> BenutzerDao::getAll()
{
    return dbGuard(
        [&] {
            SQLite::Statement q(
                m_db.connection(),
                (selectAll() + (m_ownerId ? QStringLiteral(" WHERE owner_id = ?") : QString())).toStdString());
            int i = 1;
            SqlValues::bindIfPresent(q, i, m_ownerId);
            QList<Benutzer> result;
            while (q.executeStep())
                result.append(fromRow(q));
            return result;
        },
        [] { return QList<Benutzer>(); });
}

std::optional<Benutzer> BenutzerDao::getById(qint64 id)
{
    return dbGuard(
        [&] {
            SQLite::Statement q(
                m_db.connection(),
                (selectAll() + QStringLiteral(" WHERE benutzer_id = ?") + ownerCondition()).toStdString());
            int i = 1;
            SqlValues::bind(q, i++, id);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            return singleRow(q);
        },
        [] { return std::optional<Benutzer>(); });
}

std::optional<Benutzer> BenutzerDao::getDefault()
{
    return dbGuard(
        [&]() -> std::optional<Benutzer> {
            SQLite::Database &db = m_db.connection();
            {
                SQLite::Statement flagged(db, (selectAll() + QStringLiteral(" WHERE benutzer_default = 1") +
                                               ownerCondition() + QStringLiteral(" LIMIT 1"))
                                                  .toStdString());
                int i = 1;
                SqlValues::bindIfPresent(flagged, i, m_ownerId);
                if (flagged.executeStep())
                    return fromRow(flagged);
            }
            // No flagged musician: the first one in database order stands in.
            SQLite::Statement first(db, (selectAll() + (m_ownerId ? QStringLiteral(" WHERE owner_id = ?") : QString()) +
                                         QStringLiteral(" LIMIT 1"))
                                            .toStdString());
            int i = 1;
            SqlValues::bindIfPresent(first, i, m_ownerId);
            if (first.executeStep())
                return fromRow(first);
            return std::nullopt;
        },
        [] { return std::optional<Benutzer>(); });
}

qint64 BenutzerDao::insert(const Benutzer &b)
{
    return dbGuard(
        [&] {
            SQLite::Database &db = m_db.connection();
            QStringList columns;
            if (b.benutzerId)
                columns.append(kKey);
            columns += fieldColumns();
            columns.append(QStringLiteral("owner_id"));
            SQLite::Statement q(db, SqlValues::insertInto(kTable, columns).toStdString());
            int i = 1;
            if (b.benutzerId)
                SqlValues::bind(q, i++, *b.benutzerId);
            i = bindFields(q, i, b);
            SqlValues::bind(q, i, m_ownerId);
            q.exec();
            return static_cast<qint64>(db.getLastInsertRowid());
        },
        [] { return qint64(-1); });
}

int BenutzerDao::updateRecord(const Benutzer &b)
{
    return dbGuard(
        [&] {
            if (!b.benutzerId)
                throw std::invalid_argument("musician to update has no key");
            // The owner stays as it is: an account changes only its own rows, an administrator
            // edits without taking the row over.
            SQLite::Statement q(
                m_db.connection(),
                (SqlValues::updateWhereKey(kTable, fieldColumns(), kKey) + ownerCondition()).toStdString());
            int i = bindFields(q, 1, b);
            SqlValues::bind(q, i++, *b.benutzerId);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            return q.exec();
        },
        [] { return 0; });
}

int BenutzerDao::countDienste(qint64 id)
{
    return dbGuard(
        [&] {
            SQLite::Statement q(
                m_db.connection(),
                (QStringLiteral("SELECT COUNT(*) FROM dienste_table WHERE benutzer_id = ?") + ownerCondition())
                    .toStdString());
            int i = 1;
            SqlValues::bind(q, i++, id);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            q.executeStep();
            return static_cast<int>(SqlValues::int64At(q, 0));
        },
        [] { return 0; });
}

void BenutzerDao::deleteCascade(qint64 id)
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
        run(QStringLiteral("DELETE FROM dienste_table WHERE benutzer_id = ?"));
        // Employers stay; they merely lose their link to the musician.
        run(QStringLiteral("UPDATE gemeinde_table SET gemeinde_benutzer = NULL WHERE gemeinde_benutzer = ?"));
        run(QStringLiteral("DELETE FROM benutzer_table WHERE benutzer_id = ?"));
        // The musician's settings row is deliberately kept.
        transaction.commit();
    });
}

void BenutzerDao::setDefaultForUser(qint64 id)
{
    dbGuardVoid([&] {
        SQLite::Database &db = m_db.connection();
        SQLite::Transaction transaction(db);
        {
            SQLite::Statement clear(
                db, (QStringLiteral("UPDATE benutzer_table SET benutzer_default = 0 WHERE benutzer_id IS NOT NULL") +
                     ownerCondition())
                        .toStdString());
            int i = 1;
            SqlValues::bindIfPresent(clear, i, m_ownerId);
            clear.exec();
        }
        SQLite::Statement mark(
            db,
            (QStringLiteral("UPDATE benutzer_table SET benutzer_default = 1 WHERE benutzer_id = ?") + ownerCondition())
                .toStdString());
        int i = 1;
        SqlValues::bind(mark, i++, id);
        SqlValues::bindIfPresent(mark, i, m_ownerId);
        mark.exec();
        transaction.commit();
    });
}

void BenutzerDao::resetAllDefaults()
{
    dbGuardVoid([&] {
        SQLite::Statement q(
            m_db.connection(),
            (QStringLiteral("UPDATE benutzer_table SET benutzer_default = 0 WHERE benutzer_id IS NOT NULL") +
             ownerCondition())
                .toStdString());
        int i = 1;
        SqlValues::bindIfPresent(q, i, m_ownerId);
        q.exec();
    });
}

int BenutzerDao::count()
{
    return dbGuard([&] { return m_db.connection().execAndGet("SELECT COUNT(*) FROM benutzer_table").getInt(); },
                   [] { return 0; });
}

int BenutzerDao::countForOwner(qint64 owner)
{
    return dbGuard(
        [&] {
            SQLite::Statement q(m_db.connection(), "SELECT COUNT(*) FROM benutzer_table WHERE owner_id = ?");
            SqlValues::bind(q, 1, owner);
            q.executeStep();
            return static_cast<int>(SqlValues::int64At(q, 0));
        },
        [] { return 0; });
}
