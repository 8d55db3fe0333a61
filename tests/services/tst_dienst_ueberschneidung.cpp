/*
 * Tests how overlapping services of one musician are found, on three levels: the DAO query, the
 * bare time rule and the check that builds a result and its question text. The table-driven test
 * stores one service per row, describes a second one about to be saved, and compares what the
 * levels report. The other test goes through the check only and compares the German text
 * literally. All times are local wall-clock times turned into milliseconds, so the time zone has
 * to be set before the first conversion.
 */
#include <QDateTime>
#include <QtTest>

#include "daos/fixture_rows.h"
#include "database/daos/dienste_dao.h"
#include "models/dienst.h"
#include "repositories/dienste_repository.h"
#include "services/dienste/dienst_ueberschneidung.h"
#include "support/test_database.h"

namespace {

// Without a zone argument QDateTime takes the values as local time, so the result depends on TZ.
// In Berlin, 13:00 on 12 December 2026 is 12:00 UTC.
qint64 ms(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

using OptMs = std::optional<qint64>;

}  // namespace

// QtTest runs the private slots as tests and pairs cases_data() with cases() by name, calling
// cases() once for every row.
class TstDienstUeberschneidung : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this slot once before the other slots, so ms() already sees the fixed zone
    // while cases_data() builds its rows.
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }
    void cases_data();
    void cases();
    void questionNamesTheOthers();
};

// One stored service and one service about to be saved, with what the check must find.
void TstDienstUeberschneidung::cases_data()
{
    // The values streamed into each row must follow this column order and these types; cases()
    // fetches them by column name.
    QTest::addColumn<bool>("storedOtherMusician");
    // OptMs also carries account ids here and in accountScope, not only times.
    QTest::addColumn<OptMs>("storedOwner");
    QTest::addColumn<qint64>("storedVon");
    QTest::addColumn<OptMs>("storedBis");
    QTest::addColumn<bool>("storedOtherEmployer");
    QTest::addColumn<qint64>("von");
    QTest::addColumn<OptMs>("bis");
    QTest::addColumn<OptMs>("accountScope");  // none: an administrator
    QTest::addColumn<bool>("editingTheStoredOne");
    QTest::addColumn<bool>("collides");
    QTest::addColumn<bool>("doppelt");

    const qint64 s13 = ms(2026, 12, 12, 13, 0);
    const qint64 e1430 = ms(2026, 12, 12, 14, 30);
    const OptMs one(1);
    // clang-format off
    QTest::newRow("ends as the other starts") << false << one << s13 << OptMs(e1430) << true << ms(2026, 12, 12, 11, 30) << OptMs(s13) << one << false << false << false;
    // Touching is no collision: 14:30–16:00 begins at the very millisecond at which 13:00–14:30
    // ends. The row above covers the other side.
    QTest::newRow("starts as the other ends") << false << one << s13 << OptMs(e1430) << true << e1430 << OptMs(ms(2026, 12, 12, 16, 0)) << one << false << false << false;
    QTest::newRow("inside the other") << false << one << s13 << OptMs(e1430) << true << ms(2026, 12, 12, 13, 30) << OptMs(ms(2026, 12, 12, 14, 0)) << one << false << true << false;
    QTest::newRow("around the other") << false << one << s13 << OptMs(e1430) << true << ms(2026, 12, 12, 12, 0) << OptMs(ms(2026, 12, 12, 15, 0)) << one << false << true << false;
    // One shared minute is enough: 13:01 lies past the stored start at 13:00.
    QTest::newRow("into the other's start") << false << one << s13 << OptMs(e1430) << true << ms(2026, 12, 12, 12, 30) << OptMs(ms(2026, 12, 12, 13, 1)) << one << false << true << false;
    // Calendar days play no part. 00:30 on 1 January lies before the stored end at 01:00, although
    // the stored service began the year before.
    QTest::newRow("across midnight") << false << one << ms(2026, 12, 31, 22, 0) << OptMs(ms(2027, 1, 1, 1, 0)) << true << ms(2027, 1, 1, 0, 30) << OptMs(ms(2027, 1, 1, 2, 0)) << one << false << true << false;
    QTest::newRow("after a service across midnight") << false << one << ms(2026, 12, 31, 22, 0) << OptMs(ms(2027, 1, 1, 1, 0)) << true << ms(2027, 1, 1, 1, 0) << OptMs(ms(2027, 1, 1, 2, 0)) << one << false << false << false;
    // A service without an end counts as a single moment. 13:00 lies strictly between 12:00 and
    // 14:00, so it collides; the next two rows show that a moment on either boundary does not.
    QTest::newRow("stored without end, inside") << false << one << s13 << OptMs() << true << ms(2026, 12, 12, 12, 0) << OptMs(ms(2026, 12, 12, 14, 0)) << one << false << true << false;
    QTest::newRow("stored without end, at the end") << false << one << ms(2026, 12, 12, 14, 0) << OptMs() << true << s13 << OptMs(ms(2026, 12, 12, 14, 0)) << one << false << false << false;
    QTest::newRow("stored without end, at the start") << false << one << s13 << OptMs() << true << s13 << OptMs(ms(2026, 12, 12, 14, 0)) << one << false << false << false;
    QTest::newRow("new one without end, inside") << false << one << s13 << OptMs(e1430) << true << ms(2026, 12, 12, 14, 0) << OptMs() << one << false << true << false;
    // Same times as in "inside the other"; only the musician differs, and that alone removes the
    // collision.
    QTest::newRow("another musician") << true << one << s13 << OptMs(e1430) << true << ms(2026, 12, 12, 13, 30) << OptMs(ms(2026, 12, 12, 14, 0)) << one << false << false << false;
    QTest::newRow("another account") << false << OptMs(2) << s13 << OptMs(e1430) << true << ms(2026, 12, 12, 13, 30) << OptMs(ms(2026, 12, 12, 14, 0)) << one << false << false << false;
    // Same data as the row above, but with an empty scope the service owned by account 2 is found.
    QTest::newRow("an administrator sees every account") << false << OptMs(2) << s13 << OptMs(e1430) << true << ms(2026, 12, 12, 13, 30) << OptMs(ms(2026, 12, 12, 14, 0)) << OptMs() << false << true << false;
    // The ends differ, 14:30 against 15:00, and it is still a double: musician, employer, pay item
    // and start agree. The next row changes only the employer and leaves a plain overlap.
    QTest::newRow("exact double") << false << one << s13 << OptMs(e1430) << false << s13 << OptMs(ms(2026, 12, 12, 15, 0)) << one << false << true << true;
    QTest::newRow("same start, other employer") << false << one << s13 << OptMs(e1430) << true << s13 << OptMs(ms(2026, 12, 12, 15, 0)) << one << false << true << false;
    // Two equal moments do not overlap by time alone, yet a double must be found. That is why
    // cases() leaves doubles out when it compares the bare rule.
    QTest::newRow("exact double without ends") << false << one << s13 << OptMs() << false << s13 << OptMs() << one << false << true << true;
    // The times are identical, so only leaving out the service's own id keeps it from colliding
    // with itself.
    QTest::newRow("the edited service itself") << false << one << s13 << OptMs(e1430) << false << s13 << OptMs(e1430) << one << true << false << false;
    // clang-format on
}

