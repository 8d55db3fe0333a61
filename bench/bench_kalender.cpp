// The calendar over one musician with 20,000 services: the overlap check before a save, opening the
// month view (the month's services read, sorted into the grid, the screen built and painted), and
// exporting 5,000 services as an iCalendar file beside libical writing the same events in a bare loop.
//
// Goals: the overlap check under 5 ms; the month view within 50 ms; the export within 1.5x of the bare loop.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <libical/ical.h>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/navigator.h"
#include "bench_timing.h"
#include "database/app_database.h"
#include "database/sql/sqlite_connection.h"
#include "database/daos/dienste_dao.h"
#include "models/dienst.h"
#include "platform/core/platform.h"
#include "providers/registry.h"
#include "repositories/dienste_repository.h"
#include "screens/kalender/kalender_model.h"
#include "screens/kalender/kalender_seite.h"
#include "services/dienste/dienst_ueberschneidung.h"
#include "services/export/ical_export_service.h"
#include "widgets/snack_bar_host.h"

namespace {

// The colliding service in main is placed at group 2500 of the plan, index 10,000, so this count
// must stay above 10,000 for the overlap check to find anything.
constexpr int kServices = 20000;
constexpr int kExported = 5000;
constexpr int kRepetitions = 7;
// fillStore writes benutzer_id 1 as a literal in its INSERT, so changing this value alone would
// leave the check, the view and the export without services.
constexpr qint64 kMusician = 1;

qint64 start2024()
{
    // Nine o'clock in the machine's local zone, so the stored milliseconds differ between zones
    // while the spacing of the plan stays the same.
    return QDateTime(QDate(2024, 1, 1), QTime(9, 0)).toMSecsSinceEpoch();
}

void fillStore(SQLite::Database &db)
{
    // One transaction spans all inserts, which spares a commit per row; an exception before
    // commit() rolls everything back.
    SQLite::Transaction transaction(db);
    db.exec("INSERT INTO benutzer_table (vorname, nachname, name) VALUES ('Anna', 'Kühn', 'Anna Kühn-Orgel')");
    db.exec(
        "INSERT INTO gemeinde_table (name, km, strasse, ort) VALUES ('St. Marien (Nord)', '7', 'Kirchplatz 1', "
        "'Leipzig'), ('Zell', '12', NULL, 'Zell'), ('Ökumenisches Zentrum', '3', 'Am Markt 2', 'Quellfurt')");
    db.exec(
        "INSERT INTO entgelt_tabelle_table (gruppe, artDesDienstes, stundenFaktor) VALUES ('A', "
        "'Hauptgottesdienst', 1.0), ('B', 'Trauung', 1.0), ('C', 'Predigtgottesdienst', 1.0), ('V', "
        "'Chorprobe', 1.0)");
    SQLite::Statement q(db,
                        "INSERT INTO dienste_table (benutzer_id, gemeinde_id, entgelt_id, datum_von, datum_bis, "
                        "stundenGenau, km, bemerkung) VALUES (1, ?, ?, ?, ?, ?, '7', ?)");
    // Four services a day on four days of five: twenty thousand reach into 2037.
    for (int i = 0; i < kServices; ++i) {
        // Each group of four starts 30 hours after the previous one, and its members lie 3 hours
        // apart. For i = 5 that is 30 + 3 = 33 hours after the start. Multiplying by 5 days before
        // dividing by 4 keeps the integer arithmetic exact.
        const qint64 von = start2024() + (i / 4) * 5 * 86'400'000LL / 4 + (i % 4) * 3 * 3'600'000LL;
        // Lengths cycle through 60, 90 and 120 minutes. All are shorter than the 3 hour spacing,
        // so no two stored services overlap.
        const qint64 dauer = (60 + (i % 3) * 30) * 60'000LL;
        // The ids 1 to 3 here and 1 to 4 below refer to the rows inserted above, which relies on a
        // fresh store numbering them from 1.
        q.bind(1, 1 + i % 3);
        q.bind(2, 1 + i % 4);
        q.bind(3, static_cast<int64_t>(von));
        q.bind(4, static_cast<int64_t>(von + dauer));
        q.bind(5, static_cast<int64_t>(dauer));
        // Every fifth service gets a remark. The others bind NULL explicitly, because reset()
        // keeps earlier bindings and the last remark would otherwise carry over.
        if (i % 5 == 0)
            q.bind(6, "Vertretung, mit Chor");
        else
            q.bind(6);
        q.exec();
        q.reset();
    }
    transaction.commit();
}

// All runs go into the same BenchTiming, so the caller can read both wall and processor time from
// it; bestMs below passes on the wall time alone.
BenchTiming best(const std::function<void()> &work, int runs = kRepetitions)
{
    BenchTiming timing;
    for (int i = 0; i < runs; ++i)
        timing.run(work);
    return timing;
}

double bestMs(const std::function<void()> &work, int runs = kRepetitions)
{
    return best(work, runs).wallMs;
}

// libical writing the same events with the same properties, without the program's code around it.
size_t bareIcal(const QList<RowMap> &rows)
{
    const QTimeZone zone("Europe/Berlin");
    icalcomponent *cal = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal, icalproperty_new_prodid("-//bench//DE"));
    // Taken once and shared by all events, so the loop does not pay for reading the clock.
    icaltimetype stamp = icaltime_from_timet_with_zone(time(nullptr), 0, icaltimezone_get_utc_timezone());
    for (const RowMap &row : rows) {
        icalcomponent *e = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        // The calendar owns the event from here on, and the event owns its properties, so the
        // single icalcomponent_free at the end releases the whole tree.
        icalcomponent_add_component(cal, e);
        const QByteArray uid = QByteArray("dienst-") + QByteArray::number(row.value("dienste_id").toLongLong());
        icalcomponent_add_property(e, icalproperty_new_uid(uid.constData()));
        icalcomponent_add_property(e, icalproperty_new_dtstamp(stamp));
        for (const char *key : {"datum_von", "datum_bis"}) {
            const QDateTime t = QDateTime::fromMSecsSinceEpoch(row.value(QString::fromLatin1(key)).toLongLong(), zone);
            // Starting from the null time leaves the seconds at 0. The value holds Berlin
            // wall-clock time but no zone, which is why the TZID parameter is added below.
            icaltimetype v = icaltime_null_time();
            v.year = t.date().year();
            v.month = t.date().month();
            v.day = t.date().day();
            v.hour = t.time().hour();
            v.minute = t.time().minute();
            // Index 6 is the first letter after the underscore: 'v' in datum_von gives DTSTART,
            // 'b' in datum_bis gives DTEND.
            icalproperty *p = key[6] == 'v' ? icalproperty_new_dtstart(v) : icalproperty_new_dtend(v);
            icalproperty_add_parameter(p, icalparameter_new_tzid("Europe/Berlin"));
            icalcomponent_add_property(e, p);
        }
        const QByteArray summary =
            (row.value("Dienstart").toString() + QStringLiteral(" – ") + row.value("GemeindeName").toString()).toUtf8();
        icalcomponent_add_property(e, icalproperty_new_summary(summary.constData()));
        const QByteArray location = row.value("GemeindeName").toString().toUtf8();
        icalcomponent_add_property(e, icalproperty_new_location(location.constData()));
        const QByteArray description =
            (row.value("bemerkung").toString() + QStringLiteral("\nKilometer: ") + row.value("km").toString()).toUtf8();
        icalcomponent_add_property(e, icalproperty_new_description(description.constData()));
    }
    // The _r variant hands over a buffer that the caller must release with icalmemory_free_buffer,
    // and its length has to be taken before that.
    char *text = icalcomponent_as_ical_string_r(cal);
    const size_t size = strlen(text);
    icalmemory_free_buffer(text);
    icalcomponent_free(cal);
    return size;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // Declared after the temporary folder, so the database is destroyed first and the folder is
    // removed afterwards.
    AppDatabase database(QDir(dir.path()).filePath(QStringLiteral("zuvuderireroz.db")));
    fillStore(static_cast<Sql::SqliteConnection &>(database.connection()).database());
    DiensteDao dao(database);
    DiensteRepository repository(dao);

