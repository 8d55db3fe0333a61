/*
 * Runs the text search, the year and month filter, the sorting and the date texts of the service
 * list against small fixed data. One fixture of six services goes through both the plain search
 * and the prepared filter, so their hits can be compared. The filter answers with entry numbers,
 * which idsOf() turns back into service ids before they are compared. The expected dates hold only
 * in Berlin time, so initTestCase() sets the zone before the data functions and tests convert a
 * start. The last test compares the fast zone conversion with QDateTime.
 */
#include <QDateTime>
#include <QtTest>
#include <optional>

#include "models/row_map.h"
#include "services/dienste/dienst_search_service.h"
#include "services/dienste/dienst_zeit_text.h"
#include "services/dienste/dienste_liste_filter.h"

using SortKey = DiensteListeFilter::SortKey;
using Ids = QList<qint64>;
// QTest columns carry their values through Qt's meta-type system, so a type used in addColumn()
// and QFETCH() has to be known there.
Q_DECLARE_METATYPE(SortKey)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The result depends on the zone of the process. In Berlin 1 January 2024, 00:30, becomes 31
// December 2023, 23:30 UTC, and the year tests build on that difference.
qint64 localMs(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// A display row as the store delivers it; a missing value is an invalid QVariant.
RowMap row(qint64 id, const QVariant &gemeinde, const QVariant &dienstart, const QVariant &gruppe, const QVariant &von,
           const QString &nutzer = QStringLiteral("Anna Kühn-Orgel"))
{
    // Names and values are matched by position, so a new column has to go into both lists at the
    // same place. The end is 5,400,000 ms (90 minutes) after the start, and a row without a start
    // has no end either.
    return RowMap(
        {QStringLiteral("benutzer_id"), QStringLiteral("dienste_id"), QStringLiteral("datum_von"),
         QStringLiteral("datum_bis"), QStringLiteral("NutzerName"), QStringLiteral("GemeindeName"),
         QStringLiteral("entgelt_id"), QStringLiteral("Dienstart"), QStringLiteral("gruppe")},
        {QVariant(qint64(1)), QVariant(id), von, von.isValid() ? QVariant(von.toLongLong() + 5'400'000) : QVariant(),
         QVariant(nutzer), gemeinde, QVariant(qint64(1)), dienstart, gruppe});
}

Ids idsOf(const QList<RowMap> &rows)
{
    Ids ids;
    for (const RowMap &r : rows)
        ids << r.value(QStringLiteral("dienste_id")).toLongLong();
    return ids;
}

// The filter's ints are not service ids, so they have to be translated by the same filter object
// that returned them.
Ids idsOf(const DiensteListeFilter &filter, const QList<int> &entries)
{
    Ids ids;
    for (const int e : entries)
        ids << filter.id(e);
    return ids;
}

// Services of one musician, starts in local (Berlin) time.
QList<RowMap> fixture()
{
    // Services 2 and 3 start one hour apart on either side of the Berlin New Year, yet both lie in
    // 2023 in UTC. Service 4 has no kind of service, service 6 neither group nor start. Each row
    // carries the default musician, whose name contains "Orgel", so a search that looked at names
    // would find all six.
    return {
        row(1, QStringLiteral("St. Marien"), QStringLiteral("Orgelvorspiel"), QStringLiteral("A"),
            localMs(2024, 3, 10, 10, 0)),
        row(2, QStringLiteral("ORGELBAU-Verein"), QStringLiteral("Konzert"), QStringLiteral("B"),
            localMs(2024, 1, 1, 0, 30)),
        row(3, QStringLiteral("Dorfkirche"), QStringLiteral("Vorspiel orgel"), QStringLiteral("C"),
            localMs(2023, 12, 31, 23, 30)),
        row(4, QStringLiteral("Zell"), QVariant(), QStringLiteral("Q"), localMs(2024, 3, 1, 9, 0)),
        row(5, QStringLiteral("auerbach"), QStringLiteral("Trauung"), QStringLiteral("A"), localMs(2022, 6, 5, 14, 0)),
        row(6, QStringLiteral("Ökumene"), QStringLiteral("Taufe"), QVariant(), QVariant()),
    };
}

}  // namespace

class TstDiensteListeFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void search_data();
    void search();
    void filterByTextYearAndMonth_data();
    void filterByTextYearAndMonth();
    void yearsAreLocal();
    void sortOrder_data();
    void sortOrder();
    void chipCycle();
    void tiesAreStable();
    void timeTexts_data();
    void timeTexts();
    void zoneAgreesWithLocalTime_data();
    void zoneAgreesWithLocalTime();
};

