/*
 * Stores a musician's services and answers the joined questions asked about them: display lists,
 * exports, statistics, calendar and clashes. Single rows are written through MasterDataDao with
 * the description in DiensteRows, while the joined reads build their SQL here and return RowMaps
 * keyed by the names in a key list. Placeholders are positional, so each method binds in the order
 * in which it put the SQL together, with the owner and the optional limits bound only when
 * present. The statements written here run inside dbGuard, whose second function supplies the
 * result after a failure; an empty list can therefore mean either no rows or a failed read.
 */
#include "database/daos/dienste_dao.h"

#include <QDate>
#include <QDateTime>
#include <stdexcept>

#include "database/app_database.h"
#include "database/daos/joined_read.h"
#include "database/daos/master_data_dao.h"
#include "database/daos/sql_values.h"
#include "database/db_guard.h"
#include "database/sql/sql_transaction.h"

namespace {

// The services' own table; its joined reads are written out below.
struct DiensteRows
{
    using Record = Dienst;

    // Written for every service, in this order, after the key when the record has one.
    static const MasterDataTable &table()
    {
        // Services have no default mark and are not read through this description, hence the empty
        // column name and the nullptr in place of the message for a single-row read. For the same
        // reason the struct has no fromRow: only insert and updateRecord of the template are used
        // with it.
        static const MasterDataTable description(
            QStringLiteral("dienste_table"), QStringLiteral("dienste_id"), QString(),
            {QStringLiteral("benutzer_id"), QStringLiteral("gemeinde_id"), QStringLiteral("entgelt_id"),
             QStringLiteral("datum_von"), QStringLiteral("datum_bis"), QStringLiteral("stundenGenau"),
             QStringLiteral("km"), QStringLiteral("bemerkung")},
            nullptr, "service to update has no key");
        return description;
    }

    // An empty key means a service that has not been stored yet. An insert then leaves the key to
    // the store, while an update has no row to aim at.
    static std::optional<qint64> keyOf(const Dienst &d) { return d.diensteId; }

    static int bindFields(Sql::Statement &q, int index, const Dienst &d)
    {
        using SqlValues::bind;
        // Same order as the field list in table(); swapping two lines would put values into the
        // wrong columns without an SQL error, as most of them are numbers. Called with index 1,
        // the eight fields take 1 to 8 and 9 is returned.
        bind(q, index++, d.benutzerId);
        bind(q, index++, d.gemeindeId);
        bind(q, index++, d.entgeltId);
        bind(q, index++, d.datumVon);
        bind(q, index++, d.datumBis);
        bind(q, index++, d.stundenGenau);
        bind(q, index++, d.km);
        bind(q, index++, d.bemerkung);
        return index;
    }
};

// A service joined with its musician, employer and pay entry; a service whose partner is missing
// does not appear.
const QString kJoin = QStringLiteral(
    " FROM dienste_table d"
    " INNER JOIN benutzer_table b ON b.benutzer_id = d.benutzer_id"
    " INNER JOIN gemeinde_table g ON g.gemeinde_id = d.gemeinde_id"
    " INNER JOIN entgelt_tabelle_table e ON e.entgelt_id = d.entgelt_id");

// The display rows of a musician's services (list and calendar); conditions follow with " AND ...".
const QStringList &anzeigeKeys()
{
    // The names belong to the columns of anzeigeSelect() by position, not by SQL name: both b.name
    // and g.name are called name there, and they become NutzerName and GemeindeName through places
    // 4 and 5, counted from 0.
    static const QStringList keys{
        QStringLiteral("benutzer_id"), QStringLiteral("dienste_id"), QStringLiteral("datum_von"),
        QStringLiteral("datum_bis"),   QStringLiteral("NutzerName"), QStringLiteral("GemeindeName"),
        QStringLiteral("entgelt_id"),  QStringLiteral("Dienstart"),  QStringLiteral("gruppe")};
    return keys;
}

const QString &anzeigeSelect()
{
    // Ends inside the WHERE clause, so whatever a caller appends must start with AND or ORDER BY,
    // and the musician's id is always the first value to bind.
    static const QString select =
        QStringLiteral(
            "SELECT b.benutzer_id, d.dienste_id, d.datum_von, d.datum_bis, b.name, g.name, e.entgelt_id, "
            "e.\"artDesDienstes\", e.gruppe") +
        kJoin + QStringLiteral(" WHERE d.benutzer_id = ?");
    return select;
}

}  // namespace

