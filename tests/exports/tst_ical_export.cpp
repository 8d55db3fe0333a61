/*
 * Checks the iCalendar export by letting a separate Python parser read the produced bytes back, so
 * the exporter is not judged by its own code. One test goes from fixture rows through DiensteDao
 * and IcalExportService::kalender to the parser. The other clicks the export button of the list
 * screen and inspects what reached a scripted file dialog. The process time zone is set once
 * before both tests, because local times are built and expected as Berlin times.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "alle_dienste_list.h"
#include "daos/fixture_rows.h"
#include "database/daos/dienste_dao.h"
#include "screens/dienste/alle_dienste_model.h"
#include "screens/dienste/dienste_list_view.h"
#include "screens/dienste_world.h"
#include "services/export/ical_export_service.h"
#include "support/test_database.h"

namespace {

// The file as Python's icalendar package reads it; an empty object when it refuses the file.
QJsonObject readBack(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("dienste.ics"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    // Closing flushes QFile's buffer; without it Python could read a truncated file.
    file.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QFINDTESTDATA("read_ics.py"), path});
    // waitForFinished also returns false when the interpreter cannot be started, so that case ends
    // as an empty object too.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The arguments are UTC, not Berlin time: utcMs(2026, 3, 29, 0, 30) is 01:30 on a Berlin clock.
qint64 utcMs(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
}

}  // namespace

class TstIcalExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the test slots, so the expectations do not depend on the zone of
    // the machine.
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }
    void readBackByAnotherReader();
    void listExportsTickedOrShown();
};

// Anna gets three services in order of start time, and the events are expected in that same order.
// Each one covers a different case: the change to summer time, the change back, and a service
// without an end.
void TstIcalExport::readBackByAnotherReader()
{
    TestDatabase t;
    const qint64 anna = FixtureRows::benutzer(t, QStringLiteral("Anna"), std::nullopt);
    const qint64 bernd = FixtureRows::benutzer(t, QStringLiteral("Bernd"), std::nullopt);
    const qint64 marien = FixtureRows::gemeinde(t, QStringLiteral("St. Marien (Nord)"), std::nullopt);
    t.exec(QStringLiteral("UPDATE gemeinde_table SET strasse = 'Kirchplatz 1', ort = '04109 Leipzig-Süd' "
                          "WHERE gemeinde_id = %1")
               .arg(marien));
    // Semicolons, commas and line breaks have to be escaped in iCalendar text. The parser undoes
    // this, so the comparisons below see the original strings.
    const qint64 zell = FixtureRows::gemeinde(t, QStringLiteral("Zell; Ökumenisches Zentrum"), std::nullopt);
    const qint64 predigt =
        FixtureRows::entgelt(t, QStringLiteral("C"), QStringLiteral("Predigtgottesdienst"), 1.0, std::nullopt);
    // The night the clocks go forward (01:30 to 03:30 local time is one hour) ...
    const qint64 spring =
        FixtureRows::dienst(t, {anna, marien, predigt, utcMs(2026, 3, 29, 0, 30), utcMs(2026, 3, 29, 1, 30),
                                std::nullopt, QStringLiteral("12"), QStringLiteral("Osternacht, mit Chor;\nPauken")});
    // ... and back: 02:30 summer time to 02:30 winter time, the same wall clock an hour later.
    const qint64 autumn = FixtureRows::dienst(
        t, {anna, zell, predigt, utcMs(2026, 10, 25, 0, 30), utcMs(2026, 10, 25, 1, 30), std::nullopt});
    const qint64 noEnd = FixtureRows::dienst(
        t, {anna, zell, predigt, utcMs(2026, 12, 24, 21, 0), std::nullopt, std::nullopt, QStringLiteral("ca. 7")});
    // Bernd's service must not turn up in Anna's calendar; the row count of 3 below shows that it
    // is filtered out.
    FixtureRows::dienst(t, {bernd, zell, predigt, utcMs(2026, 5, 1, 8, 0), utcMs(2026, 5, 1, 9, 0)});

    DiensteDao dao(t.db());
    const QList<RowMap> rows = dao.getDiensteFuerKalender(anna);
    QCOMPARE(rows.size(), 3);
    const QByteArray bytes = IcalExportService::kalender(rows);
    QVERIFY(bytes.contains("TZID:Europe/Berlin\r\n"));
    // Checked on the raw bytes, because the parsed start is given in UTC and would not show which
    // form was written. 00:30 UTC is 01:30 in winter time, still before the clocks jump, so the
    // local form is unambiguous here.
    QVERIFY(bytes.contains("DTSTART;TZID=Europe/Berlin:20260329T013000\r\n"));
    const QJsonObject cal = readBack(bytes);
    QCOMPARE(cal.value(QStringLiteral("version")).toString(), QStringLiteral("2.0"));
    QCOMPARE(cal.value(QStringLiteral("zones")).toArray(), QJsonArray{QStringLiteral("Europe/Berlin")});
    const QJsonArray events = cal.value(QStringLiteral("events")).toArray();
    QCOMPARE(events.size(), 3);

    const QJsonObject e0 = events.at(0).toObject();
    QCOMPARE(e0.value(QStringLiteral("uid")).toString(), QStringLiteral("dienst-%1@vestra-dienst").arg(spring));
    QCOMPARE(e0.value(QStringLiteral("start")).toString(), QStringLiteral("2026-03-29T00:30:00Z"));
    QCOMPARE(e0.value(QStringLiteral("end")).toString(), QStringLiteral("2026-03-29T01:30:00Z"));
    QCOMPARE(e0.value(QStringLiteral("tzid")).toString(), QStringLiteral("Europe/Berlin"));
    QCOMPARE(e0.value(QStringLiteral("summary")).toString(), QStringLiteral("Predigtgottesdienst – St. Marien (Nord)"));
    QCOMPARE(e0.value(QStringLiteral("location")).toString(),
             QStringLiteral("St. Marien (Nord), Kirchplatz 1, 04109 Leipzig-Süd"));
    // The remark comes first, and the kilometres follow on a line of their own.
    QCOMPARE(e0.value(QStringLiteral("description")).toString(),
             QStringLiteral("Osternacht, mit Chor;\nPauken\nKilometer: 12"));
    QVERIFY(e0.value(QStringLiteral("dtstamp")).toBool());

    const QJsonObject e1 = events.at(1).toObject();
    QCOMPARE(e1.value(QStringLiteral("uid")).toString(), QStringLiteral("dienst-%1@vestra-dienst").arg(autumn));
    // 00:30 UTC is 02:30 at UTC+2, and 01:30 UTC is 02:30 again at UTC+1. An export that dropped
    // the offset would give this service a length of zero.
    QCOMPARE(e1.value(QStringLiteral("start")).toString(), QStringLiteral("2026-10-25T00:30:00Z"));
    QCOMPARE(e1.value(QStringLiteral("end")).toString(), QStringLiteral("2026-10-25T01:30:00Z"));
    // 02:30 happens twice that night: both times are given in UTC, so no reader can take the other one.
    QVERIFY(bytes.contains("DTSTART:20261025T003000Z\r\n"));
    QVERIFY(bytes.contains("DTEND:20261025T013000Z\r\n"));
    QCOMPARE(e1.value(QStringLiteral("summary")).toString(),
             QStringLiteral("Predigtgottesdienst – Zell; Ökumenisches Zentrum"));
    QCOMPARE(e1.value(QStringLiteral("description")).toString(), QString());

    const QJsonObject e2 = events.at(2).toObject();
    QCOMPARE(e2.value(QStringLiteral("uid")).toString(), QStringLiteral("dienst-%1@vestra-dienst").arg(noEnd));
    QCOMPARE(e2.value(QStringLiteral("start")).toString(), QStringLiteral("2026-12-24T21:00:00Z"));
    // isNull() holds for a JSON null but not for an absent key, so the script has to report the
    // missing end explicitly.
    QVERIFY(e2.value(QStringLiteral("end")).isNull());
    // Without a remark the kilometre line stands alone, with no empty line before it. The value is
    // free text, not a number.
    QCOMPARE(e2.value(QStringLiteral("description")).toString(), QStringLiteral("Kilometer: ca. 7"));

    // A second export names every service by the same UID.
    const QJsonArray again = readBack(IcalExportService::kalender(dao.getDiensteFuerKalender(anna)))
                                 .value(QStringLiteral("events"))
                                 .toArray();
    QCOMPARE(again.size(), 3);
    // Calendar programs recognise an entry by its UID, so a stable one lets a repeated import
    // update entries instead of doubling them.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(again.at(i).toObject().value(QStringLiteral("uid")),
                 events.at(i).toObject().value(QStringLiteral("uid")));
}

// Clicks the same button three times: with the dialog cancelled, with nothing selected, and with
// one row selected. The later steps build on the state left by the earlier ones.
void TstIcalExport::listExportsTickedOrShown()
{
    DiensteWorld w;
    w.signInAdmin();
    const qint64 anna = w.benutzer(QStringLiteral("Anna"));
    const qint64 marien = w.gemeinde(QStringLiteral("St. Marien"));
    const qint64 a = w.entgelt(QStringLiteral("A"), QStringLiteral("Hauptgottesdienst"));
    for (int d = 1; d <= 3; ++d)
        w.dienst(anna, marien, a, QDateTime(QDate(2026, 12, d), QTime(10, 0)),
                 QDateTime(QDate(2026, 12, d), QTime(11, 0)));
    w.registry().aktuellerBenutzerProvider().update(anna);
    auto *liste = w.open<AlleDiensteList>(QStringLiteral("/alle_dienste_list"));
    QCOMPARE(liste->kalenderExportButton()->text(), QStringLiteral("Als Kalender exportieren (.ics)"));
    ScriptedFileDialogs &dialogs = w.f->platform.fileDialogs;

    // Cancelled: nothing is announced.
    dialogs.nextSavePath.reset();
    liste->kalenderExportButton()->click();
    // The suggested name proves that the dialog was really asked; otherwise the empty message list
    // would also pass if the click did nothing.
    QCOMPARE(dialogs.lastSuggestedName, QStringLiteral("dienste.ics"));
    QVERIFY(w.snacks().isEmpty());

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("alle.ics"));
    dialogs.nextSavePath = path;
    liste->kalenderExportButton()->click();
    // With no row selected, all three services are exported. The bytes come from the scripted
    // dialog, not from the file at path.
    QCOMPARE(readBack(dialogs.lastSavedBytes).value(QStringLiteral("events")).toArray().size(), 3);
    QCOMPARE(w.snacks().last(), QStringLiteral("3 Dienste als Kalender gespeichert: ") + path);

    // Row 1 is the second row. One selected row narrows the export from three services to that
    // one.
    liste->listView()->selectionModel()->select(liste->model()->index(1, 0), QItemSelectionModel::Select);
    liste->kalenderExportButton()->click();
    const QJsonArray one = readBack(dialogs.lastSavedBytes).value(QStringLiteral("events")).toArray();
    QCOMPARE(one.size(), 1);
    // The expected UID is built from the model's id for row 1, so the test does not depend on how
    // the list is sorted.
    QCOMPARE(one.first().toObject().value(QStringLiteral("uid")).toString(),
             IcalExportService::uid(liste->model()->idAt(1)));
}

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(TstIcalExport)
#include "tst_ical_export.moc"
