// Compares the service queries of DiensteDao with a bare sqlite3 loop over the very same SQL.
//
// A store of 50,000 services (3 musicians, 10 employers, 12 pay-table entries, 2020 to 2025) is built
// in a temporary folder. Each operation runs several times through the data-access object and through
// sqlite3_prepare_v2 / sqlite3_step reading the same columns into plain values; the best time of each
// is reported. The bare loop takes its SQL text from the statements the data-access object actually
// prepared (captured with sqlite3_trace_v2), so both sides run identical statements.

#include <libpq-fe.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench_timing.h"
#include "sql_capture.h"
#include "database/app_database.h"
#include "database/daos/dienste_dao.h"
#include "database/sql/pg_connection.h"
#include "database/sql/sql_statement.h"
#include "database/sql/sql_transaction.h"
#include "database/sql/sqlite_connection.h"
#include "support/pg_test_server.h"

namespace {

constexpr int kServices = 50000;
constexpr int kMusicians = 3;
constexpr int kEmployers = 10;
constexpr int kPayEntries = 12;
// Written into each seeded row and bound in each query of the bare loops, so both sides filter by
// the same owner. It is separate from the musician's id: main asks for musician 1.
constexpr qint64 kOwner = 2;
int g_repetitions = 15;  // bench_dienste [repetitions]

// Written through the program's own SQL layer, so that the file and the server hold the same rows.
void fillStore(Sql::Connection &db)
{
    Sql::Transaction transaction(db);
    {
        Sql::Statement q(db,
                         "INSERT INTO benutzer_table (vorname, nachname, name, ort, strasse, owner_id) "
                         "VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= kMusicians; ++i) {
            q.bind(1, "Vorname " + std::to_string(i));
            q.bind(2, "Nachname " + std::to_string(i));
            q.bind(3, "Musiker " + std::to_string(i));
            q.bind(4, "12345 Quellfurt");
            q.bind(5, "Kirchstraße " + std::to_string(i));
            q.bind(6, kOwner);
            q.exec();
            q.reset();
        }
    }
    {
        Sql::Statement q(db, "INSERT INTO gemeinde_table (name, km, owner_id) VALUES (?, ?, ?)");
        for (int i = 1; i <= kEmployers; ++i) {
            q.bind(1, "St. Jürgen " + std::to_string(i));
            q.bind(2, std::to_string(3 * i));
            q.bind(3, kOwner);
            q.exec();
            q.reset();
        }
    }
    {
        // The mixed-case names are quoted because PostgreSQL folds unquoted ones to lower case;
        // SQLite takes the same quotes, so one text serves both stores.
        Sql::Statement q(db,
                         "INSERT INTO entgelt_tabelle_table (gruppe, \"artDesDienstes\", \"stundenFaktor\", owner_id) "
                         "VALUES (?, ?, ?, ?)");
        const char *groups[] = {"A", "B", "C", "D"};
        for (int i = 1; i <= kPayEntries; ++i) {
            q.bind(1, groups[i % 4]);
            q.bind(2, "Gottesdienst Art " + std::to_string(i));
            // Gives factors from 1.0 to 3.0: entry 4 gets 3.0 and entry 5 starts again at 1.0.
            q.bind(3, 1.0 + 0.5 * (i % 5));
            q.bind(4, kOwner);
            q.exec();
            q.reset();
        }
    }
    {
        Sql::Statement q(db,
                         "INSERT INTO dienste_table (benutzer_id, gemeinde_id, entgelt_id, datum_von, datum_bis, "
                         "\"stundenGenau\", km, bemerkung, owner_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const qint64 start2020 = QDateTime(QDate(2020, 1, 1), QTime(10, 0)).toMSecsSinceEpoch();
        // 50,000 steps of 63 minutes are 2,187.5 days, just short of the 2,192 days from 2020 to
        // 2025. The last service falls on 27 December 2025, and main insists on 2025 as the last
        // year. A noticeably larger step or count would run into 2026.
        const qint64 step = 63LL * 60 * 1000;  // 50,000 services spread over six years
        for (int i = 0; i < kServices; ++i) {
            const qint64 von = start2020 + i * step;
            // Runs through 60, 90, 120 and 150 minutes, in milliseconds: i = 3 gives 9,000,000.
            const qint64 dauer = (60 + (i % 4) * 30) * 60 * 1000LL;
            // The ids assume fresh tables that count from 1. Dividing by kMusicians moves on to
            // the next employer after all three musicians had a service there: i = 31 is musician
            // 2, employer 1, pay entry 8. As 12 is a multiple of 3, a musician meets just four of
            // the pay entries, musician 1 the entries 1, 4, 7 and 10.
            q.bind(1, qint64(i % kMusicians + 1));
            q.bind(2, qint64((i / kMusicians) % kEmployers + 1));
            q.bind(3, qint64(i % kPayEntries + 1));
            q.bind(4, von);
            q.bind(5, von + dauer);
            q.bind(6, dauer);
            q.bind(7, std::to_string(i % 40));
            if (i % 5 == 0)
                q.bind(8, "Vertretung für Kantor " + std::to_string(i % 7));
            else
                q.bind(8);
            q.bind(9, kOwner);
            q.exec();
            q.reset();
        }
    }
    transaction.commit();
}

// Plain values of a bare read.
std::optional<int64_t> optInt(sqlite3_stmt *s, int c)
{
    // Without this test sqlite3_column_int64 would turn NULL into 0, a valid time stamp.
    if (sqlite3_column_type(s, c) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(s, c);
}

// Reads the text first and its byte length second, since the first call may convert the stored
// value. The text is copied because SQLite's pointer doesn't outlast the next step.
std::optional<std::string> optText(sqlite3_stmt *s, int c)
{
    const unsigned char *text = sqlite3_column_text(s, c);
    if (!text)
        return std::nullopt;
    return std::string(reinterpret_cast<const char *>(text), sqlite3_column_bytes(s, c));
}

// The fields stand in the order of the selected columns 0 to 8 and are filled by position, both in
// the sqlite3 loop and in the libpq loop, so a new order means changing both. The three ids have
// no NULL state, and pgAnzeige relies on them being present.
struct AnzeigeRow
{
    int64_t benutzerId;
    int64_t diensteId;
    std::optional<int64_t> datumVon, datumBis;
    std::optional<std::string> nutzerName, gemeindeName;
    int64_t entgeltId;
    std::optional<std::string> dienstart, gruppe;
};

struct GemeindeExportRow
{
    std::optional<std::string> dienstart, gruppe;
    std::optional<double> stundenFaktor;
    std::optional<int64_t> datumVon, datumBis;
    std::optional<std::string> km;
};

// Ends the program on SQL that doesn't compile. The caller owns the returned statement and must
// finalize it.
sqlite3_stmt *prepare(sqlite3 *handle, const std::string &sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(handle));
        std::exit(1);
    }
    return s;
}

// Collects the rows in a vector although just the count is returned, so the bare time includes
// building the values. Parameter 1 is the musician and 2 the owner, following the captured SQL.
size_t bareAnzeige(sqlite3 *handle, const std::string &sql, int64_t benutzerId)
{
    sqlite3_stmt *s = prepare(handle, sql);
    sqlite3_bind_int64(s, 1, benutzerId);
    sqlite3_bind_int64(s, 2, kOwner);
    std::vector<AnzeigeRow> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        rows.push_back(AnzeigeRow{sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), optInt(s, 2), optInt(s, 3),
                                  optText(s, 4), optText(s, 5), sqlite3_column_int64(s, 6), optText(s, 7),
                                  optText(s, 8)});
    }
    sqlite3_finalize(s);
    return rows.size();
}

