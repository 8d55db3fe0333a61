// The list workbook of 10,000 services at one employer, from the query's rows to the file's bytes,
// against a bare libxlsxwriter loop that writes the same cells, formats, merges and widths from
// values prepared beforehand and reads the file back. Also the export query for those services and
// a remuneration workbook filled for 50 employers (counting and filling).
//
// Usage: bench_excel_export [repetitions]

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "database/app_database.h"
#include "database/daos/dienste_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "database/sql/sqlite_connection.h"
#include "services/export/excel_export_workbook.h"
#include "services/export/excel_formate.h"
#include "services/export/excel_verguetung_service.h"

namespace {

// Services of the first employer. With 20 at each of the other 49 the table holds 10,980 rows, of
// which the export query must return just these.
constexpr int kServices = 10000;
constexpr int kEmployers = 50;
int g_repetitions = 7;

using Timing = BenchTiming;

void timeOnce(const std::function<void()> &work, Timing &best)
{
    best.run(work);
}

// One musician, 50 employers, the choir and service groups of the pay table; 10,000 services at the
// first employer and 20 at each of the others, over 2024.
void fillStore(SQLite::Database &db)
{
    SQLite::Transaction transaction(db);
    db.exec(
        "INSERT INTO benutzer_table (vorname, nachname, name, ort, strasse, stundenSatz) "
        "VALUES ('Anna', 'Berg', 'Anna Berg', '12345 Quellfurt', 'Kirchweg 3', 21.5)");
    {
        SQLite::Statement q(db, "INSERT INTO gemeinde_table (name, km, vereinbarung) VALUES (?, ?, ?)");
        for (int i = 1; i <= kEmployers; ++i) {
            q.bind(1, "Kirchengemeinde St. Jürgen " + std::to_string(i));
            // Distances are stored as text with a decimal comma, "1,5" for the first employer.
            q.bind(2, std::to_string(i) + ",5");
            q.bind(3, "Fahrtkosten pauschal");
            q.exec();
            q.reset();
        }
    }
    {
        SQLite::Statement q(
            db, "INSERT INTO entgelt_tabelle_table (gruppe, artDesDienstes, stundenFaktor) VALUES (?, ?, ?)");
        // In a fresh table this order fixes the ids 1 to 6, which add computes for the pay entry.
        const struct
        {
            const char *gruppe;
            const char *art;
            double faktor;
        } entries[] = {{"A", "Hauptgottesdienst mit Abendmahl", 3.0},
                       {"B", "Hauptgottesdienst ohne Abendmahl", 2.5},
                       {"C", "Predigtgottesdienst", 2.0},
                       {"D", "Taufe bis 30 Min.", 1.5},
                       {"I", "Instrumentalchorleitung mind. 90 Min.", 2.5},
                       {"V", "Vokalchorleitung mind. 60 Min.", 2.5}};
        for (const auto &e : entries) {
            q.bind(1, e.gruppe);
            q.bind(2, e.art);
            q.bind(3, e.faktor);
            q.exec();
            q.reset();
        }
    }
    SQLite::Statement q(db,
                        "INSERT INTO dienste_table (benutzer_id, gemeinde_id, entgelt_id, datum_von, datum_bis, "
                        "stundenGenau, km) VALUES (1, ?, ?, ?, ?, 3600000, ?)");
    const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).toMSecsSinceEpoch();
    // The index i fixes everything but the employer: start, pay entry and distance. Starts are 50
    // minutes apart, so i = 9,999 falls on 13 December and the services stay within 2024. The cast
    // keeps the product 64-bit; in int it would overflow from i = 716.
    const auto add = [&](int gemeinde, int i) {
        const qint64 von = start + static_cast<qint64>(i) * 3'000'000;
        q.bind(1, gemeinde);
        q.bind(2, 1 + i % 6);
        q.bind(3, static_cast<int64_t>(von));
        q.bind(4, static_cast<int64_t>(von + 3'600'000));
        // Every third distance is "12,5", which has to be converted before it can be written as a
        // number; the rest are whole numbers below 40.
        q.bind(5, i % 3 == 0 ? std::string("12,5") : std::to_string(i % 40));
        q.exec();
        q.reset();
    };
    for (int i = 0; i < kServices; ++i)
        add(1, i);
    for (int g = 2; g <= kEmployers; ++g) {
        // The factor 97 spreads the 20 services over about 64 days instead of packing them into
        // one. As 97 leaves 1 when divided by 6, the six pay entries still take turns.
        for (int i = 0; i < 20; ++i)
            add(g, i * 97);
    }
    transaction.commit();
}

