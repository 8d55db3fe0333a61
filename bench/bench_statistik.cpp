// The statistics of 20 years with 2,000 services each (one musician, three employers, a pay table
// of every group): the sums per month, employer, pay group, hour factor and kilometre text in one
// GROUP BY statement through the data-access object, beside a bare sqlite3 loop over the very same
// SQL (captured with sqlite3_trace_v2) reading the same columns into plain values. Then the whole
// calculation (the chosen range and the year before, valued as the list workbook values them) and
// the real screen: opening it and choosing another year, each until its tables and charts are filled.
//
// Goals: the data-access object within 1.5x of the bare loop; the screen filled within 100 ms.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/navigator.h"
#include "bench_timing.h"
#include "database/app_database.h"
#include "database/sql/sqlite_connection.h"
#include "database/daos/dienste_dao.h"
#include "platform/core/platform.h"
#include "providers/registry.h"
#include "screens/statistik/statistik_seite.h"
#include "services/statistik/statistik.h"
#include "sql_capture.h"
#include "widgets/export_auswahl.h"
#include "widgets/snack_bar_host.h"

namespace {

// Twenty years of 2,000 services make 40,000 rows, from 2005 through 2024. main() derives its
// query range, the chosen years and the expected total from these constants.
constexpr int kErstesJahr = 2005;
constexpr int kJahre = 20;
constexpr int kProJahr = 2000;
constexpr int kRepetitions = 15;

// Fills a fresh store. The services refer to musician 1, employers 1 to 3 and pay rows 1 to 16 by
// number, which fits only tables that were empty before, where SQLite counts the keys from 1.
void fillStore(SQLite::Database &db)
{
    // One transaction around all inserts; without it SQLite would commit after each of the 40,000
    // services.
    SQLite::Transaction transaction(db);
    db.exec(
        "INSERT INTO benutzer_table (vorname, nachname, name, stundenSatz) VALUES ('Anna', 'Berg', 'Anna Berg', 21.5)");
    for (const char *name : {"St. Marien", "Zum Guten Hirten", "Dorfkirche Hainau"}) {
        SQLite::Statement q(db, "INSERT INTO gemeinde_table (name) VALUES (?)");
        q.bind(1, name);
        q.exec();
    }
    const char *gruppen[] = {"A", "B", "C", "D", "I", "M", "U", "V"};
    // Eight groups over sixteen rows: each group occurs twice, with factors between 1.0 and 3.0.
    // Row 0 is group A with 1.0, row 8 is A again with 1.0 + 0.5 * 3 = 2.5, so a group spans more
    // than one factor.
    for (int i = 0; i < 16; ++i) {
        SQLite::Statement q(
            db, "INSERT INTO entgelt_tabelle_table (gruppe, artDesDienstes, stundenFaktor) VALUES (?, ?, ?)");
        q.bind(1, gruppen[i % 8]);
        q.bind(2, "Dienst " + std::to_string(i));
        q.bind(3, 1.0 + 0.5 * (i % 5));
        q.exec();
    }
    // Kilometres as text: empty, with a comma, with a point, and one that is no plain number.
    const char *kilometer[] = {"", "12", "12,5", "7", "25", "ca. 12", "3.5", "40"};
    SQLite::Statement q(db,
                        "INSERT INTO dienste_table (benutzer_id, gemeinde_id, entgelt_id, datum_von, datum_bis, "
                        "stundenGenau, km) VALUES (1, ?, ?, ?, ?, ?, ?)");
    for (int jahr = kErstesJahr; jahr < kErstesJahr + kJahre; ++jahr) {
        const qint64 beginn = QDateTime(QDate(jahr, 1, 1), QTime(8, 0)).toMSecsSinceEpoch();
        // 31,536,000,000 ms / 2,000 = 15,768,000 ms, a start every 4 h 22 min 48 s. The step
        // assumes 365 days: in such a year the last start falls at 03:37 on the next 1 January,
        // while in 2024, a leap year, it falls on 31 December and stays inside the range main()
        // asks for.
        const qint64 schritt = (365LL * 24 * 3600 * 1000) / kProJahr;
        for (int i = 0; i < kProJahr; ++i) {
            const qint64 von = beginn + i * schritt;
            const qint64 dauer = (60 + (i % 4) * 30) * 60 * 1000LL;
            q.bind(1, static_cast<int64_t>(i % 3 + 1));
            q.bind(2, static_cast<int64_t>(i % 16 + 1));
            q.bind(3, static_cast<int64_t>(von));
            q.bind(4, static_cast<int64_t>(von + dauer));
            q.bind(5, static_cast<int64_t>(dauer));
            q.bind(6, kilometer[i % 8]);
            q.exec();
            q.reset();
        }
    }
    transaction.commit();
}

// One grouped row in the order of the selected columns, 0 to 7. The hour factor and the kilometre
// text are optional, so that NULL stays distinct from 0.0 and from an empty text.
struct SummenZeile
{
    std::string monat;
    int64_t gemeindeId;
    std::string name;
    std::string gruppe;
    std::optional<double> faktor;
    std::optional<std::string> km;
    int64_t anzahl;
    double genau;
};

std::optional<std::string> optText(sqlite3_stmt *s, int c)
{
    // Text first, then the byte count: sqlite3_column_text may convert the value, and
    // sqlite3_column_bytes then gives the length of that UTF-8 form. The text is copied because
    // the pointer does not outlive the next step.
    const unsigned char *text = sqlite3_column_text(s, c);
    if (!text)
        return std::nullopt;
    return std::string(reinterpret_cast<const char *>(text), sqlite3_column_bytes(s, c));
}

// Runs the captured SQL straight on sqlite3 and returns the number of rows. The placeholders are
// bound as musician, start, end, so a statement with another order needs other binds here.
// Preparing and finalizing lie inside, so each timed run includes them.
size_t bare(sqlite3 *handle, const std::string &sql, int64_t from, int64_t to)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(handle));
        std::exit(1);
    }
    sqlite3_bind_int64(s, 1, 1);
    sqlite3_bind_int64(s, 2, from);
    sqlite3_bind_int64(s, 3, to);
    std::vector<SummenZeile> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        SummenZeile z{optText(s, 0).value_or(std::string()),
                      sqlite3_column_int64(s, 1),
                      optText(s, 2).value_or(std::string()),
                      optText(s, 3).value_or(std::string()),
                      std::nullopt,
                      optText(s, 5),
                      sqlite3_column_int64(s, 6),
                      sqlite3_column_double(s, 7)};
        // sqlite3_column_double gives 0.0 for NULL, so the type has to be asked first.
        if (sqlite3_column_type(s, 4) != SQLITE_NULL)
            z.faktor = sqlite3_column_double(s, 4);
        rows.push_back(std::move(z));
    }
    sqlite3_finalize(s);
    return rows.size();
}

}  // namespace