// " ORDER BY d.dienste_id" on the server, nothing for the file: SQLite's plan walks the services in
// the order they were entered and a sort would only cost time, while the server's hash joins return
// them in any order.
QString entryOrder(const Sql::Connection &db)
{
    return db.engine() == Sql::Engine::Postgres ? QStringLiteral(" ORDER BY d.dienste_id") : QString();
}

namespace {

// Converts to local time before taking the year: 1704063600000 is 23:00 UTC on 31 December 2023,
// but in a zone one hour ahead it is already midnight on 1 January, giving 2024. A NULL value
// yields currentYear.
int yearOf(const Sql::Statement &q, int index, int currentYear)
{
    const std::optional<qint64> ms = SqlValues::optInt64At(q, index);
    if (!ms)
        return currentYear;
    return QDateTime::fromMSecsSinceEpoch(*ms).date().year();
}

}  // namespace

qint64 DiensteDao::insert(const Dienst &d)
{
    return MasterDataDao<DiensteRows>(*this).insert(d);
}

int DiensteDao::updateRecord(const Dienst &d)
{
    return MasterDataDao<DiensteRows>(*this).updateRecord(d);
}

// Returns 1 when the statement ran, even if no row matched or the service belongs to another
// owner, and 0 only when the store failed. Use deleteMany where the number of deleted rows
// matters.
int DiensteDao::deleteRecord(qint64 id)
{
    return dbGuard(
        [&] {
            Sql::Statement q(m_db.connection(),
                             (QStringLiteral("DELETE FROM dienste_table WHERE dienste_id = ?") + ownerCondition()));
            // The id comes first and the owner second, as ownerCondition() is appended after the
            // id's placeholder.
            int i = 1;
            SqlValues::bind(q, i++, id);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            q.exec();
            // The list screen only needs to know that the statement ran, not whether a row was there.
            return 1;
        },
        [] { return 0; });
}

// Returns the number of rows really deleted. Ids that are unknown, out of the owner's scope or
// listed a second time add 0, and an empty list gives 0. A failure gives -1, so that it can be
// told apart from a selection that matched nothing.
int DiensteDao::deleteMany(const QList<qint64> &ids)
{
    return dbGuard(
        [&] {
            Sql::Connection &db = m_db.connection();
            // One transaction for the whole selection: thousands of deletions take milliseconds
            // instead of minutes, and a failure halfway leaves every service in place.
            Sql::Transaction transaction(db);
            Sql::Statement q(db, (QStringLiteral("DELETE FROM dienste_table WHERE dienste_id = ?") + ownerCondition()));
            int deleted = 0;
            for (const qint64 id : ids) {
                // Starts again at 1 for each id, because the one prepared statement is bound anew
                // in every round.
                int i = 1;
                SqlValues::bind(q, i++, id);
                SqlValues::bindIfPresent(q, i, m_ownerId);
                deleted += q.exec();
                // The statement has to be reset before it can take new values and run again for
                // the next id.
                q.reset();
            }
            // Any exception in the loop leaves before this line, so the rows deleted so far come
            // back with the rollback and the caller gets -1.
            transaction.commit();
            return deleted;
        },
        [] { return -1; });
}

// Counts in the table itself, without the joins, so services whose employer or pay entry is
// missing are included although the display lists leave them out. A failed read also gives 0.
int DiensteDao::countForBenutzer(qint64 benutzerId)
{
    return dbGuard(
        [&] {
            Sql::Statement q(
                m_db.connection(),
                (QStringLiteral("SELECT COUNT(*) FROM dienste_table WHERE benutzer_id = ?") + ownerCondition()));
            int i = 1;
            SqlValues::bind(q, i++, benutzerId);
            SqlValues::bindIfPresent(q, i, m_ownerId);
            q.executeStep();
            return static_cast<int>(SqlValues::int64At(q, 0));
        },
        [] { return 0; });
}