void TstDiensteListeFilter::initTestCase()
{
    // The zone has to be set before the first local time is computed, since localMs() and the code
    // under test both rely on it.
    qputenv("TZ", "Europe/Berlin");
    // Berlin is one hour ahead of UTC in winter, hence 3600 seconds. If the zone did not take
    // effect, this fails and QtTest skips the test functions, instead of letting them fail with
    // puzzling dates.
    QCOMPARE(QDateTime(QDate(2024, 1, 1), QTime(0, 30)).offsetFromUtc(), 3600);
}

void TstDiensteListeFilter::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<Ids>("found");
    QTest::newRow("empty text: all, in order") << QString() << Ids{1, 2, 3, 4, 5, 6};
    // Kind of service and employer alike; never the musician's name.
    QTest::newRow("orgel") << QStringLiteral("orgel") << Ids{1, 2, 3};
    QTest::newRow("ORGEL upper case") << QStringLiteral("ORGEL") << Ids{1, 2, 3};
    // Just "Vorspiel orgel" has a blank before the word. Trimming the query would also bring in
    // services 1 and 2.
    QTest::newRow("leading blank is kept") << QStringLiteral(" orgel") << Ids{3};
    QTest::newRow("pay group") << QStringLiteral("q") << Ids{4};
    QTest::newRow("umlaut") << QStringLiteral("ökum") << Ids{6};
    // The name stands in every fixture row, so a single hit would show that the musician's column
    // is being searched.
    QTest::newRow("musician not searched") << QStringLiteral("kühn") << Ids{};
    QTest::newRow("missing value never matches") << QStringLiteral("null") << Ids{};
}

void TstDiensteListeFilter::search()
{
    QFETCH(QString, query);
    QFETCH(Ids, found);
    // The plain search keeps the load order, so its result is compared without sorting.
    QCOMPARE(idsOf(DienstSearchService::search(fixture(), query)), found);

    // The prepared filter finds the same services (in its own order).
    DiensteListeFilter filter;
    filter.setRows(fixture());
    Ids prepared = idsOf(filter, filter.filter(query, std::nullopt, std::nullopt));
    // The filter returns newest first. The fixture is loaded with ascending ids, so sorting the
    // ids restores the order of the expected list.
    std::sort(prepared.begin(), prepared.end());
    QCOMPARE(prepared, found);
}

void TstDiensteListeFilter::filterByTextYearAndMonth_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<std::optional<int>>("jahr");
    QTest::addColumn<std::optional<int>>("monat");
    QTest::addColumn<Ids>("shown");
    // An empty optional means no restriction on that part of the date.
    const std::optional<int> alle;
    // Newest first, the service without start last.
    QTest::newRow("all") << QString() << alle << alle << Ids{1, 4, 2, 3, 5, 6};
    QTest::newRow("2024") << QString() << std::optional<int>(2024) << alle << Ids{1, 4, 2};
    QTest::newRow("March 2024") << QString() << std::optional<int>(2024) << std::optional<int>(3) << Ids{1, 4};
    // In UTC this start still lies in December 2023, so a filter working in UTC would leave the
    // result empty.
    QTest::newRow("00:30 on New Year is January 2024")
        << QString() << std::optional<int>(2024) << std::optional<int>(1) << Ids{2};
    // Service 2 would join this result if the year were taken in UTC.
    QTest::newRow("23:30 on New Year's Eve is 2023") << QString() << std::optional<int>(2023) << alle << Ids{3};
    QTest::newRow("month without year counts nothing")
        << QString() << alle << std::optional<int>(3) << Ids{1, 4, 2, 3, 5, 6};
    QTest::newRow("text and year") << QStringLiteral("orgel") << std::optional<int>(2024) << alle << Ids{1, 2};
    // The one service of 2022 is number 5, and neither "auerbach" nor "Trauung" contains the
    // query.
    QTest::newRow("nothing left") << QStringLiteral("orgel") << std::optional<int>(2022) << alle << Ids{};
}

void TstDiensteListeFilter::filterByTextYearAndMonth()
{
    QFETCH(QString, query);
    QFETCH(std::optional<int>, jahr);
    QFETCH(std::optional<int>, monat);
    QFETCH(Ids, shown);
    DiensteListeFilter filter;
    filter.setRows(fixture());
    QCOMPARE(idsOf(filter, filter.filter(query, jahr, monat)), shown);
}