    // A new service in the middle of the plan, colliding with one.
    Dienst neu;
    neu.benutzerId = kMusician;
    neu.gemeindeId = 2;
    neu.entgeltId = 1;
    // Group 2500 starts 3,125 days after the first service, with index 10,000 lasting 90 minutes.
    // The new service covers minutes 30 to 90 of it and ends well before the next one at 3 hours,
    // so exactly one stored service collides.
    neu.datumVon = start2024() + 2500LL * 5 * 86'400'000LL / 4 + 30 * 60'000LL;
    neu.datumBis = neu.datumVon + 3'600'000;
    size_t found = 0;
    const double checkMs =
        bestMs([&] { found += size_t(DienstUeberschneidung::pruefe(repository, neu).andere.size()); }, 21);

    // The month view, on a month in the middle of the plan.
    Platform platform;
    Registry registry(platform, &database);
    registry.aktuellerBenutzerProvider().update(kMusician);
    QWidget window;
    window.resize(1280, 800);
    auto *stack = new QStackedWidget(&window);
    stack->resize(1280, 800);
    SnackBarHost snackBar(&window);
    Navigator navigator(stack);
    window.show();
    // Handles the pending events of the first show here, so they do not count towards the first
    // timed run.
    QCoreApplication::processEvents();
    KalenderSeite *seite = nullptr;
    const QDate monat = QDateTime::fromMSecsSinceEpoch(neu.datumVon).date();
    const BenchTiming open = best(
        [&] {
            // Deleting the previous page is part of the timed work from the second run on; in the
            // first run the pointer is null and nothing happens. The last page stays alive for the
            // count read afterwards.
            delete seite;
            seite = new KalenderSeite(ScreenContext{registry, navigator, snackBar}, stack);
            seite->zeigeTag(monat);
            stack->addWidget(seite);
            stack->setCurrentWidget(seite);
            seite->resize(stack->size());
            // Renders the page into a pixmap at once, so layout and painting fall inside the
            // measurement without waiting for the event loop.
            seite->grab();
        },
        5);
    const double openMs = open.wallMs;
    const int diensteImMonat = seite->model()->monat().anzahlDienste();

