// The service list with 20,000 services of one musician: loading the display rows, preparing them
// for search and sort, a search keystroke, the year and month filter and each sort, beside a bare
// sqlite3 loop over the very same SQL (captured from the data-access object with sqlite3_trace_v2)
// reading the same columns into plain values. Then the real screen: opening it, a keystroke through
// its model, and a sort that keeps the ticks.
//
// Goals: loading and preparing within 2x of the bare loop; a keystroke under 16 ms (one frame).

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>
#include <QApplication>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "alle_dienste_list.h"
#include "app/navigator.h"
#include "database/app_database.h"
#include "database/daos/dienste_dao.h"
#include "database/sql/sqlite_connection.h"
#include "platform/core/platform.h"
#include "providers/registry.h"
#include "screens/dienste/alle_dienste_model.h"
#include "screens/dienste/dienste_list_view.h"
#include "services/dienste/dienste_liste_filter.h"
#include "widgets/snack_bar_host.h"

namespace {

// Rows of kMusician. fillStore adds 2,000 more for a second musician, and main stops if the query
// returns anything but exactly this many.
constexpr int kServices = 20000;
constexpr int kRepetitions = 7;
constexpr qint64 kMusician = 1;

// The services point to employers 1 to 7 and pay entries 1 to 10, so this expects an empty store
// in which inserted rows get ids counting up from 1. One transaction around the inserts spares a
// disk commit per row.
void fillStore(SQLite::Database &db)
{
    SQLite::Transaction transaction(db);
    db.exec(
        "INSERT INTO benutzer_table (vorname, nachname, name) VALUES ('Anna', 'Kühn', 'Anna Kühn-Orgel'), "
        "('Bernd', 'Ohm', 'Bernd Ohm')");
    // The names mix upper case, lower case and an umlaut at the start, so comparing bytes isn't
    // enough for search and sort. The typed word "orgelbau" finds "ORGELBAU-Verein" only when case
    // is ignored.
    const char *employers[] = {"St. Marien",           "ORGELBAU-Verein",   "Zell", "auerbach", "Ökumenisches Zentrum",
                               "Dorfkirche Quellfurt", "Stift Schaffhausen"};
    for (const char *name : employers) {
        SQLite::Statement q(db, "INSERT INTO gemeinde_table (name, km) VALUES (?, '7')");
        q.bind(1, name);
        q.exec();
    }
    const char *groups[] = {"A", "B", "C", "D", "I", "V"};
    const char *kinds[] = {
        "Hauptgottesdienst", "Orgelvorspiel", "Trauung",        "Beerdigung",         "Chorprobe 90 Min.", "Taufe",
        "Konzert",           "Andacht",       "Vokalchorprobe", "Predigtgottesdienst"};
    for (int i = 0; i < 10; ++i) {
        SQLite::Statement q(db,
                            "INSERT INTO entgelt_tabelle_table (gruppe, artDesDienstes, stundenFaktor) "
                            "VALUES (?, ?, 2.0)");
        q.bind(1, groups[i % 6]);
        q.bind(2, kinds[i]);
        q.exec();
    }
    SQLite::Statement q(db,
                        "INSERT INTO dienste_table (benutzer_id, gemeinde_id, entgelt_id, datum_von, datum_bis, "
                        "stundenGenau, km) VALUES (?, ?, ?, ?, ?, ?, '7')");
    const qint64 start = QDateTime(QDate(2012, 1, 1), QTime(10, 0)).toMSecsSinceEpoch();
    // A service starts every four hours, so the 20,000 of musician 1 cover about nine years from
    // January 2012 and include March 2020, the month main filters by. The 2,000 rows of the second
    // musician follow them in time.
    for (int i = 0; i < kServices + 2000; ++i) {
        // The cast makes the product 64-bit. In int, i = 150 would already overflow: 150 *
        // 14,400,000 ms is 2,160,000,000.
        const qint64 von = start + qint64(i) * 4 * 3'600'000;
        q.bind(1, static_cast<int64_t>(i < kServices ? kMusician : 2));
        q.bind(2, static_cast<int64_t>(i % 7 + 1));
        q.bind(3, static_cast<int64_t>(i % 10 + 1));
        q.bind(4, static_cast<int64_t>(von));
        q.bind(5, static_cast<int64_t>(von + 5'400'000));
        q.bind(6, static_cast<int64_t>(5'400'000));
        q.exec();
        q.reset();
    }
    transaction.commit();
}

// Runs the call once with a trace callback installed and returns the text of the statement it
// executed. Anything but exactly one statement ends the program, since the bare loop could then
// not stand for the whole call.
std::string capturedSql(sqlite3 *handle, const std::function<void()> &daoCall)
{
    std::vector<std::string> statements;
    const auto onTrace = [](unsigned, void *context, void *statement, void *) -> int {
        // sqlite3_sql gives the text with its placeholders, not the bound values, so bareLoop can
        // prepare it again and bind for itself.
        static_cast<std::vector<std::string> *>(context)->emplace_back(
            sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
        return 0;
    };
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, onTrace, &statements);
    daoCall();
    // The callback holds a pointer to the local vector, so tracing has to end before this function
    // returns. This also keeps it out of the timed runs.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    if (statements.size() != 1) {
        std::fprintf(stderr, "expected one statement, saw %zu\n", statements.size());
        std::exit(1);
    }
    return statements.front();
}