// Ends with 1 when the two ways of reading differ in their row count or the calculation misses
// services, so that no timings are printed for unequal work.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    AppDatabase database(QDir(dir.path()).filePath(QStringLiteral("zuvuderireroz.db")));
    fillStore(static_cast<Sql::SqliteConnection &>(database.connection()).database());
    sqlite3 *handle = static_cast<Sql::SqliteConnection &>(database.connection()).database().getHandle();
    DiensteDao dao(database);

    const qint64 from = QDateTime(QDate(kErstesJahr, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 to = QDateTime(QDate(kErstesJahr + kJahre - 1, 12, 31), QTime(23, 59, 59, 999)).toMSecsSinceEpoch();
    // The captured text still has its placeholders open, which is why bare() can prepare it again
    // and bind the same range itself.
    const std::string sql = capturedSql(handle, [&] { dao.getStatistikSummen(from, 1, to, true); });
    const QList<RowMap> rows = dao.getStatistikSummen(from, 1, to, true);
    // The number of rows is compared, not their contents.
    if (size_t(rows.size()) != bare(handle, sql, from, to)) {
        std::fprintf(stderr, "data-access object and bare loop disagree\n");
        return 1;
    }

    BenchTiming daoZeit, bareZeit, rechnung;
    for (int r = 0; r < kRepetitions; ++r) {
        daoZeit.run([&] { dao.getStatistikSummen(from, 1, to, true); });
        bareZeit.run([&] { bare(handle, sql, from, to); });
    }
    StatistikRechnung::Zeitraum zwanzig;
    zwanzig.ab = QDateTime::fromMSecsSinceEpoch(from);
    zwanzig.bis = QDateTime::fromMSecsSinceEpoch(to);
    zwanzig.bisAufBeginn = true;
    Statistik s;
    for (int r = 0; r < kRepetitions; ++r)
        rechnung.run([&] { s = StatistikRechnung::laden(dao, 1, 21.5, zwanzig); });
    if (s.summe.dienste != kJahre * kProJahr) {
        std::fprintf(stderr, "expected %d services, counted %d\n", kJahre * kProJahr, s.summe.dienste);
        return 1;
    }

    // The screen over the same store, in a window of 1280 x 800.
    Platform platform;
    Registry registry(platform, &database);
    registry.aktuellerBenutzerProvider().update(1);
    QWidget window;
    window.resize(1280, 800);
    auto *stack = new QStackedWidget(&window);
    stack->resize(1280, 800);
    SnackBarHost snackBar(&window);
    Navigator navigator(stack);
    window.show();
    QCoreApplication::processEvents();
    BenchTiming oeffnen, jahrWechsel;
    StatistikSeite *seite = nullptr;
    for (int r = 0; r < 5; ++r) {
        oeffnen.run([&] {
            // Deleting a null pointer does nothing in the first round; from the second on, the
            // time includes taking down the previous page.
            delete seite;
            seite = new StatistikSeite(ScreenContext{registry, navigator, snackBar}, stack);
            seite->loadData();
            seite->auswahl()->setJahr(kErstesJahr + kJahre - 1);
            // Delivers the waiting layout requests at once, so that the layout counts in the
            // measured time instead of being left to the event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        });
    }
    stack->addWidget(seite);
    stack->setCurrentWidget(seite);
    QCoreApplication::processEvents();
    for (int r = 0; r < kRepetitions; ++r) {
        jahrWechsel.run([&] {
            seite->auswahl()->setJahr(kErstesJahr + kJahre - 1 - (r % 2));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        });
    }

    const double ratio = daoZeit.wallMs / bareZeit.wallMs;
    std::printf("%d services of one musician over %d years; %lld grouped rows; best of %d runs\n\n", kJahre * kProJahr,
                kJahre, static_cast<long long>(rows.size()), kRepetitions);
    std::printf("%-52s %10s %10s\n", "step", "wall ms", "cpu ms");
    std::printf("%-52s %10.2f %10.2f\n", "bare sqlite3 loop, same SQL (20 years)", bareZeit.wallMs, bareZeit.cpuMs);
    std::printf("%-52s %10.2f %10.2f\n", "getStatistikSummen (20 years)", daoZeit.wallMs, daoZeit.cpuMs);
    std::printf("%-52s %10.2f %10.2f\n", "whole calculation, 20 years and the year before", rechnung.wallMs,
                rechnung.cpuMs);
    std::printf("%-52s %10.2f %10.2f\n", "screen: open and fill one year (charts, tables)", oeffnen.wallMs,
                oeffnen.cpuMs);
    std::printf("%-52s %10.2f %10.2f\n", "screen: choose another year", jahrWechsel.wallMs, jahrWechsel.cpuMs);
    // On a shared machine the processor times show the cost without the waits other work adds.
    std::printf("\nratio data-access object / bare loop: wall %.2f, cpu %.2f (goal within 1.5)\n", ratio,
                daoZeit.cpuMs / bareZeit.cpuMs);
    // The slower of the two steps stands for the screen. The wall and processor maxima are taken
    // separately and may come from different steps.
    const double langsamer = std::max(oeffnen.wallMs, jahrWechsel.wallMs);
    std::printf("screen filled in %.0f ms wall, %.0f ms cpu (goal within 100 ms)\n", langsamer,
                std::max(oeffnen.cpuMs, jahrWechsel.cpuMs));
    // The goals are printed, not enforced: a ratio above 1.5 still ends with 0.
    return 0;
}