QList<RowMap> DiensteDao::getDiensteAnzeige(qint64 benutzerId)
{
    return dbGuard(
        [&] {
            Sql::Connection &db = m_db.connection();
            // The owner column is qualified with d. because the joined tables have an owner_id of
            // their own and the bare name would be ambiguous.
            JoinedRead q(db, anzeigeSelect() + ownerCondition(QStringLiteral("d.owner_id")) + entryOrder(db));
            q.bind(benutzerId);
            q.bindIfPresent(m_ownerId);
            return q.rows(anzeigeKeys());
        },
        [] { return QList<RowMap>(); });
}

// Returns the full display row of one service. Besides an unknown id or a failure, a service whose
// musician, employer or pay entry no longer exists has no row here either, because of the inner
// joins.
std::optional<RowMap> DiensteDao::getDienstAnzeige(qint64 id)
{
    return dbGuard(
        [&]() -> std::optional<RowMap> {
            // One name per column of the select below, in the same order; km is the service's own
            // distance, d.km, not the employer's.
            static const QStringList keys{
                QStringLiteral("benutzer_id"), QStringLiteral("dienste_id"),   QStringLiteral("datum_von"),
                QStringLiteral("datum_bis"),   QStringLiteral("km"),           QStringLiteral("bemerkung"),
                QStringLiteral("NutzerName"),  QStringLiteral("GemeindeName"), QStringLiteral("gemeinde_id"),
                QStringLiteral("entgelt_id"),  QStringLiteral("Dienstart"),    QStringLiteral("gruppe")};
            static const QString select =
                QStringLiteral(
                    "SELECT b.benutzer_id, d.dienste_id, d.datum_von, d.datum_bis, d.km, d.bemerkung, "
                    "b.name, g.name, g.gemeinde_id, e.entgelt_id, e.\"artDesDienstes\", e.gruppe") +
                kJoin + QStringLiteral(" WHERE d.dienste_id = ?");
            JoinedRead q(m_db.connection(), select + ownerCondition(QStringLiteral("d.owner_id")));
            q.bind(id);
            q.bindIfPresent(m_ownerId);
            return q.firstRow(keys);
        },
        [] { return std::optional<RowMap>(); });
}

YearRange DiensteDao::getYearRange()
{
    // Serves twice, as the answer when the query returns no row and as the fallback of the guard,
    // so callers get a usable range in either case.
    const auto currentYear = [] {
        const int year = QDate::currentDate().year();
        return YearRange{year, year};
    };
    return dbGuard(
        [&] {
            // Both bounds come from the start of a service; its end is not consulted.
            QString sql = QStringLiteral(
                "SELECT MIN(datum_von) AS min_datum, MAX(datum_von) AS max_datum "
                "FROM dienste_table");
            // Needs its own WHERE: ownerCondition() only continues an existing condition, and this
            // query has none.
            if (m_ownerId)
                sql += QStringLiteral(" WHERE owner_id = ?");
            Sql::Statement q(m_db.connection(), sql);
            int i = 1;
            SqlValues::bindIfPresent(q, i, m_ownerId);
            if (!q.executeStep())
                return currentYear();
            const int year = QDate::currentDate().year();
            // MIN and MAX return one row of NULLs when there are no services, and they skip
            // services without a start. With an empty table in 2024, both columns are NULL and the
            // range becomes 2024 to 2024.
            return YearRange{yearOf(q, 0, year), yearOf(q, 1, year)};
        },
        currentYear);
}