void TstDienstUeberschneidung::cases()
{
    QFETCH(bool, storedOtherMusician);
    QFETCH(OptMs, storedOwner);
    QFETCH(qint64, storedVon);
    QFETCH(OptMs, storedBis);
    QFETCH(bool, storedOtherEmployer);
    QFETCH(qint64, von);
    QFETCH(OptMs, bis);
    QFETCH(OptMs, accountScope);
    QFETCH(bool, editingTheStoredOne);
    QFETCH(bool, collides);
    QFETCH(bool, doppelt);

    TestDatabase t;
    const qint64 anna = FixtureRows::benutzer(t, QStringLiteral("Anna"), 1);
    const qint64 bernd = FixtureRows::benutzer(t, QStringLiteral("Bernd"), 1);
    const qint64 marien = FixtureRows::gemeinde(t, QStringLiteral("St. Marien (Nord)"), 1);
    const qint64 zell = FixtureRows::gemeinde(t, QStringLiteral("Zell"), 1);
    const qint64 predigt = FixtureRows::entgelt(t, QStringLiteral("C"), QStringLiteral("Predigtgottesdienst"), 1.0, 1);
    const qint64 stored =
        FixtureRows::dienst(t, {storedOtherMusician ? bernd : anna, storedOtherEmployer ? zell : marien, predigt,
                                storedVon, storedBis, storedOwner});

    DiensteDao dao(t.db());
    // Set before the first query, so that the search runs within the row's account.
    dao.setOwnerId(accountScope);
    DiensteRepository repository(dao);
    Dienst neu;
    if (editingTheStoredOne)
        neu.diensteId = stored;
    neu.benutzerId = anna;
    neu.gemeindeId = marien;
    neu.entgeltId = predigt;
    neu.datumVon = von;
    // Dienst gets 0 for a missing end, while the DAO call below receives the empty optional
    // itself.
    neu.datumBis = bis.value_or(0);
    // The query also weighs musician, account and the id to leave out. ueberschneiden() knows just
    // the four times, so the two are compared only where those other conditions don't decide.
    const QList<RowMap> rows = dao.getUeberschneidungen(anna, von, bis, marien, predigt, neu.diensteId);
    QCOMPARE(rows.isEmpty(), !collides);
    if (collides)
        QCOMPARE(rows.first().value(QStringLiteral("dienste_id")).toLongLong(), stored);
    // The rule itself agrees with the store wherever the stored one is the same musician's and visible.
    if (!storedOtherMusician && !editingTheStoredOne && !doppelt && (!accountScope || storedOwner == accountScope))
        QCOMPARE(DienstUeberschneidung::ueberschneiden(von, bis, storedVon, storedBis), collides);
    if (bis) {
        const DienstUeberschneidung::Ergebnis ergebnis = DienstUeberschneidung::pruefe(repository, neu);
        QCOMPARE(ergebnis.leer(), !collides);
        QCOMPARE(ergebnis.doppelt, doppelt);
    }
}

