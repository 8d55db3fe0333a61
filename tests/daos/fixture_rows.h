/*
 * Inserts rows into five tables through prepared statements and reads a row's owner back, so a
 * test can set up and check data without the data-access object it is testing. Each insert
 * function binds its parameters by position, counted from 1 in the order of the column list, runs
 * the statement and returns the key of the new row. The key column is named when the statement is
 * built, and insertedId() is asked after exec(). Optional arguments end up as NULL when they are
 * empty.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "database/sql/sql_statement.h"
#include "support/test_database.h"

// Rows written straight into the tables, bypassing the data-access objects under test, with the
// owner the test needs.
namespace FixtureRows {

namespace detail {
// An empty optional takes the one-argument bind, which sets the parameter to NULL. An owner of
// none is therefore stored as NULL, not as 0.
inline void bindOpt(Sql::Statement &q, int index, std::optional<qint64> value)
{
    if (value)
        q.bind(index, *value);
    else
        q.bind(index);
}
inline void bindOpt(Sql::Statement &q, int index, const std::optional<QString> &value)
{
    if (value)
        q.bind(index, *value);
    else
        q.bind(index);
}
}  // namespace detail

inline qint64 benutzer(TestDatabase &t, const QString &name, std::optional<qint64> owner, int isDefault = 0)
{
    Sql::Statement q(
        t.sql(),
        QString::fromUtf8("INSERT INTO benutzer_table (vorname, nachname, name, benutzer_default, owner_id) "
                          "VALUES (?, ?, ?, ?, ?)"),
        QStringLiteral("benutzer_id"));
    // The three name columns get different texts, "Vorname Anna", "Nachname Anna" and "Anna", so a
    // query that reads the wrong one shows.
    q.bind(1, "Vorname " + name);
    q.bind(2, "Nachname " + name);
    q.bind(3, name);
    q.bind(4, isDefault);
    detail::bindOpt(q, 5, owner);
    q.exec();
    return q.insertedId();
}

inline qint64 gemeinde(TestDatabase &t, const QString &name, std::optional<qint64> owner,
                       std::optional<QString> km = std::nullopt, int isDefault = 0,
                       std::optional<qint64> gemeindeBenutzer = std::nullopt)
{
    Sql::Statement q(
        t.sql(),
        QString::fromUtf8("INSERT INTO gemeinde_table (name, km, gemeindedefault, gemeinde_benutzer, owner_id) "
                          "VALUES (?, ?, ?, ?, ?)"),
        QStringLiteral("gemeinde_id"));
    q.bind(1, name);
    detail::bindOpt(q, 2, km);
    q.bind(3, isDefault);
    detail::bindOpt(q, 4, gemeindeBenutzer);
    detail::bindOpt(q, 5, owner);
    q.exec();
    return q.insertedId();
}

inline qint64 entgelt(TestDatabase &t, const QString &gruppe, std::optional<QString> art, std::optional<double> faktor,
                      std::optional<qint64> owner, int isDefault = 0)
{
    Sql::Statement q(
        t.sql(),
        QString::fromUtf8("INSERT INTO entgelt_tabelle_table (gruppe, \"artDesDienstes\", \"stundenFaktor\", "
                          "\"entgeltDefault\", owner_id) VALUES (?, ?, ?, ?, ?)"),
        QStringLiteral("entgelt_id"));
    q.bind(1, gruppe);
    detail::bindOpt(q, 2, art);
    // The bindOpt overloads cover whole numbers and text; a factor such as 1.5 is a double and
    // needs its own branch.
    if (faktor)
        q.bind(3, *faktor);
    else
        q.bind(3);
    q.bind(4, isDefault);
    detail::bindOpt(q, 5, owner);
    q.exec();
    return q.insertedId();
}

struct DienstRow
{
    // Tests fill this struct by position, as in {musician, employer, pay entry, 1000, 2000, owner,
    // km}. The first six fields share one type, so reordering them would still compile and put
    // values into the wrong columns.
    std::optional<qint64> benutzerId = std::nullopt;
    std::optional<qint64> gemeindeId = std::nullopt;
    std::optional<qint64> entgeltId = std::nullopt;
    std::optional<qint64> datumVon = std::nullopt;
    std::optional<qint64> datumBis = std::nullopt;
    std::optional<qint64> owner = std::nullopt;
    std::optional<QString> km = std::nullopt;
    std::optional<QString> bemerkung = std::nullopt;
};

inline qint64 dienst(TestDatabase &t, const DienstRow &d)
{
    Sql::Statement q(
        t.sql(),
        QString::fromUtf8("INSERT INTO dienste_table (benutzer_id, gemeinde_id, entgelt_id, datum_von, "
                          "datum_bis, \"stundenGenau\", km, bemerkung, owner_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QStringLiteral("dienste_id"));
    detail::bindOpt(q, 1, d.benutzerId);
    detail::bindOpt(q, 2, d.gemeindeId);
    detail::bindOpt(q, 3, d.entgeltId);
    detail::bindOpt(q, 4, d.datumVon);
    detail::bindOpt(q, 5, d.datumBis);
    // The duration is derived, not passed in: 1000 to 2000 stores 1000. If either end is absent it
    // is NULL.
    detail::bindOpt(q, 6, d.datumVon && d.datumBis ? std::optional<qint64>(*d.datumBis - *d.datumVon) : std::nullopt);
    detail::bindOpt(q, 7, d.km);
    detail::bindOpt(q, 8, d.bemerkung);
    detail::bindOpt(q, 9, d.owner);
    q.exec();
    return q.insertedId();
}

inline qint64 einstellungen(TestDatabase &t, std::optional<qint64> benutzerId, std::optional<qint64> owner,
                            int themeMode = 2)
{
    Sql::Statement q(
        t.sql(),
        QString::fromUtf8("INSERT INTO einstellungen_table (benutzer_id, \"themeMode\", owner_id) VALUES (?, ?, ?)"),
        QStringLiteral("einstellungen_id"));
    detail::bindOpt(q, 1, benutzerId);
    q.bind(2, themeMode);
    detail::bindOpt(q, 3, owner);
    q.exec();
    return q.insertedId();
}

// owner_id of one row, or none; the table and key names are fixed by the caller.
inline std::optional<qint64> ownerOf(TestDatabase &t, const char *table, const char *key, qint64 id)
{
    // Table and column names cannot be bound as parameters, so they are joined into the text; the
    // id is bound.
    Sql::Statement q(t.sql(), std::string("SELECT owner_id FROM ") + table + " WHERE " + key + " = ?");
    q.bind(1, id);
    // The column is read only once a row was fetched. A missing row and a row without owner give
    // the same empty answer.
    if (!q.executeStep() || q.isNull(0))
        return std::nullopt;
    return q.int64(0);
}

}  // namespace FixtureRows