// Exports every service of the musician, without limits on the period. Both variants share the
// joins, the owner scope and the bindings; isPdf selects the SELECT and its key list together, and
// the two must never be mixed, since names are matched to columns by position.
QList<RowMap> DiensteDao::getDiensteFuerExport(qint64 benutzerId, bool isPdf)
{
    return dbGuard(
        [&] {
            // The office form needs the musician's full name, exam date and the employer's distance;
            // the list workbook does not.
            static const QStringList listKeys{
                QStringLiteral("benutzer_id"),   QStringLiteral("NutzerName"),   QStringLiteral("NutzerOrt"),
                QStringLiteral("NutzerStrasse"), QStringLiteral("dienste_id"),   QStringLiteral("datum_von"),
                QStringLiteral("datum_bis"),     QStringLiteral("GemeindeName"), QStringLiteral("entgelt_id"),
                QStringLiteral("Dienstart"),     QStringLiteral("gruppe")};
            static const QStringList pdfKeys{
                QStringLiteral("benutzer_id"),   QStringLiteral("NutzerName"),   QStringLiteral("NutzerOrt"),
                QStringLiteral("NutzerStrasse"), QStringLiteral("nachname"),     QStringLiteral("vorname"),
                QStringLiteral("pruefungsjahr"), QStringLiteral("dienste_id"),   QStringLiteral("datum_von"),
                QStringLiteral("datum_bis"),     QStringLiteral("GemeindeName"), QStringLiteral("km"),
                QStringLiteral("entgelt_id"),    QStringLiteral("Dienstart"),    QStringLiteral("gruppe")};
            static const QString listSelect =
                QStringLiteral(
                    "SELECT b.benutzer_id, b.name, b.ort, b.strasse, d.dienste_id, d.datum_von, "
                    "d.datum_bis, g.name, e.entgelt_id, e.\"artDesDienstes\", e.gruppe") +
                kJoin + QStringLiteral(" WHERE d.benutzer_id = ?");
            // Here km is g.km, the distance kept with the employer, whereas the employer export
            // and the calendar read d.km of the single service.
            static const QString pdfSelect =
                QStringLiteral(
                    "SELECT b.benutzer_id, b.name, b.ort, b.strasse, b.nachname, b.vorname, "
                    "b.pruefungsjahr, d.dienste_id, d.datum_von, d.datum_bis, g.name, g.km, "
                    "e.entgelt_id, e.\"artDesDienstes\", e.gruppe") +
                kJoin + QStringLiteral(" WHERE d.benutzer_id = ?");
            Sql::Connection &db = m_db.connection();
            JoinedRead q(
                db, (isPdf ? pdfSelect : listSelect) + ownerCondition(QStringLiteral("d.owner_id")) + entryOrder(db));
            q.bind(benutzerId);
            q.bindIfPresent(m_ownerId);
            return q.rows(isPdf ? pdfKeys : listKeys);
        },
        [] { return QList<RowMap>(); });
}

// Lists the services of one musician for one employer, sorted by pay group and then by start, so
// that rows of a group stand together. Note the order of the parameters: from and to stand apart,
// and the ids between them are bound first.
QList<RowMap> DiensteDao::getDiensteFuerGemeindeExport(std::optional<qint64> from, qint64 benutzerId,
                                                       std::optional<qint64> to, qint64 gemeindeId,
                                                       bool includeBemerkung, bool bisAufBeginn)
{
    return dbGuard(
        [&] {
            static const QStringList keys{QStringLiteral("Dienstart"),     QStringLiteral("gruppe"),
                                          QStringLiteral("stundenFaktor"), QStringLiteral("datum_von"),
                                          QStringLiteral("datum_bis"),     QStringLiteral("km")};
            // bemerkung stands between datum_bis and km, exactly as in the longer SELECT below;
            // the flag has to choose the same variant in both places.
            static const QStringList keysWithBemerkung{
                QStringLiteral("Dienstart"), QStringLiteral("gruppe"),    QStringLiteral("stundenFaktor"),
                QStringLiteral("datum_von"), QStringLiteral("datum_bis"), QStringLiteral("bemerkung"),
                QStringLiteral("km")};
            QString sql = includeBemerkung
                              ? QStringLiteral(
                                    "SELECT e.\"artDesDienstes\", e.gruppe, e.\"stundenFaktor\", d.datum_von, "
                                    "d.datum_bis, d.bemerkung, d.km")
                              : QStringLiteral(
                                    "SELECT e.\"artDesDienstes\", e.gruppe, e.\"stundenFaktor\", d.datum_von, "
                                    "d.datum_bis, d.km");
            sql += kJoin + QStringLiteral(" WHERE d.benutzer_id = ? AND d.gemeinde_id = ?") +
                   ownerCondition(QStringLiteral("d.owner_id"));
            // Both ends of the period are inclusive; a missing end leaves that side open.
            if (from)
                sql += QStringLiteral(" AND d.datum_von >= ?");
            // bisAufBeginn decides which end of the service the upper limit is held against. For a
            // service from 100 to 200 and a limit of 150, the start test 100 <= 150 keeps it,
            // while the end test 200 <= 150 drops it. A service without an end fails the end test
            // as well, since a comparison with NULL is not true.
            if (to)
                sql += bisAufBeginn ? QStringLiteral(" AND d.datum_von <= ?") : QStringLiteral(" AND d.datum_bis <= ?");
            sql += QStringLiteral(" ORDER BY e.gruppe ASC, d.datum_von ASC");
            JoinedRead q(m_db.connection(), sql);
            // Follows the text of the statement: musician, employer, owner, then the limits. An
            // absent limit has neither a placeholder nor a value, so the later ones move up.
            q.bind(benutzerId);
            q.bind(gemeindeId);
            q.bindIfPresent(m_ownerId);
            q.bindIfPresent(from);
            q.bindIfPresent(to);
            return q.rows(includeBemerkung ? keysWithBemerkung : keys);
        },
        [] { return QList<RowMap>(); });
}