// The same columns as the display row, read into plain values.
struct BareRow
{
    int64_t benutzer = 0, dienst = 0, entgelt = 0;
    std::optional<int64_t> von, bis;
    std::string nutzer, gemeinde, gruppe;
    std::optional<std::string> dienstart;
};

// Prepares, steps and finalizes on every call, so compiling the SQL is part of the bare time. It
// binds parameter 1 alone; main compares the row count it returns with that of the data-access
// object.
size_t bareLoop(sqlite3 *handle, const std::string &sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(handle));
        std::exit(1);
    }
    sqlite3_bind_int64(s, 1, kMusician);
    // The text is fetched before its length, because the first call may convert the value and the
    // length must be that of the result. SQL NULL arrives as a null pointer.
    const auto text = [s](int c) {
        const unsigned char *t = sqlite3_column_text(s, c);
        return t ? std::optional<std::string>(
                       std::string(reinterpret_cast<const char *>(t), sqlite3_column_bytes(s, c)))
                 : std::nullopt;
    };
    // sqlite3_column_int64 returns 0 for NULL, which would read as a real time in 1970, so the
    // type is asked first.
    const auto integer = [s](int c) {
        return sqlite3_column_type(s, c) == SQLITE_NULL ? std::optional<int64_t>() : sqlite3_column_int64(s, c);
    };
    std::vector<BareRow> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        BareRow r;
        r.benutzer = sqlite3_column_int64(s, 0);
        r.dienst = sqlite3_column_int64(s, 1);
        r.von = integer(2);
        r.bis = integer(3);
        r.nutzer = text(4).value_or(std::string());
        r.gemeinde = text(5).value_or(std::string());
        r.entgelt = sqlite3_column_int64(s, 6);
        r.dienstart = text(7);
        r.gruppe = text(8).value_or(std::string());
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(s);
    return rows.size();
}