// The bind order follows the placeholders of the SQL: musician, employer, owner, start, end. The
// data-access method takes start, musician, end, employer, so the two can't be matched up by
// position.
size_t bareGemeindeExport(sqlite3 *handle, const std::string &sql, int64_t benutzerId, int64_t gemeindeId, int64_t from,
                          int64_t to)
{
    sqlite3_stmt *s = prepare(handle, sql);
    sqlite3_bind_int64(s, 1, benutzerId);
    sqlite3_bind_int64(s, 2, gemeindeId);
    sqlite3_bind_int64(s, 3, kOwner);
    sqlite3_bind_int64(s, 4, from);
    sqlite3_bind_int64(s, 5, to);
    std::vector<GemeindeExportRow> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        GemeindeExportRow row{optText(s, 0), optText(s, 1), std::nullopt, optInt(s, 3), optInt(s, 4), optText(s, 5)};
        if (sqlite3_column_type(s, 2) != SQLITE_NULL)
            row.stundenFaktor = sqlite3_column_double(s, 2);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    return rows.size();
}

// Returns 1 only when a row came back with both its values set; main takes a 0 as a failure.
size_t bareYearRange(sqlite3 *handle, const std::string &sql)
{
    sqlite3_stmt *s = prepare(handle, sql);
    sqlite3_bind_int64(s, 1, kOwner);
    std::optional<int64_t> minVon, maxVon;
    if (sqlite3_step(s) == SQLITE_ROW) {
        minVon = optInt(s, 0);
        maxVon = optInt(s, 1);
    }
    sqlite3_finalize(s);
    return minVon && maxVon ? 1 : 0;
}

