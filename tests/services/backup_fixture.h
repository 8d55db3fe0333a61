/*
 * Fills a test database with three accounts and a fixed set of rows in five data tables, and turns
 * database contents into plain string lists that a test can compare in one step. addAccounts()
 * comes before addRows(), whose rows carry the account ids as owner_id; both report the ids they
 * hand out to the id counters. dumpQuery() is the base of the comparing half: snapshot() uses it
 * to picture whole tables, dataWhere() and dataOf() to picture the data rows of a condition or of
 * one owner. Reals are brought into one text form on the way, so the same expected strings hold
 * for SQLite and Postgres.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

#include "database/sql/sql_statement.h"
#include "models/app_user.h"
#include "support/test_database.h"

// The accounts and rows the backup tests start from, and a picture of a whole database to compare
// before and after an import.
namespace BackupFixture {

// These ids serve twice: as user_id of the accounts and as owner_id of the rows in addRows().
// Tests also write them as bare 1, 2 and 3 inside SQL text, so a new value here has to be carried
// over there.
inline constexpr qint64 kAdmin = 1;
inline constexpr qint64 kLena = 2;
inline constexpr qint64 kPaul = 3;

// Every table with its key, the accounts first.
inline constexpr std::pair<const char *, const char *> kKeys[] = {{"app_user_table", "user_id"},
                                                                  {"benutzer_table", "benutzer_id"},
                                                                  {"gemeinde_table", "gemeinde_id"},
                                                                  {"entgelt_tabelle_table", "entgelt_id"},
                                                                  {"einstellungen_table", "einstellungen_id"},
                                                                  {"dienste_table", "dienste_id"}};

// A real as SQLite writes it as text ("3.0", "1.0e+308"), so that one expected text serves both engines.
inline QString realAsSqliteShowsIt(double value)
{
    // The 'g' format drops trailing zeros, so 3.0 arrives here as "3" and 23.75 as "23.75"; only
    // the first still needs a fraction.
    QString text = QString::number(value, 'g', 15);
    // The fraction belongs before an exponent: 1e308 gives "1e+308" with the 'e' at index 1, and
    // inserting there makes "1.0e+308". Without an exponent the index is -1 and ".0" goes to the
    // end. Infinity and NaN have no point either, but are words and stay as they are.
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1String("inf")) &&
        !text.contains(QLatin1String("nan")))
        text.insert(e < 0 ? text.size() : e, QStringLiteral(".0"));
    return text;
}

// Builds the signed-in user that a service under test is given, without looking into the database.
// addAccounts() takes email and role from here, so the stored account and the signed-in one agree.
// An id without a stored account still yields a user, with the normal role.
inline AppUser account(qint64 id)
{
    AppUser user;
    user.userId = id;
    user.email = QStringLiteral("konto%1@example.de").arg(id);
    user.role = id == kAdmin ? AppUser::kRoleAdmin : AppUser::kRoleUser;
    return user;
}

// The three accounts: the administrator, Lena and Paul.
inline void addAccounts(TestDatabase &t)
{
    for (qint64 id : {kAdmin, kLena, kPaul}) {
        // One statement per account: the fixed password hash and creation time keep the rows of
        // two test databases identical, which lets a test compare their account tables directly.
        Sql::Statement q(t.sql(),
                         "INSERT INTO app_user_table (user_id, email, password_hash, role, created_at) "
                         "VALUES (?, ?, 'x', ?, 1700000000000)");
        q.bind(1, id);
        q.bind(2, account(id).email);
        q.bind(3, account(id).role);
        q.exec();
        // The id was given instead of drawn from the counter, so the counter has to be told; an
        // account added later without an id would otherwise be numbered from a stale value on an
        // engine that keeps counters apart from the rows.
        t.sql().keyInserted(QStringLiteral("app_user_table"), QStringLiteral("user_id"), id);
    }
}

// Rows of every account and rows without owner, with every kind of value a column can hold.
inline void addRows(TestDatabase &t)
{
    // Musicians 1 to 3 belong to the account of the same number, musician 4 to nobody. The first
    // row fills every listed column, with umlauts, quotes, a line break and an emoji; the others
    // leave many columns null, and an empty telefon stands beside null ones so that a mix-up of
    // the two shows.
    t.exec(QStringLiteral(
        "INSERT INTO benutzer_table (benutzer_id, benutzer_default, vorname, nachname, name, strasse, ort, "
        "geburtsdatum, pruefung, pruefungsjahr, stufe, berufstart, organist, chorleiter, telefon, email, "
        "\"stundenSatz\", wochenarbeitszeit, bemerkung, sonstiges, owner_id) VALUES "
        "(1, 1, 'Jürgen', 'Kantor', 'jkantor', 'Kirchstraße 3', '12345 Quellfurt', 19750321, 'C-Prüfung', "
        "19990701, 4, 20000101, 1, 1, '0123 4567', 'juergen@example.de', 23.75, 7.5, "
        "'Sagt \"Halleluja\"\nund geht', '🎹 Orgel', 1),"
        "(2, 1, 'Lena', 'Lektorin', 'lena', NULL, NULL, NULL, 'ohne Prüfung', NULL, NULL, NULL, 1, 0, '', NULL, "
        "NULL, NULL, NULL, NULL, 2),"
        "(3, 0, 'Paul', 'Pfeifer', 'paul', NULL, NULL, NULL, 'D-Prüfung', NULL, NULL, NULL, 0, 1, '', NULL, "
        "20.0, NULL, 'Tab\there', NULL, 3),"
        "(4, 0, 'Ohne', 'Konto', 'niemand', NULL, NULL, NULL, 'ohne Prüfung', NULL, NULL, NULL, 1, 0, '', NULL, "
        "NULL, NULL, NULL, NULL, NULL)"));
    // The numbering shifts here: employer 3 is the one without owner and employer 4 belongs to
    // account 3. Tests that name an employer by id depend on this.
    t.exec(QStringLiteral(
        "INSERT INTO gemeinde_table (gemeinde_id, gemeindedefault, name, ort, strasse, arbeitgebernummer, "
        "personalnummer, km, email, telefon, mobilfunk, taetigseit, taetigals, vereinbarung, bemerkung, sonstiges, "
        "gemeinde_benutzer, owner_id) VALUES "
        "(1, 1, 'St. Marien', 'Quellfurt', 'Markt 1', 'AG-1', 'P-7', '7,5', 'pfarramt@example.de', '0123', "
        "'0170', 20100101, 'Organist', 'Honorar', 'Bemerkung', 'Sonstiges', 1, 1),"
        "(2, 0, 'Lukaskirche', NULL, NULL, NULL, NULL, '12', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 2, 2),"
        "(3, 0, 'Ohne Konto', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL),"
        "(4, 0, 'Pauls Kirche', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3, 3)"));
    t.exec(
        QStringLiteral("INSERT INTO entgelt_tabelle_table (entgelt_id, gruppe, \"artDesDienstes\", \"stundenFaktor\", "
                       "backgroundcolor, "
                       "textcolor, \"entgeltDefault\", owner_id) VALUES "
                       "(1, 'A', 'Hauptgottesdienst', 2.0, NULL, NULL, 1, 1),"
                       "(2, 'B', 'Taufe', 0.5, 4294198070, 4278190080, 0, 2),"
                       "(3, 'C', NULL, NULL, NULL, NULL, 0, 3),"
                       "(4, 'D', 'Probe', 1.25, NULL, NULL, 0, NULL)"));
    // Account 3 has no settings row, and row 3 has neither musician nor owner. Row 2 holds 0 in
    // dienstEndeNutzeStartDatum where the others hold 1, which shows whether an import carries
    // that column over or resets it.
    t.exec(QStringLiteral(
        "INSERT INTO einstellungen_table (einstellungen_id, benutzer_id, \"datumVorauswahl\", \"vonZeitVorauswahl\", "
        "\"bisZeitVorauswahl\", \"langEintragPunktMittig\", \"scrollToEnd\", \"kmFilterAktiv\", \"kmAb\", \"kmBis\", "
        "\"themeMode\", "
        "\"updateModus\", \"updateUrl\", \"dienstEndeNutzeStartDatum\", owner_id) VALUES "
        "(1, 1, NULL, NULL, NULL, NULL, NULL, 1, 5.0, 50.0, 1, 1, 'https://example.de/', 1, 1),"
        "(2, 2, 1, 2, 3, 1, 0, 0, 0.0, 0.0, 2, 0, 'https://updates.example.org/', 0, 2),"
        "(3, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0.0, 0.0, 0, 0, 'https://example.de/', 1, NULL)"));
    // Account 2 has two services, the other accounts one each. Service 5 has no owner and points
    // at the musician, employer and pay entry without owner (4, 3 and 4), so a full export also
    // holds references among such rows.
    t.exec(QStringLiteral(
        "INSERT INTO dienste_table (dienste_id, benutzer_id, gemeinde_id, entgelt_id, datum_von, datum_bis, "
        "\"stundenGenau\", km, bemerkung, owner_id) VALUES "
        "(1, 1, 1, 1, 1700000000000, 1700003600000, 3600000, '7,5', 'Ostersonntag', 1),"
        "(2, 2, 2, 2, 1700100000000, 1700101800000, 1800000, '12', NULL, 2),"
        "(3, 2, 2, 2, 1700200000000, 1700203600000, 3600000, NULL, 'Zeile 1\nZeile 2', 2),"
        "(4, 3, 4, 3, 1700300000000, 1700303600000, 3600000, NULL, NULL, 3),"
        "(5, 4, 3, 4, NULL, NULL, NULL, NULL, NULL, NULL)"));
    // The rows came with their own ids: the server's counters follow them as SQLite's do.
    for (const auto &[table, key] : kKeys)
        t.sql().keyInserted(
            QLatin1String(table), QLatin1String(key),
            t.scalar(
                QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(QLatin1String(key), QLatin1String(table))));
}

// Gives one string per row, with each value written as type code and text and the values joined by
// '|'. The text 'eins' beside the integer 7 becomes "3:eins|1:7". The code keeps apart what would
// look alike: null is "5:", empty text "3:", the integer 3 "1:3" and the real "2:3.0".
inline QStringList dumpQuery(TestDatabase &t, const QString &sql)
{
    QStringList rows;
    Sql::Statement q(t.sql(), sql);
    while (q.executeStep()) {
        QStringList values;
        for (int i = 0; i < q.columnCount(); ++i) {
            // SQLite's numbers of the types: 1 integer, 2 real, 3 text, 4 blob, 5 null.
            const Sql::ColumnType type = q.columnType(i);
            const int code = type == Sql::ColumnType::Integer ? 1
                             : type == Sql::ColumnType::Real  ? 2
                             : type == Sql::ColumnType::Text  ? 3
                             : type == Sql::ColumnType::Blob  ? 4
                                                              : 5;
            // The code is filled in first and the value last, so a value that itself contains "%1"
            // is not taken for a placeholder. Null gets an empty text here and is told apart by
            // its code alone.
            values << QStringLiteral("%1:%2").arg(code).arg(
                type == Sql::ColumnType::Null                                          ? QString()
                : type == Sql::ColumnType::Real && t.engine() == Sql::Engine::Postgres ? realAsSqliteShowsIt(q.real(i))
                                                                                       : q.qtext(i));
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Every row of every table, and the id counters.
inline QStringList snapshot(TestDatabase &t)
{
    // The table name goes in before its rows, so a row that moved to another table changes the
    // picture. Sorting by the first column makes the order independent of how the engine happens
    // to return rows.
    QStringList all;
    for (const char *table : {"app_user_table", "benutzer_table", "gemeinde_table", "entgelt_tabelle_table",
                              "einstellungen_table", "dienste_table"})
        all << QString::fromLatin1(table) << dumpQuery(t, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
    // The counters belong to the picture because an import moves them: a failed one must bring
    // them back as well, which the rows alone would not show.
    all << QStringLiteral("counters");
    for (const auto &[table, key] : kKeys)
        all << QLatin1String(table) + QLatin1Char('=') +
                   QString::number(t.sql().counter(QLatin1String(table), QLatin1String(key)));
    return all;
}

// The data rows that meet a condition (empty: all), without the one settings column a backup never
// carries.
inline QStringList dataWhere(TestDatabase &t, const QString &condition)
{
    // The condition is pasted as SQL into the query of each of the five tables, so it may name
    // only columns they share, such as owner_id.
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    QStringList all;
    for (const char *table : {"benutzer_table", "gemeinde_table", "entgelt_tabelle_table", "dienste_table"})
        all << QString::fromLatin1(table)
            << dumpQuery(t, QStringLiteral("SELECT * FROM %1%2 ORDER BY 1").arg(QLatin1String(table), where));
    all << QStringLiteral("einstellungen_table")
        << dumpQuery(
               t,
               QStringLiteral(
                   "SELECT einstellungen_id, benutzer_id, \"datumVorauswahl\", \"vonZeitVorauswahl\", "
                   "\"bisZeitVorauswahl\", \"langEintragPunktMittig\", \"scrollToEnd\", \"kmFilterAktiv\", \"kmAb\", "
                   "\"kmBis\", \"themeMode\", \"updateModus\", \"updateUrl\", owner_id FROM einstellungen_table%1 "
                   "ORDER BY 1")
                   .arg(where));
    return all;
}

// The data rows of one owner (none: all).
inline QStringList dataOf(TestDatabase &t, std::optional<qint64> owner)
{
    // No owner means no filter, hence the rows of all accounts together with those that have no
    // owner. It does not select the ownerless rows alone; that takes dataWhere() with "owner_id IS
    // NULL".
    return dataWhere(t, owner ? QStringLiteral("owner_id = %1").arg(*owner) : QString());
}

inline QByteArray bytesOf(const nlohmann::ordered_json &j)
{
    // dump() throws on text that is not valid UTF-8. A test that needs broken encoding therefore
    // has to change the finished bytes.
    return QByteArray::fromStdString(j.dump(2));
}

}  // namespace BackupFixture