// The minimum drops runs slowed by cold caches or other work. With no repetitions the result would
// be the largest double, so callers must ask for at least one.
double bestMs(const std::function<void()> &work, int repetitions = kRepetitions)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Every keystroke of typing the text (each the best of three tries); the slowest one counts.
double slowestKeystrokeMs(const QString &typed, const std::function<void(const QString &)> &search)
{
    double slowest = 0;
    // "orgelbau" gives eight prefixes, from "o" to the full word, with three runs each. An empty
    // text gives 0.
    for (qsizetype n = 1; n <= typed.size(); ++n) {
        const QString prefix = typed.left(n);
        slowest = std::max(slowest, bestMs([&] { search(prefix); }, 3));
    }
    return slowest;
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to be set before the first date conversion: the services are placed by local time and
    // then filtered by year and month, so another zone could move rows across a month's end.
    qputenv("TZ", "Europe/Berlin");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    AppDatabase database(dir.filePath(QStringLiteral("bench.db")));
    fillStore(static_cast<Sql::SqliteConnection &>(database.connection()).database());
    DiensteDao dao(database);
    sqlite3 *handle = static_cast<Sql::SqliteConnection &>(database.connection()).database().getHandle();
    const std::string sql = capturedSql(handle, [&dao] { dao.getDiensteAnzeige(kMusician); });

    QList<RowMap> rows;
    size_t bareRows = 0;
    const double loadMs = bestMs([&] { rows = dao.getDiensteAnzeige(kMusician); });
    const double bareMs = bestMs([&] { bareRows = bareLoop(handle, sql); });
    // Equal counts show that both sides read the same number of rows; the fixed 20,000 shows that
    // those of the second musician were left out.
    if (size_t(rows.size()) != bareRows || rows.size() != kServices) {
        std::fprintf(stderr, "data-access object and bare loop disagree\n");
        return 1;
    }
    DiensteListeFilter filter;
    const double prepareMs = bestMs([&] { filter.setRows(rows); });
    // Adding up the hits uses the results of the filter calls, and the sum decides the exit code.
    size_t found = 0;
    const double keystrokeMs = slowestKeystrokeMs(QStringLiteral("orgelbau"), [&](const QString &q) {
        found += size_t(filter.filter(q, std::nullopt, std::nullopt).size());
    });
    const double yearMs = bestMs([&] { found += size_t(filter.filter(QString(), 2020, 3).size()); });
    double sortMs = 0;
    for (const auto key : {DiensteListeFilter::SortKey::GemeindeName, DiensteListeFilter::SortKey::Dienstart,
                           DiensteListeFilter::SortKey::Gruppe, DiensteListeFilter::SortKey::DatumVon})
        sortMs = std::max(sortMs, bestMs([&] { filter.setSort(key, true); }));

    // The screen itself, over the same store.
    Platform platform;
    Registry registry(platform, &database);
    registry.aktuellerBenutzerProvider().update(kMusician);
    QWidget window;
    window.resize(1280, 800);
    QStackedWidget *stack = new QStackedWidget(&window);
    stack->resize(1280, 800);
    SnackBarHost snackBar(&window);
    Navigator navigator(stack);
    AlleDiensteList *list = nullptr;
    // Each run deletes the list of the run before; the first deletes a null pointer, which does
    // nothing. The last list stays alive and serves the measurements below.
    const double openMs = bestMs(
        [&] {
            delete list;
            list = new AlleDiensteList(ScreenContext{registry, navigator, snackBar}, stack);
        },
        3);
    // Showing the window and handling pending events here keeps the first layout and paint out of
    // the keystroke times.
    stack->addWidget(list);
    window.show();
    QCoreApplication::processEvents();
    // The event loop doesn't run between the calls, so repaints that are merely posted aren't part
    // of the time.
    const double screenKeystrokeMs =
        slowestKeystrokeMs(QStringLiteral("orgelbau"), [&](const QString &q) { list->runFilter(q); });
    // The last keystroke left the list narrowed to "orgelbau". Clearing the filter first lets the
    // tick-all cover the 20,000 rows that ticksKept expects.
    list->runFilter(QString());
    list->toggleAlleAuswaehlen();
    // Two keys alternate, so each call changes the sort key; halving gives the mean time of one
    // sort.
    const double screenSortMs = bestMs(
                                    [&] {
                                        list->chooseSortKey(DiensteListeFilter::SortKey::GemeindeName);
                                        list->chooseSortKey(DiensteListeFilter::SortKey::Gruppe);
                                    },
                                    3) /
                                2;
    const bool ticksKept = list->selectedIds().size() == kServices;

    const double loadPrepareRatio = (loadMs + prepareMs) / bareMs;
    std::printf("%d services of one musician (of %d); best of %d runs, slowest of the keystrokes of \"orgelbau\"\n\n",
                kServices, kServices + 2000, kRepetitions);
    std::printf("%-44s %10s\n", "step", "ms");
    std::printf("%-44s %10.2f\n", "bare sqlite3 loop, same SQL", bareMs);
    std::printf("%-44s %10.2f\n", "load (getDiensteAnzeige)", loadMs);
    std::printf("%-44s %10.2f\n", "prepare (lower case, German order, year)", prepareMs);
    std::printf("%-44s %10.2f\n", "keystroke: search, filter", keystrokeMs);
    std::printf("%-44s %10.2f\n", "year and month filter", yearMs);
    std::printf("%-44s %10.2f\n", "sort, slowest key", sortMs);
    std::printf("%-44s %10.2f\n", "screen: open (load, prepare, model)", openMs);
    std::printf("%-44s %10.2f\n", "screen: keystroke through the model", screenKeystrokeMs);
    std::printf("%-44s %10.2f\n", "screen: sort keeping 20,000 ticks", screenSortMs);
    std::printf("\nratio load / bare loop:             %5.2f\n", loadMs / bareMs);
    std::printf("ratio (load + prepare) / bare loop: %5.2f  (goal within 2)\n", loadPrepareRatio);
    std::printf("keystroke %s 16 ms, on screen %s 16 ms; ticks kept by the sort: %s\n",
                keystrokeMs < 16 ? "under" : "OVER", screenKeystrokeMs < 16 ? "under" : "OVER",
                ticksKept ? "yes" : "NO");
    // The list was given the registry, the navigator and the snack bar. Left to its parent, it
    // would be destroyed with the window, after the navigator and the snack bar, which are
    // declared later and so go first.
    delete list;
    // Finding nothing at all fails the run; a missed time goal is printed but doesn't change the
    // exit code.
    return found > 0 ? 0 : 1;
}