// The same reads as a bare libpq loop: each text prepared once per connection, as the program's
// layer does, values sent and read as text and turned into the same plain values as above.
class BarePg
{
public:
    // Opens a connection of its own, apart from the program's layer, and ends the program if it
    // can't. The UTF-8 bytes are held in a local because PQconnectdb gets a bare pointer into
    // them.
    explicit BarePg(const QString &description)
    {
        const QByteArray d = description.toUtf8();
        m_conn = PQconnectdb(d.constData());
        if (PQstatus(m_conn) != CONNECTION_OK) {
            std::fprintf(stderr, "bare libpq: %s\n", PQerrorMessage(m_conn));
            std::exit(1);
        }
    }
    ~BarePg() { PQfinish(m_conn); }

    // Prepares a text on its first use and reuses the statement later, so repeated runs time
    // execution alone. The caller owns the result and must PQclear it. Values are plain strings,
    // so a NULL can't be passed.
    PGresult *run(const std::string &sql, const std::vector<std::string> &values)
    {
        auto found = m_names.find(sql);
        if (found == m_names.end()) {
            // Entries are added but not removed, so the map's size gives a new name each time:
            // bare0, bare1, bare2.
            const std::string name = "bare" + std::to_string(m_names.size());
            PGresult *r = PQprepare(m_conn, name.c_str(), sql.c_str(), int(values.size()), nullptr);
            check(r);
            PQclear(r);
            found = m_names.emplace(sql, name).first;
        }
        std::vector<const char *> pointers;
        for (const std::string &v : values)
            pointers.push_back(v.c_str());
        // Null lengths and formats mean text parameters ending in a zero byte; the final 0 asks
        // for results as text, which pgInt and pgText expect.
        PGresult *r =
            PQexecPrepared(m_conn, found->second.c_str(), int(values.size()), pointers.data(), nullptr, nullptr, 0);
        check(r);
        return r;
    }

private:
    // A prepare reports PGRES_COMMAND_OK and a query with rows PGRES_TUPLES_OK. Any other status,
    // including the fatal error libpq reports for a null result, ends the program.
    void check(PGresult *r)
    {
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "bare libpq: %s\n", PQresultErrorMessage(r));
            std::exit(1);
        }
    }

    PGconn *m_conn;
    // Maps SQL text to statement name. Prepared statements belong to one connection, so the map
    // lives beside it.
    std::map<std::string, std::string> m_names;
};

// PQgetvalue gives an empty string for NULL, which strtoll would read as 0, hence the separate
// null test.
std::optional<int64_t> pgInt(PGresult *r, int row, int c)
{
    if (PQgetisnull(r, row, c))
        return std::nullopt;
    return std::strtoll(PQgetvalue(r, row, c), nullptr, 10);
}

std::optional<std::string> pgText(PGresult *r, int row, int c)
{
    if (PQgetisnull(r, row, c))
        return std::nullopt;
    return std::string(PQgetvalue(r, row, c), size_t(PQgetlength(r, row, c)));
}

// Does the work of bareAnzeige over libpq. The whole result is in memory once run returns, so the
// loop copies out of it and frees it at the end.
size_t pgAnzeige(BarePg &pg, const std::string &sql, int64_t benutzerId)
{
    PGresult *r = pg.run(sql, {std::to_string(benutzerId), std::to_string(kOwner)});
    std::vector<AnzeigeRow> rows;
    for (int i = 0, n = PQntuples(r); i < n; ++i)
        rows.push_back(AnzeigeRow{*pgInt(r, i, 0), *pgInt(r, i, 1), pgInt(r, i, 2), pgInt(r, i, 3), pgText(r, i, 4),
                                  pgText(r, i, 5), *pgInt(r, i, 6), pgText(r, i, 7), pgText(r, i, 8)});
    PQclear(r);
    return rows.size();
}

// The five values go in the same order as the binds of bareGemeindeExport, since both run the same
// query text.
size_t pgGemeindeExport(BarePg &pg, const std::string &sql, int64_t benutzerId, int64_t gemeindeId, int64_t from,
                        int64_t to)
{
    PGresult *r = pg.run(sql, {std::to_string(benutzerId), std::to_string(gemeindeId), std::to_string(kOwner),
                               std::to_string(from), std::to_string(to)});
    std::vector<GemeindeExportRow> rows;
    for (int i = 0, n = PQntuples(r); i < n; ++i) {
        GemeindeExportRow row{pgText(r, i, 0), pgText(r, i, 1), std::nullopt,
                              pgInt(r, i, 3),  pgInt(r, i, 4),  pgText(r, i, 5)};
        if (!PQgetisnull(r, i, 2))
            row.stundenFaktor = std::strtod(PQgetvalue(r, i, 2), nullptr);
        rows.push_back(std::move(row));
    }
    PQclear(r);
    return rows.size();
}