// Counts the services of one musician for one employer per pay group, within the same limits as
// getDiensteFuerGemeindeExport. A group without services has no row, so callers must not expect a
// zero for it.
QList<RowMap> DiensteDao::getDiensteCountByGruppe(std::optional<qint64> from, qint64 benutzerId,
                                                  std::optional<qint64> to, qint64 gemeindeId, bool bisAufBeginn)
{
    return dbGuard(
        [&] {
            static const QStringList keys{QStringLiteral("AnzABCDid"), QStringLiteral("gruppe"),
                                          QStringLiteral("name")};
            // MIN(g.name) does not choose between names: the employer is fixed by d.gemeinde_id,
            // and the aggregate only satisfies PostgreSQL, which rejects a plain column that is
            // not grouped. The conditions in WHERE join the tables just as the inner joins of
            // kJoin do.
            QString sql = QStringLiteral(
                "SELECT COUNT(d.entgelt_id) AS \"AnzABCDid\", e.gruppe, MIN(g.name) "
                "FROM dienste_table d, benutzer_table b, gemeinde_table g, entgelt_tabelle_table e "
                "WHERE b.benutzer_id = ? AND d.gemeinde_id = ? AND d.benutzer_id = b.benutzer_id "
                "AND d.entgelt_id = e.entgelt_id AND d.gemeinde_id = g.gemeinde_id");
            if (m_ownerId)
                sql += QStringLiteral(" AND d.owner_id = ?");
            if (from)
                sql += QStringLiteral(" AND d.datum_von >= ?");
            if (to)
                sql += bisAufBeginn ? QStringLiteral(" AND d.datum_von <= ?") : QStringLiteral(" AND d.datum_bis <= ?");
            sql += QStringLiteral(" GROUP BY e.gruppe ORDER BY e.gruppe");
            JoinedRead q(m_db.connection(), sql);
            q.bind(benutzerId);
            q.bind(gemeindeId);
            q.bindIfPresent(m_ownerId);
            q.bindIfPresent(from);
            q.bindIfPresent(to);
            return q.rows(keys);
        },
        [] { return QList<RowMap>(); });
}