void TstDiensteListeFilter::yearsAreLocal()
{
    DiensteListeFilter filter;
    filter.setRows(fixture());
    // The years come once each and ascending. Service 6 has no start and adds none.
    QCOMPARE(filter.jahre(), (QList<int>{2022, 2023, 2024}));
    // Loading an empty list has to drop the years and entries of the previous load.
    filter.setRows({});
    QVERIFY(filter.jahre().isEmpty());
    QVERIFY(filter.filter(QStringLiteral("x"), 2024, 1).isEmpty());
}

void TstDiensteListeFilter::sortOrder_data()
{
    QTest::addColumn<SortKey>("key");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<Ids>("order");
    QTest::newRow("date, oldest first") << SortKey::DatumVon << true << Ids{6, 5, 3, 2, 4, 1};
    // German order without regard to case: auerbach, Dorfkirche, ORGELBAU, St., Ökumene as O, Zell.
    QTest::newRow("employer A to Z") << SortKey::GemeindeName << true << Ids{5, 3, 6, 2, 1, 4};
    // No two employers compare equal, so this is the exact reverse. Ökumene (6) stands next to
    // ORGELBAU (2) because Ö counts as O and k sorts before r.
    QTest::newRow("employer Z to A") << SortKey::GemeindeName << false << Ids{4, 1, 2, 6, 3, 5};
    // The missing kind of service is the empty text and comes first.
    QTest::newRow("kind of service") << SortKey::Dienstart << true << Ids{4, 2, 1, 6, 5, 3};
    // Equal groups: newest start first.
    QTest::newRow("group") << SortKey::Gruppe << true << Ids{6, 1, 5, 2, 3, 4};
}

void TstDiensteListeFilter::sortOrder()
{
    QFETCH(SortKey, key);
    QFETCH(bool, ascending);
    QFETCH(Ids, order);
    DiensteListeFilter filter;
    filter.setRows(fixture());
    filter.setSort(key, ascending);
    QCOMPARE(idsOf(filter, filter.order()), order);
    // Filtering keeps the order.
    const Ids inYear = idsOf(filter, filter.filter(QString(), 2024, std::nullopt));
    // The services of 2024 are 1, 2 and 4. Picking them from the full order gives the expected
    // sequence: employer A to Z, 5, 3, 6, 2, 1, 4, leaves 2, 1, 4.
    Ids sortedExpected;
    for (const qint64 id : order) {
        if (id == 1 || id == 2 || id == 4)
            sortedExpected << id;
    }
    QCOMPARE(inYear, sortedExpected);
}

void TstDiensteListeFilter::chipCycle()
{
    DiensteListeFilter filter;
    QCOMPARE(filter.sortKey(), SortKey::DatumVon);
    QVERIFY(!filter.sortAscending());
    // Each step holds the chip pressed, then the key and direction expected afterwards. The steps
    // share one filter, so each builds on the state left by the one before and their order
    // matters.
    const QList<QPair<SortKey, QPair<SortKey, bool>>> steps{
        {SortKey::DatumVon, {SortKey::DatumVon, true}},          // the current key reverses: oldest first
        {SortKey::GemeindeName, {SortKey::GemeindeName, true}},  // another key: A to Z
        {SortKey::GemeindeName, {SortKey::GemeindeName, false}},
        {SortKey::Gruppe, {SortKey::Gruppe, true}},
        {SortKey::Dienstart, {SortKey::Dienstart, true}},
        {SortKey::DatumVon, {SortKey::DatumVon, false}},  // the date starts newest first
    };
    for (const auto &step : steps) {
        filter.chooseSortChip(step.first);
        QCOMPARE(filter.sortKey(), step.second.first);
        QCOMPARE(filter.sortAscending(), step.second.second);
    }
    QCOMPARE(DiensteListeFilter::keyName(SortKey::Gruppe), QStringLiteral("gruppe"));
    QCOMPARE(DiensteListeFilter::keyName(SortKey::DatumVon), QStringLiteral("datum_von"));
}