size_t pgYearRange(BarePg &pg, const std::string &sql)
{
    PGresult *r = pg.run(sql, {std::to_string(kOwner)});
    std::optional<int64_t> minVon, maxVon;
    if (PQntuples(r) > 0) {
        minVon = pgInt(r, 0, 0);
        maxVon = pgInt(r, 0, 1);
    }
    PQclear(r);
    return minVon && maxVon ? 1 : 0;
}

// PostgreSQL wants $1, $2 where SQLite takes ?, so the captured text goes through the program's
// own conversion. The placeholder count it reports isn't needed here.
std::string numbered(const std::string &sql)
{
    int count = 0;
    return Sql::PgConnection::numberedPlaceholders(QByteArray::fromStdString(sql), &count).toStdString();
}

using Timing = BenchTiming;

// Best wall and processor times of the data-access object and the bare loop. The two run in turn,
// so that both see the same load; the processor time shows the ratio without the waits that other
// work on a shared machine adds to the wall time.
std::pair<Timing, Timing> bestOf(const std::function<void()> &daoWork, const std::function<void()> &bareWork)
{
    const auto timeOnce = [](const std::function<void()> &work, Timing &best) { best.run(work); };
    Timing dao;
    Timing bare;
    for (int r = 0; r < g_repetitions; ++r) {
        timeOnce(daoWork, dao);
        timeOnce(bareWork, bare);
    }
    return {dao, bare};
}

}  // namespace