QString DiensteDao::statistikSql(bool mitAb, bool mitBis, bool bisAufBeginn, Sql::Engine engine) const
{
    // The month of the start in local time, as the lists and workbooks show the date; the C library
    // that converts here is the one QDateTime asks for local time.
    // On a server the month is taken in the session's time zone.
    QString sql = engine == Sql::Engine::Postgres
                      ? QStringLiteral("SELECT to_char(to_timestamp(d.datum_von / 1000.0), 'YYYY-MM') AS monat, "
                                       "g.gemeinde_id, g.name, e.gruppe, e.\"stundenFaktor\", d.km, COUNT(*) AS anzahl, "
                                       "COALESCE(SUM(d.\"stundenGenau\"), 0)::double precision AS genau")
                      : QStringLiteral("SELECT strftime('%Y-%m', d.datum_von / 1000, 'unixepoch', 'localtime') AS monat, "
                                       "g.gemeinde_id, g.name, e.gruppe, e.\"stundenFaktor\", d.km, COUNT(*) AS anzahl, "
                                       "TOTAL(d.\"stundenGenau\") AS genau");
    sql += kJoin + QStringLiteral(" WHERE d.benutzer_id = ?") + ownerCondition(QStringLiteral("d.owner_id"));
    // The same bounds as the employer export: both inclusive, a missing end leaves that side open.
    if (mitAb)
        sql += QStringLiteral(" AND d.datum_von >= ?");
    if (mitBis)
        sql += bisAufBeginn ? QStringLiteral(" AND d.datum_von <= ?") : QStringLiteral(" AND d.datum_bis <= ?");
    // km and stundenFaktor are part of the grouping, so anzahl can be multiplied by either without
    // mixing different values. Three services of one month, employer, group and factor with 10, 10
    // and 25 km give two rows: anzahl 2 at 10 km and anzahl 1 at 25 km. No order is requested, so
    // callers must not rely on one.
    sql += QStringLiteral(" GROUP BY monat, g.gemeinde_id, g.name, e.gruppe, e.\"stundenFaktor\", d.km");
    return sql;
}

QList<RowMap> DiensteDao::getStatistikSummen(std::optional<qint64> from, qint64 benutzerId, std::optional<qint64> to,
                                            bool bisAufBeginn)
{
    return dbGuard(
        [&] {
            // The names follow the column order of statistikSql(): the column called genau there,
            // the sum of the exact hours, is handed on as stundenGenau, and name as GemeindeName.
            static const QStringList keys{QStringLiteral("monat"),         QStringLiteral("gemeinde_id"),
                                          QStringLiteral("GemeindeName"),  QStringLiteral("gruppe"),
                                          QStringLiteral("stundenFaktor"), QStringLiteral("km"),
                                          QStringLiteral("anzahl"),        QStringLiteral("stundenGenau")};
            Sql::Connection &db = m_db.connection();
            // The engine is taken from the very connection that runs the statement, as the SQL of
            // one is not valid on the other.
            JoinedRead q(db, statistikSql(from.has_value(), to.has_value(), bisAufBeginn, db.engine()));
            q.bind(benutzerId);
            q.bindIfPresent(m_ownerId);
            q.bindIfPresent(from);
            q.bindIfPresent(to);
            return q.rows(keys);
        },
        [] { return QList<RowMap>(); });
}

// ---------------------------------------------------------------------------------------------
// Calendar and collisions

QList<RowMap> DiensteDao::getDiensteFuerKalender(qint64 benutzerId)
{
    // Sorted by start, with the key as second criterion, so services that begin at the same moment
    // keep the same order from one call to the next on both engines.
    return dbGuard(
        [&] {
            static const QStringList keys{QStringLiteral("dienste_id"), QStringLiteral("datum_von"),
                                          QStringLiteral("datum_bis"),  QStringLiteral("km"),
                                          QStringLiteral("bemerkung"),  QStringLiteral("GemeindeName"),
                                          QStringLiteral("strasse"),    QStringLiteral("ort"),
                                          QStringLiteral("Dienstart"),  QStringLiteral("gruppe")};
            static const QString select =
                QStringLiteral(
                    "SELECT d.dienste_id, d.datum_von, d.datum_bis, d.km, d.bemerkung, g.name, g.strasse, "
                    "g.ort, e.\"artDesDienstes\", e.gruppe") +
                kJoin + QStringLiteral(" WHERE d.benutzer_id = ?");
            JoinedRead q(m_db.connection(), select + ownerCondition(QStringLiteral("d.owner_id")) +
                                                QStringLiteral(" ORDER BY d.datum_von ASC, d.dienste_id ASC"));
            q.bind(benutzerId);
            q.bindIfPresent(m_ownerId);
            return q.rows(keys);
        },
        [] { return QList<RowMap>(); });
}