// The same sheet as the list workbook, straight from prepared values.
struct BareRow
{
    lxw_datetime datum;
    std::string art;
    double faktor;
    std::string formel;
    double wert;
    // Chooses between the next two fields: km goes into the cell when true, kmText when false.
    bool kmIstZahl;
    double km;
    std::string kmText;
};

// The library writes to a path, so the workbook goes to the given folder, replacing that of the
// run before, and is read back to end with bytes as the measured build does. The header values are
// fixed here and must match kopf and blatt in main, or the two sides would write different cells.
QByteArray bareWorkbook(const std::vector<BareRow> &rows, const QString &folder)
{
    const std::string path = QDir(folder).filePath(QStringLiteral("bare.xlsx")).toStdString();
    lxw_workbook *wb = workbook_new(path.c_str());
    // Formats belong to the workbook and are freed by workbook_close. A null format in the calls
    // below means the default one.
    lxw_format *grau = workbook_add_format(wb);
    format_set_bg_color(grau, 0xC0C0C0);
    lxw_format *grauMitte = workbook_add_format(wb);
    format_set_bg_color(grauMitte, 0xC0C0C0);
    format_set_align(grauMitte, LXW_ALIGN_CENTER);
    lxw_format *stunden = workbook_add_format(wb);
    // Uses the constants of the program's own export, so that both files carry the same number
    // formats.
    format_set_num_format(stunden, ExcelFormate::kStunden);
    lxw_format *euro = workbook_add_format(wb);
    format_set_num_format(euro, ExcelFormate::kEuro);
    lxw_format *datum = workbook_add_format(wb);
    format_set_num_format(datum, ExcelFormate::kDatum);
    lxw_format *adresse = workbook_add_format(wb);
    // Without wrapping, the line breaks in the address would not show as separate lines.
    format_set_text_wrap(adresse);
    format_set_align(adresse, LXW_ALIGN_VERTICAL_TOP);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Kirchengemeinde St. Jürgen 1");
    worksheet_merge_range(ws, 0, 4, 0, 6, "Organistenabrechnung für:", grau);
    worksheet_write_string(ws, 1, 5, "Jahr:", grau);
    worksheet_write_number(ws, 1, 6, 2024, nullptr);
    worksheet_write_string(ws, 2, 5, "Monat:", grau);
    worksheet_write_string(ws, 3, 5, "Tarifgruppe:", grau);
    worksheet_write_string(ws, 3, 6, "ohne Prüfung", nullptr);
    worksheet_write_string(ws, 4, 0, "Kirchengemeinde St. Jürgen 1", nullptr);
    worksheet_write_string(ws, 4, 5, "Stundensatz:", grau);
    // Rows and columns count from 0, so this is cell G5, the hourly rate that the formula of each
    // service row multiplies by.
    worksheet_write_number(ws, 4, 6, 21.5, euro);
    worksheet_write_string(ws, 5, 5, "Kilometersatz:", grau);
    worksheet_write_string(ws, 7, 0, "Besondere Vereinbarungen:", nullptr);
    worksheet_write_string(ws, 8, 0, "Fahrtkosten pauschal", nullptr);
    const char *kopf[] = {"Datum", "Ort", "Art des Gottesdienstes", "Anmerkung", "Stunden", "Wert", "km", "Wert"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(ws, 10, c, kopf[c], nullptr);
    double summe = 0;
    // Index 11 is row 12 in the sheet, right below the headings in row 11. main numbers its
    // formulas from 12 to match.
    lxw_row_t r = 11;
    for (const BareRow &row : rows) {
        // The library takes a non-const pointer, while the rows are const here.
        lxw_datetime tag = row.datum;
        worksheet_write_datetime(ws, r, 0, &tag, datum);
        worksheet_write_string(ws, r, 2, row.art.c_str(), nullptr);
        worksheet_write_number(ws, r, 4, row.faktor, nullptr);
        // The result is stored beside the formula, so a reader that doesn't recalculate can still
        // show it.
        worksheet_write_formula_num(ws, r, 5, row.formel.c_str(), euro, row.wert);
        if (row.kmIstZahl)
            worksheet_write_number(ws, r, 6, row.km, nullptr);
        else
            worksheet_write_string(ws, r, 6, row.kmText.c_str(), nullptr);
        summe += row.faktor;
        ++r;
    }
    worksheet_write_string(ws, r, 3, "Summe:", grauMitte);
    // After the loop r is the index of the row below the last service, which equals that service's
    // row number counted from 1: with 10,000 rows r is 10,011 and the range is E12:E10011.
    const std::string sum = "=SUM(E12:E" + std::to_string(r) + ")";
    worksheet_write_formula_num(ws, r, 4, sum.c_str(), stunden, summe);
    worksheet_set_column(ws, 0, 0, 11.5, nullptr);
    worksheet_set_column(ws, 1, 1, 4.5, nullptr);
    worksheet_set_column(ws, 2, 2, 21.5, nullptr);
    worksheet_set_column(ws, 3, 3, 11.0, nullptr);
    worksheet_set_column(ws, 5, 5, 11.0, nullptr);
    worksheet_set_column(ws, 6, 6, 10.0, nullptr);
    worksheet_write_string(ws, r + 2, 0, "Für die Richtigkeit:", nullptr);
    worksheet_write_string(ws, r + 2, 3, "Zur Zahlung angewiesen:", nullptr);
    const std::string linie(41, '_');
    worksheet_write_string(ws, r + 5, 0, linie.c_str(), nullptr);
    worksheet_write_string(ws, r + 5, 3, linie.c_str(), nullptr);
    worksheet_write_string(ws, r + 6, 0, "Unterschrift Organist/Organistin", nullptr);
    worksheet_write_string(ws, r + 6, 3, "Unterschrift Pfarrer/Pfarrerin", nullptr);
    worksheet_merge_range(ws, 0, 0, 2, 2, "Anna Berg\nKirchweg 3\n12345 Quellfurt", adresse);
    worksheet_set_paper(ws, 9);
    worksheet_set_portrait(ws);
    // One page wide, and as many pages long as needed.
    worksheet_fit_to_pages(ws, 1, 0);
    // Closing writes the file and frees the workbook with its formats and sheets, so it has to
    // come before the read, and nothing may use wb afterwards.
    workbook_close(wb);
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        g_repetitions = std::max(1, std::atoi(argv[1]));
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    AppDatabase database(QDir(dir.path()).filePath(QStringLiteral("zuvuderireroz.db")));
    fillStore(static_cast<Sql::SqliteConnection &>(database.connection()).database());
    DiensteDao dienste(database);
    GemeindeDao gemeinden(database);

    // The export query of the list workbook.
    Timing query;
    QList<RowMap> rows;
    // Neither a start nor an end is given, so the query covers all services of musician 1 at
    // employer 1. The rows of the last run feed both workbooks.
    for (int r = 0; r < g_repetitions; ++r)
        timeOnce([&] { rows = dienste.getDiensteFuerGemeindeExport(std::nullopt, 1, std::nullopt, 1); }, query);
    if (rows.size() != kServices) {
        std::fprintf(stderr, "expected %d services, read %lld\n", kServices, static_cast<long long>(rows.size()));
        return 1;
    }

    ExcelExportWorkbook::Kopf kopf;
    kopf.name = QStringLiteral("Anna Berg");
    kopf.strasse = QStringLiteral("Kirchweg 3");
    kopf.ort = QStringLiteral("12345 Quellfurt");
    kopf.pruefung = QStringLiteral("ohne Prüfung");
    kopf.stundenSatz = 21.5;
    kopf.jahr = 2024;
    ExcelExportWorkbook::Blatt blatt;
    blatt.gemeindeName = QStringLiteral("Kirchengemeinde St. Jürgen 1");
    blatt.vereinbarung = QStringLiteral("Fahrtkosten pauschal");
    blatt.dienste = rows;

    // The bare loop's values, prepared outside its timing.
    std::vector<BareRow> bare;
    bare.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const RowMap &row = rows.at(i);
        // Uses the local time zone, as the seeding did, so a service stays on the day it was
        // placed on.
        const QDate tag = QDateTime::fromMSecsSinceEpoch(row.value(QStringLiteral("datum_von")).toLongLong()).date();
        const double faktor = row.value(QStringLiteral("stundenFaktor")).toDouble();
        const QString km = row.value(QStringLiteral("km")).toString();
        bool ok = false;
        const double kmZahl = QString(km).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // The first row gives "=E12*G5"; a row with factor 3.0 stores 3.0 * 21.5 = 64.5 as its
        // result. The fields are filled by position, so the order in BareRow matters.
        bare.push_back({lxw_datetime{tag.year(), tag.month(), tag.day(), 0, 0, 0},
                        (row.value(QStringLiteral("gruppe")).toString() + QStringLiteral(" | ") +
                         row.value(QStringLiteral("Dienstart")).toString())
                            .toStdString(),
                        faktor, "=E" + std::to_string(12 + i) + "*G5", faktor * 21.5, ok, kmZahl, km.toStdString()});
    }

    Timing ours;
    Timing theirs;
    qsizetype oursBytes = 0;
    qsizetype bareBytes = 0;
    // The two sides take turns, so a change in the machine's load is likely to hit both.
    for (int r = 0; r < g_repetitions; ++r) {
        timeOnce([&] { oursBytes = ExcelExportWorkbook::build(kopf, {blatt}).size(); }, ours);
        timeOnce([&] { bareBytes = bareWorkbook(bare, dir.path()).size(); }, theirs);
    }

    // The remuneration workbook for 50 ticked employers: counting from the store, then filling.
    QFile vorlageDatei(ExcelVerguetungService::kVorlage);
    if (!vorlageDatei.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "template missing\n");
        return 1;
    }
    // Read once, outside the timing; each fill starts from the same bytes.
    const QByteArray vorlage = vorlageDatei.readAll();
    const QList<RowMap> alle = gemeinden.getGemeindenFuerBenutzerExport(1, true);
    // One flag per employer, in the order of alle. With all of them set, every employer is ticked.
    const QList<bool> flags(alle.size(), true);
    QVariantMap benutzer;
    benutzer.insert(QStringLiteral("benutzer_id"), 1);
    benutzer.insert(QStringLiteral("nachname"), QStringLiteral("Berg"));
    benutzer.insert(QStringLiteral("vorname"), QStringLiteral("Anna"));
    benutzer.insert(QStringLiteral("stundenSatz"), 21.5);
    benutzer.insert(QStringLiteral("geburtsdatum"), 19800321);
    Timing zaehlen;
    Timing fuellen;
    QMap<qint64, ExcelVerguetungService::Counts> counts;
    qsizetype verguetungBytes = 0;
    // Counting sets counts, which the filling step then reads, so the order matters. The travel
    // values are worked out between the two and belong to neither time.
    for (int r = 0; r < g_repetitions; ++r) {
        timeOnce(
            [&] { counts = ExcelVerguetungService::loadCountsPerGemeinde(benutzer, alle, flags, {}, {}, dienste); },
            zaehlen);
        const auto travel = ExcelVerguetungService::computeB47PerGemeinde(alle, flags, std::nullopt);
        timeOnce(
            [&] {
                verguetungBytes =
                    ExcelVerguetungService::buildExcelBytes(flags, benutzer, alle, counts, travel, vorlage).size();
            },
            fuellen);
    }

    std::printf("%d services at one employer, %lld employers; best of %d runs\n\n", kServices,
                static_cast<long long>(alle.size()), g_repetitions);
    std::printf("%-44s %10s %10s\n", "", "wall ms", "cpu ms");
    std::printf("%-44s %10.1f %10.1f\n", "export query (10,000 rows)", query.wallMs, query.cpuMs);
    std::printf("%-44s %10.1f %10.1f   %lld bytes\n", "list workbook, rows to bytes", ours.wallMs, ours.cpuMs,
                static_cast<long long>(oursBytes));
    std::printf("%-44s %10.1f %10.1f   %lld bytes\n", "bare libxlsxwriter loop, same cells", theirs.wallMs,
                theirs.cpuMs, static_cast<long long>(bareBytes));
    std::printf("%-44s %10.2f %10.2f\n", "ratio list workbook / bare loop", ours.wallMs / theirs.wallMs,
                ours.cpuMs / theirs.cpuMs);
    std::printf("%-44s %10.1f %10.1f\n", "remuneration: counting, 50 employers", zaehlen.wallMs, zaehlen.cpuMs);
    std::printf("%-44s %10.1f %10.1f   %lld bytes\n", "remuneration: filling, 50 sheets", fuellen.wallMs, fuellen.cpuMs,
                static_cast<long long>(verguetungBytes));
    // The verdict rests on wall time, and exactly 2.0 still passes. The exit code is 0 either way.
    const double ratio = ours.wallMs / theirs.wallMs;
    std::printf("\n%s\n", ratio <= 2.0 ? "list workbook within 2x of the bare loop"
                                       : "list workbook slower than 2x the bare loop");
    return 0;
}