// First the file store: fill it, capture the SQL, compare, measure. Then the same rows on the
// server, where the SQL captured from SQLite is reused with numbered placeholders. A mismatch in
// either part returns 1 before a table is printed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and the lower bound turns this into one run.
    if (argc > 1)
        g_repetitions = std::max(1, std::atoi(argv[1]));
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    AppDatabase database(QDir(dir.path()).filePath(QStringLiteral("zuvuderireroz.db")));
    fillStore(database.connection());
    sqlite3 *handle = static_cast<Sql::SqliteConnection &>(database.connection()).handle();

    DiensteDao dao(database);
    // Needed before the captures, since the bare loops bind kOwner to a placeholder of the
    // captured SQL.
    dao.setOwnerId(kOwner);
    const qint64 benutzerId = 1;
    const qint64 gemeindeId = 1;
    const qint64 from = QDateTime(QDate(2023, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    // The last 999 ms of the year lie beyond this end, which makes no difference here: the seeded
    // services start on whole minutes.
    const qint64 to = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)).toMSecsSinceEpoch();

    const std::string anzeigeSql = capturedSql(handle, [&] { dao.getDiensteAnzeige(benutzerId); });
    const std::string exportSql =
        capturedSql(handle, [&] { dao.getDiensteFuerGemeindeExport(from, benutzerId, to, gemeindeId); });
    const std::string yearSql = capturedSql(handle, [&] { dao.getYearRange(); });

    // Both sides must see the same rows before their times mean anything.
    const qsizetype anzeigeRows = dao.getDiensteAnzeige(benutzerId).size();
    const qsizetype exportRows = dao.getDiensteFuerGemeindeExport(from, benutzerId, to, gemeindeId).size();
    const YearRange years = dao.getYearRange();
    // The two lists are compared by row count. The year range has to be exactly 2020 to 2025,
    // which also confirms that the seeding reached the planned years.
    if (static_cast<size_t>(anzeigeRows) != bareAnzeige(handle, anzeigeSql, benutzerId) ||
        static_cast<size_t>(exportRows) != bareGemeindeExport(handle, exportSql, benutzerId, gemeindeId, from, to) ||
        bareYearRange(handle, yearSql) != 1 || years.minYear != 2020 || years.maxYear != 2025) {
        std::fprintf(stderr, "data-access object and bare loop disagree\n");
        return 1;
    }

    struct Result
    {
        const char *operation;
        qsizetype rows;
        Timing dao;
        Timing bare;
    };
    const auto measure = [](const char *operation, qsizetype rows, const std::function<void()> &daoWork,
                            const std::function<void()> &bareWork) {
        const auto [dao, bare] = bestOf(daoWork, bareWork);
        return Result{operation, rows, dao, bare};
    };
    const std::vector<Result> results{
        measure(
            "getDiensteAnzeige", anzeigeRows, [&] { dao.getDiensteAnzeige(benutzerId); },
            [&] { bareAnzeige(handle, anzeigeSql, benutzerId); }),
        measure(
            "getDiensteFuerGemeindeExport", exportRows,
            [&] { dao.getDiensteFuerGemeindeExport(from, benutzerId, to, gemeindeId); },
            [&] { bareGemeindeExport(handle, exportSql, benutzerId, gemeindeId, from, to); }),
        measure(
            "getYearRange", 1, [&] { dao.getYearRange(); }, [&] { bareYearRange(handle, yearSql); }),
    };

    // The same store on a private PostgreSQL server over loopback, beside a bare libpq loop.
    AppDatabase pgDatabase(PgTestServer::shared().createSchema());
    fillStore(pgDatabase.connection());
    DiensteDao pgDao(pgDatabase);
    pgDao.setOwnerId(kOwner);
    // For a server store, filePath() has to hold a libpq connection text, as it goes straight to
    // PQconnectdb.
    BarePg bare(pgDatabase.filePath());
    const std::string pgAnzeigeSql = numbered(anzeigeSql);
    const std::string pgExportSql = numbered(exportSql);
    const std::string pgYearSql = numbered(yearSql);
    // The two data-access objects are compared by their full results, while the bare server loop
    // is checked by row count.
    if (pgDao.getDiensteAnzeige(benutzerId) != dao.getDiensteAnzeige(benutzerId) ||
        pgDao.getDiensteFuerGemeindeExport(from, benutzerId, to, gemeindeId) !=
            dao.getDiensteFuerGemeindeExport(from, benutzerId, to, gemeindeId) ||
        pgDao.getYearRange() != years ||
        static_cast<size_t>(anzeigeRows) != pgAnzeige(bare, pgAnzeigeSql, benutzerId) ||
        static_cast<size_t>(exportRows) != pgGemeindeExport(bare, pgExportSql, benutzerId, gemeindeId, from, to) ||
        pgYearRange(bare, pgYearSql) != 1) {
        std::fprintf(stderr, "the server and the file disagree\n");
        return 1;
    }
    const std::vector<Result> pgResults{
        measure(
            "getDiensteAnzeige", anzeigeRows, [&] { pgDao.getDiensteAnzeige(benutzerId); },
            [&] { pgAnzeige(bare, pgAnzeigeSql, benutzerId); }),
        measure(
            "getDiensteFuerGemeindeExport", exportRows,
            [&] { pgDao.getDiensteFuerGemeindeExport(from, benutzerId, to, gemeindeId); },
            [&] { pgGemeindeExport(bare, pgExportSql, benutzerId, gemeindeId, from, to); }),
        measure(
            "getYearRange", 1, [&] { pgDao.getYearRange(); }, [&] { pgYearRange(bare, pgYearSql); }),
    };

    std::printf("%d services, %d musicians, %d employers, %d pay entries; best of %d runs\n", kServices, kMusicians,
                kEmployers, kPayEntries, g_repetitions);
    bool withinGoal = true;
    const auto table = [&withinGoal](const char *title, const std::vector<Result> &rows, double goal) {
        std::printf("\n%s (goal: ratio within %.1f)\n", title, goal);
        std::printf("%-30s %8s %10s %10s %7s %10s\n", "operation", "rows", "DAO ms", "bare ms", "ratio", "cpu ratio");
        for (const Result &r : rows) {
            // A ratio of 1.25 would pass the 1.3 for SQLite but miss the 1.2 for PostgreSQL. One
            // miss in either table keeps withinGoal false. The ratio of processor times is printed
            // beside it and doesn't count.
            const double ratio = r.dao.wallMs / r.bare.wallMs;
            withinGoal = withinGoal && ratio <= goal;
            std::printf("%-30s %8lld %10.2f %10.2f %7.2f %10.2f\n", r.operation, static_cast<long long>(r.rows),
                        r.dao.wallMs, r.bare.wallMs, ratio, r.dao.cpuMs / r.bare.cpuMs);
        }
    };
    table("SQLite file, bare loop: sqlite3", results, 1.3);
    table("PostgreSQL over loopback, bare loop: libpq", pgResults, 1.2);
    std::printf("\n%s\n", withinGoal ? "every ratio within its goal" : "a ratio is above its goal");
    // A missed goal is reported in the text alone; the exit code stays 0.
    return 0;
}