// Returns the services that start in the half-open period from von up to but not including bis.
// Adjoining periods therefore never share a service: with 0 to 100 and 100 to 200, a start at 100
// belongs to the second alone. A service that began before von and reaches into the period is not
// returned.
QList<RowMap> DiensteDao::getDiensteImZeitraum(qint64 benutzerId, qint64 von, qint64 bis)
{
    return dbGuard(
        [&] {
            // The period stands before the owner condition here, so von and bis are bound before
            // the owner, unlike in the export queries.
            static const QString select = anzeigeSelect() + QStringLiteral(" AND d.datum_von >= ? AND d.datum_von < ?");
            JoinedRead q(m_db.connection(), select + ownerCondition(QStringLiteral("d.owner_id")) +
                                                QStringLiteral(" ORDER BY d.datum_von ASC, d.dienste_id ASC"));
            q.bind(benutzerId);
            q.bind(von);
            q.bind(bis);
            q.bindIfPresent(m_ownerId);
            return q.rows(anzeigeKeys());
        },
        [] { return QList<RowMap>(); });
}

// Finds the bookings that clash with a planned service, by overlapping in time or by having the
// same start, employer and pay entry. With a plan from 10 to 12, a booking from 11 to 13 clashes
// (11 < 12 and 13 > 10), while one from 12 to 13 only adjoins it (12 < 12 fails). Two services at
// 10 without an end do not overlap by this test, so only the second condition finds such a
// duplicate.
QList<RowMap> DiensteDao::getUeberschneidungen(qint64 benutzerId, qint64 von, std::optional<qint64> bis,
                                               qint64 gemeindeId, qint64 entgeltId, std::optional<qint64> ohneId)
{
    return dbGuard(
        [&] {
            // gemeinde_id and entgelt_id come from the service itself and remain filled when the
            // employer or pay entry is gone; GemeindeName, Dienstart and gruppe are NULL then, and
            // callers have to cope with that.
            static const QStringList keys{QStringLiteral("dienste_id"), QStringLiteral("datum_von"),
                                          QStringLiteral("datum_bis"),  QStringLiteral("gemeinde_id"),
                                          QStringLiteral("entgelt_id"), QStringLiteral("GemeindeName"),
                                          QStringLiteral("Dienstart"),  QStringLiteral("gruppe")};
            // A booking whose employer or pay entry was deleted still occupies the musician's time:
            // outer joins keep it.
            QString sql = QStringLiteral(
                "SELECT d.dienste_id, d.datum_von, d.datum_bis, d.gemeinde_id, d.entgelt_id, g.name, "
                "e.\"artDesDienstes\", e.gruppe FROM dienste_table d"
                " LEFT JOIN gemeinde_table g ON g.gemeinde_id = d.gemeinde_id"
                " LEFT JOIN entgelt_tabelle_table e ON e.entgelt_id = d.entgelt_id"
                " WHERE d.benutzer_id = ? AND d.datum_von IS NOT NULL"
                " AND ((d.datum_von < ? AND COALESCE(d.datum_bis, d.datum_von) > ?)"
                " OR (d.datum_von = ? AND d.gemeinde_id = ? AND d.entgelt_id = ?))");
            sql += ownerCondition(QStringLiteral("d.owner_id"));
            // Leaves out one service by its key, as is needed when a stored service is checked
            // again: it would otherwise be reported as clashing with itself.
            if (ohneId)
                sql += QStringLiteral(" AND d.dienste_id <> ?");
            sql += QStringLiteral(" ORDER BY d.datum_von ASC, d.dienste_id ASC");
            JoinedRead q(m_db.connection(), sql);
            q.bind(benutzerId);
            // A plan without an end counts as a single moment, so its end is its start. At 11 it
            // still clashes with a booking from 10 to 12, as 10 < 11 and 12 > 11. Then von is
            // bound twice, first for the overlap test and then for the equal start.
            q.bind(bis.value_or(von));
            q.bind(von);
            q.bind(von);
            q.bind(gemeindeId);
            q.bind(entgeltId);
            q.bindIfPresent(m_ownerId);
            q.bindIfPresent(ohneId);
            return q.rows(keys);
        },
        [] { return QList<RowMap>(); });
}