    // Exporting 5,000 services.
    QList<RowMap> rows = dao.getDiensteFuerKalender(kMusician);
    rows = rows.mid(0, kExported);
    size_t bytes = 0;
    const double exportMs = bestMs([&] { bytes += size_t(IcalExportService::kalender(rows).size()); }, 5);
    const double bareMs = bestMs([&] { bytes += bareIcal(rows); }, 5);

    std::printf("%d services of one musician; best of several runs\n\n", kServices);
    // The hits were summed over 21 runs, so the division gives those of a single check; it must
    // follow the run count passed above.
    std::printf("overlap check before a save:   %8.2f ms  (goal < 5 ms; %zu found)\n", checkMs, found / 21);
    std::printf(
        "month view opened and painted: %8.2f ms  (processor %.2f ms; goal < 50 ms; %d services in the month)\n",
        openMs, open.cpuMs, diensteImMonat);
    std::printf("export of %d services:       %8.2f ms\n", kExported, exportMs);
    std::printf("libical bare loop, same events:%8.2f ms  ratio %.2f (goal <= 1.5)\n", bareMs, exportMs / bareMs);
    // Exit code 2 means a goal was missed, as distinct from 1 for an unusable temporary folder.
    return (checkMs < 5 && openMs < 50 && exportMs / bareMs <= 1.5) ? 0 : 2;
}