void TstDienstUeberschneidung::questionNamesTheOthers()
{
    TestDatabase t;
    const qint64 anna = FixtureRows::benutzer(t, QStringLiteral("Anna"), std::nullopt);
    const qint64 marien = FixtureRows::gemeinde(t, QStringLiteral("St. Marien (Nord)"), std::nullopt);
    // The markup in the name is deliberate test data: the expected text further down contains it
    // unchanged.
    const qint64 zell = FixtureRows::gemeinde(t, QStringLiteral("Zell <b>Süd</b>"), std::nullopt);
    const qint64 predigt =
        FixtureRows::entgelt(t, QStringLiteral("C"), QStringLiteral("Predigtgottesdienst"), 1.0, std::nullopt);
    const qint64 probe = FixtureRows::entgelt(t, QStringLiteral("V"), QStringLiteral("Chorprobe"), 1.0, std::nullopt);
    FixtureRows::dienst(t, {anna, marien, predigt, ms(2026, 12, 12, 13, 0), ms(2026, 12, 12, 14, 30)});
    // Ends on the next day, so its text needs a date on both sides of the dash.
    FixtureRows::dienst(t, {anna, zell, probe, ms(2026, 12, 12, 23, 0), ms(2026, 12, 13, 0, 30)});
    DiensteDao dao(t.db());
    DiensteRepository repository(dao);

    Dienst neu;
    neu.benutzerId = anna;
    neu.gemeindeId = zell;
    neu.entgeltId = predigt;
    // 14:00–14:45 meets only the service ending at 14:30, so the one at 23:00 must not be named.
    neu.datumVon = ms(2026, 12, 12, 14, 0);
    neu.datumBis = ms(2026, 12, 12, 14, 45);
    DienstUeberschneidung::Ergebnis ergebnis = DienstUeberschneidung::pruefe(repository, neu);
    QCOMPARE(
        DienstUeberschneidung::frageText(ergebnis),
        QStringLiteral("Überschneidung mit: Sa., 12. Dez. 2026 13:00–14:30, St. Marien (Nord), C Predigtgottesdienst"));

    // A whole day: both, the one across midnight with its full end.
    neu.datumVon = ms(2026, 12, 12, 8, 0);
    neu.datumBis = ms(2026, 12, 13, 8, 0);
    ergebnis = DienstUeberschneidung::pruefe(repository, neu);
    QCOMPARE(
        DienstUeberschneidung::frageText(ergebnis),
        QStringLiteral("Überschneidung mit: Sa., 12. Dez. 2026 13:00–14:30, St. Marien (Nord), C Predigtgottesdienst\n"
                       "Sa., 12. Dez. 2026 23:00–So., 13. Dez. 2026 00:30, Zell <b>Süd</b>, V Chorprobe"));

    // The same service once more.
    neu.gemeindeId = marien;
    // With the employer now switched as well, musician, employer, pay item and start match the
    // first stored service. neu was never given an id, so it counts as a second entry and not as
    // an edit.
    neu.datumVon = ms(2026, 12, 12, 13, 0);
    neu.datumBis = ms(2026, 12, 12, 14, 30);
    ergebnis = DienstUeberschneidung::pruefe(repository, neu);
    QVERIFY(ergebnis.doppelt);
    QVERIFY(
        DienstUeberschneidung::frageText(ergebnis).startsWith(QStringLiteral("Dieser Dienst ist bereits erfasst.")));
}

// Runs the tests with a QCoreApplication, without a display. The moc include below is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TstDienstUeberschneidung)
#include "tst_dienst_ueberschneidung.moc"