// Equal keys in any direction: newest start first, then the id; the same rows in another load
// order give the same list.
void TstDiensteListeFilter::tiesAreStable()
{
    // The four employers differ just in case and so tie. Service 3 starts a minute later than 7
    // and 9, which share a start and fall back to the id; 4 has no start and goes last.
    const qint64 t = localMs(2024, 5, 5, 10, 0);
    QList<RowMap> rows{row(7, QStringLiteral("zell"), QStringLiteral("A"), QStringLiteral("A"), t),
                       row(3, QStringLiteral("Zell"), QStringLiteral("A"), QStringLiteral("A"), t + 60'000),
                       row(9, QStringLiteral("Zell"), QStringLiteral("A"), QStringLiteral("A"), t),
                       row(4, QStringLiteral("ZELL"), QStringLiteral("A"), QStringLiteral("A"), QVariant())};
    // The expected list is the same for both directions, so descending order must not turn the
    // tie-break round as well.
    for (const bool ascending : {true, false}) {
        DiensteListeFilter filter;
        filter.setRows(rows);
        filter.setSort(SortKey::GemeindeName, ascending);
        QCOMPARE(idsOf(filter, filter.order()), (Ids{3, 7, 9, 4}));
        // The reversal stays in place for the next pass, so the second direction starts from the
        // reversed load order and ends with the original one.
        std::reverse(rows.begin(), rows.end());
        filter.setRows(rows);
        QCOMPARE(idsOf(filter, filter.order()), (Ids{3, 7, 9, 4}));
    }
}

void TstDiensteListeFilter::timeTexts_data()
{
    QTest::addColumn<QVariant>("millis");
    QTest::addColumn<QString>("woDateTime");
    QTest::addColumn<QString>("printed");
    QTest::newRow("Christmas Eve") << QVariant(localMs(2024, 12, 24, 9, 30))
                                   << QStringLiteral("Di., 24. Dez. 2024 09:30") << QStringLiteral("24.12.2024\n09:30");
    QTest::newRow("March") << QVariant(localMs(2024, 3, 3, 18, 5)) << QStringLiteral("So., 3. März 2024 18:05")
                           << QStringLiteral("03.03.2024\n18:05");
    QTest::newRow("New Year, local") << QVariant(localMs(2024, 1, 1, 0, 30))
                                     << QStringLiteral("Mo., 1. Jan. 2024 00:30")
                                     << QStringLiteral("01.01.2024\n00:30");
    QTest::newRow("none") << QVariant() << QString() << QString();
    // Digits in a string are not taken as a time, although QVariant could convert them to a
    // number.
    QTest::newRow("text") << QVariant(QStringLiteral("1700000000000")) << QString() << QString();
    QTest::newRow("out of range") << QVariant(std::numeric_limits<qint64>::max()) << QString() << QString();
}

void TstDiensteListeFilter::timeTexts()
{
    QFETCH(QVariant, millis);
    QFETCH(QString, woDateTime);
    QFETCH(QString, printed);
    QCOMPARE(convertIntToWoDateTime(millis), woDateTime);
    QCOMPARE(DienstZeitText::datumZeileUhrzeit(millis), printed);
}

// The list and the workbook read the zone once and convert many rows with localDate(); every row must
// get the same date as QDateTime's local time, across clock changes, the turn of the year, before 1970
// and after the last transition written out in the zone file.
void TstDiensteListeFilter::zoneAgreesWithLocalTime_data()
{
    QTest::addColumn<qint64>("utcMs");
    // The instants are given in UTC so that they do not depend on the conversion being tested.
    const auto utc = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
    };
    // This is 23:59 in Berlin, still 30 March. With the summer offset of two hours it would
    // already be the 31st.
    QTest::newRow("before spring forward") << utc(2024, 3, 30, 22, 59);
    QTest::newRow("after spring forward") << utc(2024, 3, 31, 1, 0);
    QTest::newRow("October, second 02:30") << utc(2024, 10, 27, 1, 30);
    QTest::newRow("New Year in Berlin, not in UTC") << utc(2023, 12, 31, 23, 30);
    // 22:59 plus 59,999 ms is 23:59:59.999 in Berlin, the last millisecond before the year
    // changes.
    QTest::newRow("last second of 2023 in Berlin") << utc(2023, 12, 31, 22, 59) + 59999;
    QTest::newRow("half a second before 1970") << qint64(-500);
    // Germany had no summer time in 1960, so Berlin reads 23:30 on 1 June. A summer offset would
    // give 2 June.
    QTest::newRow("1960") << utc(1960, 6, 1, 22, 30);
    // Two hours of summer offset make this 00:30 on 2 July in Berlin; with the winter offset it
    // would stay 1 July.
    QTest::newRow("2100, summer") << utc(2100, 7, 1, 22, 30);
    QTest::newRow("2100, winter") << utc(2100, 12, 31, 23, 15);
}

void TstDiensteListeFilter::zoneAgreesWithLocalTime()
{
    QFETCH(qint64, utcMs);
    // The zone has to be read before localDate() is used, and after initTestCase() has set it.
    DienstZeitText::readZone();
    const std::optional<QDate> date = DienstZeitText::localDate(utcMs);
    QVERIFY(date);
    QCOMPARE(*date, QDateTime::fromMSecsSinceEpoch(utcMs).date());
}

QTEST_GUILESS_MAIN(TstDiensteListeFilter)
#include "tst_dienste_liste_filter.moc"
