/*
 * Tests DiensteDao against a fresh database for each data row: inserting, updating, deleting,
 * displaying, year range, exports, group counts and the answers given when the store fails. The
 * fixture functions write services with a chosen owner, the object under test gets its scope
 * through setOwnerId(), and the results are compared with the expected rows or with values read
 * straight from the tables. An empty scope reaches the services of all owners, while a set one
 * reaches those of that account. Most tests add services that must not match, so a missing filter
 * changes the result. Times are milliseconds since the epoch, often tiny numbers such as 1000 that
 * are easy to follow.
 */
#include <QDateTime>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "database/daos/dienste_dao.h"
#include "database/sql/sql_statement.h"
#include "database_error_capture.h"
#include "fixture_rows.h"
#include "support/engine_runs.h"
#include "support/test_database.h"

using Owner = std::optional<qint64>;
using Bound = std::optional<qint64>;
// Lets the test data columns carry an optional. Bound is an alias of the same type, so this one
// declaration serves both; a second one for Bound would be a redefinition.
Q_DECLARE_METATYPE(Owner)

namespace {

// Reads the given time in the local zone, so the result depends on the TZ set in initTestCase().
// Qt Test runs that function before the data functions that call this one. With it, 1.1.2024 00:30
// becomes 31.12.2023 23:30 UTC.
qint64 localMs(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// "gruppe:datum_von" per row, to compare order and selection at a glance.
QStringList groupAndStart(const QList<RowMap> &rows)
{
    QStringList out;
    for (const RowMap &row : rows)
        out.append(row.value(QStringLiteral("gruppe")).toString() + QLatin1Char(':') +
                   QString::number(row.value(QStringLiteral("datum_von")).toLongLong()));
    return out;
}

// Keeps the order of the rows; a caller that does not care about order sorts the result itself.
QList<qint64> serviceIds(const QList<RowMap> &rows)
{
    QList<qint64> ids;
    for (const RowMap &row : rows)
        ids.append(row.value(QStringLiteral("dienste_id")).toLongLong());
    return ids;
}

}  // namespace

// Qt Test finds the private slots by name: initTestCase() runs once, init() and cleanup() run
// around each data row, and a slot ending in _data supplies the rows for the slot without that
// ending. A new test has to be declared here as a slot to be run.
class TestDiensteDao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Drops the database before the next init(). Otherwise make_unique would build the new one
    // while the old one still existed, since the assignment releases the old object last.
    void cleanup() { m_t.reset(); }

    void insertAndReadDisplayRow_data();
    void insertAndReadDisplayRow();
    void updateNeverTakesOverAService_data();
    void updateNeverTakesOverAService();
    void updateWithoutKeyChangesNothing();
    void deleteRecord_data();
    void deleteRecord();
    void deleteMany_data();
    void deleteMany();
    void deleteManyUnderAnotherWriter();
    void countsAndDisplayRowsFollowScopeAndJoin_data();
    void countsAndDisplayRowsFollowScopeAndJoin();
    void yearRange_data();
    void yearRange();
    void exportRows_data();
    void exportRows();
    void employerExportRows_data();
    void employerExportRows();
    void groupCounts_data();
    void groupCounts();
    void failingStoreYieldsFallbacks();

private:
    // Owned by the running test: created in init(), released in cleanup(). The keys below belong
    // to this database and are set anew with it.
    std::unique_ptr<TestDatabase> m_t;
    // The partner rows of the services: musician m (name "Anna"), employers g ("St. Jürgen", km "12")
    // and g2, pay entries a (group A, 1.5), b (group B, 2.0, no kind of service), c (group C, 3.0).
    qint64 m_m = 0, m_other = 0, m_g = 0, m_g2 = 0, m_a = 0, m_b = 0, m_c = 0;
};

void TestDiensteDao::initTestCase()
{
    // Central European time, so that a local year differs from the UTC year around New Year.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // Confirms that the zone took effect: one hour east of UTC in winter is 3600 seconds. Without
    // this check the New Year case in yearRange() could pass or fail for the wrong reason.
    QCOMPARE(QDateTime(QDate(2024, 1, 1), QTime(0, 30)).offsetFromUtc(), 3600);
}

void TestDiensteDao::init()
{
    m_t = std::make_unique<TestDatabase>();
    // Every kind of row counts its ids in a range of its own (musicians from 11, employers from 21, pay
    // entries from 31, services from 41), so a query that reads one id or date column for another shows.
    const std::pair<const char *, const char *> tables[] = {{"benutzer_table", "benutzer_id"},
                                                            {"gemeinde_table", "gemeinde_id"},
                                                            {"entgelt_tabelle_table", "entgelt_id"},
                                                            {"dienste_table", "dienste_id"}};
    // The counter is set to the last key regarded as used, so the first insert gets the next one:
    // 10 for the musicians makes Anna 11 and Bernd 12, and 40 makes the first service 41.
    for (int i = 0; i < 4; ++i)
        m_t->sql().setCounter(QLatin1String(tables[i].first), QLatin1String(tables[i].second), 10 * (i + 1));
    // The partner rows have no owner. Tests scoped to an account still expect their names in the
    // joined rows, so the scope is applied to the services and not to these tables.
    m_m = FixtureRows::benutzer(*m_t, QStringLiteral("Anna"), std::nullopt);
    m_other = FixtureRows::benutzer(*m_t, QStringLiteral("Bernd"), std::nullopt);
    m_g = FixtureRows::gemeinde(*m_t, QStringLiteral("St. Jürgen"), std::nullopt, QStringLiteral("12"));
    m_g2 = FixtureRows::gemeinde(*m_t, QStringLiteral("Dorfkirche"), std::nullopt, QStringLiteral("3"));
    m_a = FixtureRows::entgelt(*m_t, QStringLiteral("A"), QStringLiteral("Hauptgottesdienst"), 1.5, std::nullopt);
    // The missing kind of service is stored as NULL, which insertAndReadDisplayRow() needs to see
    // an empty "Dienstart" next to a filled "gruppe".
    m_b = FixtureRows::entgelt(*m_t, QStringLiteral("B"), std::nullopt, 2.0, std::nullopt);
    m_c = FixtureRows::entgelt(*m_t, QStringLiteral("C"), QStringLiteral("Trauung"), 3.0, std::nullopt);
}

void TestDiensteDao::insertAndReadDisplayRow_data()
{
    QTest::addColumn<Owner>("scope");
    QTest::newRow("administrator or nobody: no owner") << Owner();
    QTest::newRow("account 2") << Owner(2);
}

// Inserts one full and one sparse service through the object under test and reads both back
// through the display query. Columns that query does not return, the owner and the exact duration,
// are read from the table.
void TestDiensteDao::insertAndReadDisplayRow()
{
    QFETCH(Owner, scope);
    DiensteDao dao(m_t->db());
    dao.setOwnerId(scope);

    Dienst d;
    d.benutzerId = m_m;
    d.gemeindeId = m_g;
    d.entgeltId = m_a;
    d.datumVon = 1700000000000;
    d.datumBis = 1700003600000;
    // The duration is passed in explicitly and matches the two dates: 1700003600000 -
    // 1700000000000 = 3600000, one hour.
    d.stundenGenau = 3600000;
    d.km = QStringLiteral("7,5");
    d.bemerkung = QStringLiteral("Vertretung für Jörg");
    const qint64 id = dao.insert(d);
    QVERIFY(id > 0);
    // The record itself carries no owner here; the one stored must come from setOwnerId(), with an
    // empty scope leaving the column NULL.
    QCOMPARE(FixtureRows::ownerOf(*m_t, "dienste_table", "dienste_id", id), scope);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT \"stundenGenau\" FROM dienste_table WHERE dienste_id = %1").arg(id)),
             3600000);

    const std::optional<RowMap> row = dao.getDienstAnzeige(id);
    QVERIFY(row);
    // List comparison respects order, so this fixes the order of the columns as well as their
    // names. The values below are compared in the same order.
    QCOMPARE(row->keys(),
             (QStringList{"benutzer_id", "dienste_id", "datum_von", "datum_bis", "km", "bemerkung", "NutzerName",
                          "GemeindeName", "gemeinde_id", "entgelt_id", "Dienstart", "gruppe"}));
    QCOMPARE(
        row->values(),
        (QVariantList{QVariant(m_m), QVariant(id), QVariant(qint64(1700000000000)), QVariant(qint64(1700003600000)),
                      QVariant(QStringLiteral("7,5")), QVariant(QStringLiteral("Vertretung für Jörg")),
                      QVariant(QStringLiteral("Anna")), QVariant(QStringLiteral("St. Jürgen")), QVariant(m_g),
                      QVariant(m_a), QVariant(QStringLiteral("Hauptgottesdienst")), QVariant(QStringLiteral("A"))}));
    // Comparing QVariants converts between number types, so the equality above would also hold for
    // a double. The type is checked separately because a millisecond date does not fit into 32
    // bits.
    QCOMPARE(row->value(QStringLiteral("datum_von")).typeId(), QMetaType::LongLong);

    // A given key is used; absent texts and a pay entry without kind of service are none.
    Dienst sparse = d;
    // 500 lies far from the keys the counter hands out here, which start at 41, so a generated key
    // could not be mistaken for the given one.
    sparse.diensteId = 500;
    sparse.entgeltId = m_b;
    sparse.km.reset();
    sparse.bemerkung.reset();
    QCOMPARE(dao.insert(sparse), 500);
    const std::optional<RowMap> sparseRow = dao.getDienstAnzeige(500);
    QVERIFY(sparseRow);
    // A NULL column has to arrive as an invalid QVariant, not as an empty string.
    QVERIFY(!sparseRow->value(QStringLiteral("km")).isValid());
    QVERIFY(!sparseRow->value(QStringLiteral("bemerkung")).isValid());
    QVERIFY(!sparseRow->value(QStringLiteral("Dienstart")).isValid());
    QCOMPARE(sparseRow->value(QStringLiteral("gruppe")), QVariant(QStringLiteral("B")));
}

// Each row pairs the scope of the caller with the owner of the service. "changed" is both the
// number of rows the update reports and the switch for which values are expected afterwards.
void TestDiensteDao::updateNeverTakesOverAService_data()
{
    QTest::addColumn<Owner>("scope");
    QTest::addColumn<Owner>("rowOwner");
    QTest::addColumn<int>("changed");
    QTest::newRow("administrator edits a service of account 3, owner stays 3") << Owner() << Owner(3) << 1;
    QTest::newRow("administrator edits a service without owner") << Owner() << Owner() << 1;
    QTest::newRow("account 3 edits its own service") << Owner(3) << Owner(3) << 1;
    QTest::newRow("account 2 cannot edit a service of account 3") << Owner(2) << Owner(3) << 0;
    // A service without owner is not common property: a scoped account must match the owner
    // exactly, and NULL does not match 2.
    QTest::newRow("account 2 cannot edit a service without owner") << Owner(2) << Owner() << 0;
}

// Tries to overwrite a service under the given scope, then reads it back without scope to see
// whether the new or the old values are there. The owner must be the same in both cases.
void TestDiensteDao::updateNeverTakesOverAService()
{
    QFETCH(Owner, scope);
    QFETCH(Owner, rowOwner);
    QFETCH(int, changed);
    const qint64 id = FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 1000, 2000, rowOwner, QStringLiteral("5")});

    Dienst d;
    d.diensteId = id;
    // Every value set from here on differs from the fixture row, so an update that leaves one of
    // the compared columns out, or writes despite the scope, can be told apart.
    d.benutzerId = m_other;
    d.gemeindeId = m_g2;
    d.entgeltId = m_c;
    d.datumVon = 5000;
    d.datumBis = 9000;
    d.stundenGenau = 4000;
    d.km = QStringLiteral("9");
    DiensteDao dao(m_t->db());
    dao.setOwnerId(scope);
    QCOMPARE(dao.updateRecord(d), changed);

    // The scope is lifted for reading. Otherwise account 2 could not see the service of account 3
    // and the test could not show that it was left alone.
    dao.setOwnerId(std::nullopt);
    const std::optional<RowMap> row = dao.getDienstAnzeige(id);
    QVERIFY(row);
    QCOMPARE(row->value(QStringLiteral("datum_von")).toLongLong(), changed ? 5000 : 1000);
    QCOMPARE(row->value(QStringLiteral("gemeinde_id")).toLongLong(), changed ? m_g2 : m_g);
    QCOMPARE(row->value(QStringLiteral("km")).toString(), changed ? QStringLiteral("9") : QStringLiteral("5"));
    // An administrator's edit has an empty scope; writing that scope into the row would turn owner
    // 3 into NULL.
    QCOMPARE(FixtureRows::ownerOf(*m_t, "dienste_table", "dienste_id", id), rowOwner);
}

// A record without diensteId must not reach the table: the update reports 0, logs one error, and
// neither alters the present service nor adds another.
void TestDiensteDao::updateWithoutKeyChangesNothing()
{
    FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 1000, 2000});
    Dienst d;
    d.benutzerId = m_other;
    d.gemeindeId = m_g2;
    d.entgeltId = m_c;
    DiensteDao dao(m_t->db());
    // Created before the call so that the message of the call is captured.
    DatabaseErrorCapture log;
    QCOMPARE(dao.updateRecord(d), 0);
    QVERIFY(log.exactlyOneDatabaseError());
    // Looks for the old musician, employer and start together; had the update hit the row, none
    // would match and the count would be 0.
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table WHERE benutzer_id = %1 AND "
                                        "gemeinde_id = %2 AND datum_von = 1000")
                             .arg(m_m)
                             .arg(m_g)),
             1);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), 1);
}

// "missingKey" makes the test ask for a key beyond the stored ones; "deleted" says whether a row
// is expected to go.
void TestDiensteDao::deleteRecord_data()
{
    QTest::addColumn<Owner>("scope");
    QTest::addColumn<Owner>("rowOwner");
    QTest::addColumn<bool>("missingKey");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("administrator deletes a service of account 3") << Owner() << Owner(3) << false << true;
    QTest::newRow("account 3 deletes its own service") << Owner(3) << Owner(3) << false << true;
    QTest::newRow("account 2 cannot delete a service of account 3") << Owner(2) << Owner(3) << false << false;
    QTest::newRow("key that does not exist") << Owner() << Owner() << true << false;
}

// Since the return value does not tell whether a row was deleted, the number of rows left decides:
// 1 after a deletion, 2 if nothing matched.
void TestDiensteDao::deleteRecord()
{
    QFETCH(Owner, scope);
    QFETCH(Owner, rowOwner);
    QFETCH(bool, missingKey);
    QFETCH(bool, deleted);
    const qint64 id = FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 1000, 2000, rowOwner});
    // A second service of the same owner, which has to survive; a delete that ignored the key and
    // went by owner alone would leave 0 rows.
    FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 3000, 4000, rowOwner});
    DiensteDao dao(m_t->db());
    dao.setOwnerId(scope);
    // The answer is 1 whenever the statement ran, whether or not a row was there.
    QCOMPARE(dao.deleteRecord(missingKey ? id + 1000 : id), 1);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), deleted ? 1 : 2);
}

// The lists hold positions, not keys, because the keys exist only once the test has inserted its
// services.
void TestDiensteDao::deleteMany_data()
{
    QTest::addColumn<Owner>("scope");
    QTest::addColumn<QList<int>>("asked");  // indexes into the four services below; 4 is a key that does not exist
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QList<int>>("left");
    // Services 0 and 1 belong to account 2, 2 to account 3, 3 to nobody.
    QTest::newRow("administrator, all") << Owner() << QList<int>{0, 1, 2, 3} << 4 << QList<int>{};
    // The keys are asked for in reverse and mixed with foreign ones. Those of other owners are
    // skipped without failing the call, so 2 is reported and services 2 and 3 stay.
    QTest::newRow("account 2 asks for all, its own go") << Owner(2) << QList<int>{3, 2, 1, 0} << 2 << QList<int>{2, 3};
    QTest::newRow("account 3 asks for another's") << Owner(3) << QList<int>{0} << 0 << QList<int>{0, 1, 2, 3};
    // Positions 4, 1, 1 become the keys 999, 42, 42. One row is deleted, and the result counts
    // deleted rows, not keys asked for.
    QTest::newRow("missing and repeated keys count once") << Owner() << QList<int>{4, 1, 1} << 1 << QList<int>{0, 2, 3};
    QTest::newRow("nothing asked") << Owner(2) << QList<int>{} << 0 << QList<int>{0, 1, 2, 3};
}

// Turns the positions into keys, deletes them under the given scope, and compares both the
// reported number and the exact keys that remain.
void TestDiensteDao::deleteMany()
{
    QFETCH(Owner, scope);
    QFETCH(QList<int>, asked);
    QFETCH(int, deleted);
    QFETCH(QList<int>, left);
    // A braced list is evaluated from left to right, so the services get rising keys, 41 to 44.
    // The last entry is a key that is not in the table.
    const QList<qint64> ids{
        FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 1000, 2000, 2}),
        FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 3000, 4000, 2}),
        FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 5000, 6000, 3}),
        FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 7000, 8000, std::nullopt}),
        999,
    };
    QList<qint64> askedIds;
    for (const int i : asked)
        askedIds << ids.at(i);
    DiensteDao dao(m_t->db());
    dao.setOwnerId(scope);
    QCOMPARE(dao.deleteMany(askedIds), deleted);

    // The positions in "left" are written in rising order, which gives rising keys and lets the
    // list match the sorted query below.
    QList<qint64> expected;
    for (const int i : left)
        expected << ids.at(i);
    QList<qint64> remaining;
    Sql::Statement q(m_t->sql(), "SELECT dienste_id FROM dienste_table ORDER BY dienste_id");
    while (q.executeStep())
        remaining << q.int64(0);
    QCOMPARE(remaining, expected);
}

// Another program holds the write lock (a second instance, a backup tool): nothing is deleted, not
// even the first of the services, and the caller learns of the failure.
void TestDiensteDao::deleteManyUnderAnotherWriter()
{
    if (m_t->engine() == Sql::Engine::Postgres)
        QSKIP("a lock on the whole file is SQLite's; the server locks rows");
    QList<qint64> ids;
    // Service i runs from 1000 * i to 1000 * i + 500, so the last one is 4000 to 4500. All belong
    // to account 2, the scope used below; a failure can then not be put down to ownership.
    for (int i = 0; i < 5; ++i)
        ids << FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 1000 * i, 1000 * i + 500, 2});
    DiensteDao dao(m_t->db());
    dao.setOwnerId(2);
    // Shows that reading works and that all five are within the scope before the lock is taken.
    QCOMPARE(dao.getDiensteAnzeige(m_m).size(), 5);

    // A second connection to the same file stands in for the other program, since SQLite locks
    // between connections even within one process.
    SQLite::Database other(m_t->path().toStdString(), SQLite::OPEN_READWRITE);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write, and
    // this connection does not write anything.
    other.exec("BEGIN IMMEDIATE");
    DatabaseErrorCapture log;
    // -1 marks a failure and is distinct from 0, the answer when no row matched.
    QCOMPARE(dao.deleteMany(ids), -1);
    QVERIFY2(log.exactlyOneDatabaseError(), qPrintable(log.messages().join(QLatin1Char('|'))));
    QVERIFY(log.messages().first().contains(QStringLiteral("locked")));
    // Releases the lock, which the second deleteMany() needs in order to succeed.
    other.exec("ROLLBACK");
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), 5);
    // Once the other writer is done, the same call deletes them all.
    QCOMPARE(dao.deleteMany(ids), 5);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), 0);
}

// "count" and "shown" differ on purpose: service 2 loses its pay entry, so account 2 has three
// services but sees two, and without a scope it is four against three.
void TestDiensteDao::countsAndDisplayRowsFollowScopeAndJoin_data()
{
    QTest::addColumn<Owner>("scope");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("shown");  // indexes into the services of musician m
    QTest::newRow("administrator or nobody") << Owner() << 4 << QList<int>{0, 1, 3};
    QTest::newRow("account 2") << Owner(2) << 3 << QList<int>{0, 1};
    QTest::newRow("account 3") << Owner(3) << 1 << QList<int>{3};
}

// Compares the plain count with the joined list and the single display row. The count looks at the
// services alone, while both display queries need the pay entry to exist.
void TestDiensteDao::countsAndDisplayRowsFollowScopeAndJoin()
{
    QFETCH(Owner, scope);
    QFETCH(int, count);
    QFETCH(QList<int>, shown);
    // Shares group "A" with the regular entry but has a key of its own, so deleting it leaves the
    // other services of that group displayed.
    const qint64 gone = FixtureRows::entgelt(*m_t, QStringLiteral("A"), QStringLiteral("gelöscht"), 1.0, {});
    const QList<qint64> ids{
        FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 1000, 2000, 2}),
        FixtureRows::dienst(*m_t, {m_m, m_g2, m_b, 3000, 4000, 2}),
        // Its pay entry is deleted below: still counted, no longer displayed.
        FixtureRows::dienst(*m_t, {m_m, m_g, gone, 5000, 6000, 2}),
        FixtureRows::dienst(*m_t, {m_m, m_g, m_c, 7000, 8000, 3}),
    };
    // Belongs to the other musician and to account 2, so it would raise the count if the query
    // filtered by owner only.
    FixtureRows::dienst(*m_t, {m_other, m_g, m_a, 1000, 2000, 2});
    // Deleted straight in the table, after the services were written, which leaves service 2
    // pointing to a pay entry that is gone.
    m_t->exec(QStringLiteral("DELETE FROM entgelt_tabelle_table WHERE entgelt_id = %1").arg(gone));

    DiensteDao dao(m_t->db());
    dao.setOwnerId(scope);
    QCOMPARE(dao.countForBenutzer(m_m), count);

    const QList<RowMap> rows = dao.getDiensteAnzeige(m_m);
    QList<qint64> expected;
    for (int i : shown)
        expected.append(ids[i]);
    QList<qint64> actual = serviceIds(rows);
    // The order of the display list is not what is tested here, so the keys are sorted to match
    // the rising expected ones.
    std::sort(actual.begin(), actual.end());
    QCOMPARE(actual, expected);
    for (const RowMap &row : rows) {
        // The list carries fewer columns than the single display row: km, bemerkung and
        // gemeinde_id are absent.
        QCOMPARE(row.keys(), (QStringList{"benutzer_id", "dienste_id", "datum_von", "datum_bis", "NutzerName",
                                          "GemeindeName", "entgelt_id", "Dienstart", "gruppe"}));
        QCOMPARE(row.value(QStringLiteral("NutzerName")), QVariant(QStringLiteral("Anna")));
    }
    // The single row follows the same rules as the list, so service 2 is not found under any scope
    // and foreign services are not found under an account's.
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(dao.getDienstAnzeige(ids[i]).has_value(), shown.contains(i));
    // A key that was not handed out, 44 + 100 = 144, gives no row.
    QVERIFY(!dao.getDienstAnzeige(ids.last() + 100));
}

void TestDiensteDao::yearRange_data()
{
    QTest::addColumn<QList<qint64>>("starts");
    QTest::addColumn<Owner>("scope");
    QTest::addColumn<int>("minYear");  // 0 stands for the current year
    QTest::addColumn<int>("maxYear");
    QTest::newRow("no services: the current year twice") << QList<qint64>{} << Owner() << 0 << 0;
    // The later date comes first, so a range taken from the first and last inserted rows would be
    // the wrong way round.
    QTest::newRow("31.12.2023 23:30 and 2.1.2025 local")
        << QList<qint64>{localMs(2025, 1, 2, 10, 0), localMs(2023, 12, 31, 23, 30)} << Owner() << 2023 << 2025;
    // 00:30 on New Year's Day in Central Europe is still 2023 in UTC.
    QTest::newRow("New Year's night counts in local time")
        << QList<qint64>{localMs(2024, 1, 1, 0, 30)} << Owner() << 2024 << 2024;
    // The services of this test have no owner, so account 7 finds none and gets the current year
    // twice, not 2020.
    QTest::newRow("an account without services") << QList<qint64>{localMs(2020, 6, 1, 9, 0)} << Owner(7) << 0 << 0;
}

// Inserts one service per start and compares the smallest and largest local year of the starts
// with the expected pair.
void TestDiensteDao::yearRange()
{
    QFETCH(QList<qint64>, starts);
    QFETCH(Owner, scope);
    QFETCH(int, minYear);
    QFETCH(int, maxYear);
    for (qint64 start : starts) {
        // Ends far in the future must not widen the range: only starts count.
        FixtureRows::dienst(*m_t, {m_m, m_g, m_a, start, localMs(2031, 5, 5, 5, 5)});
    }
    DiensteDao dao(m_t->db());
    dao.setOwnerId(scope);
    const int current = QDate::currentDate().year();
    // 0 in the data is replaced by the current year here, which keeps a changing year out of the
    // data rows.
    QCOMPARE(dao.getYearRange(), (YearRange{minYear ? minYear : current, maxYear ? maxYear : current}));
}

// The two forms differ in their columns: the office form adds the separate names, the examination
// year and km. The order of the keys is part of the expectation.
void TestDiensteDao::exportRows_data()
{
    QTest::addColumn<bool>("isPdf");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("list workbook") << false << QStringList{"benutzer_id", "NutzerName", "NutzerOrt", "NutzerStrasse",
                                                           "dienste_id",  "datum_von",  "datum_bis", "GemeindeName",
                                                           "entgelt_id",  "Dienstart",  "gruppe"};
    QTest::newRow("office form") << true << QStringList{"benutzer_id", "NutzerName", "NutzerOrt",     "NutzerStrasse",
                                                        "nachname",    "vorname",    "pruefungsjahr", "dienste_id",
                                                        "datum_von",   "datum_bis",  "GemeindeName",  "km",
                                                        "entgelt_id",  "Dienstart",  "gruppe"};
}

// Runs the export once as account 2 and once without scope. Of three services, one belongs to
// account 3 and one to another musician, so the first run returns one row and the second two.
void TestDiensteDao::exportRows()
{
    QFETCH(bool, isPdf);
    QFETCH(QStringList, keys);
    // The fixture does not fill these columns. The street is left out on purpose, so
    // "NutzerStrasse" has to come back as an invalid value.
    m_t->exec(QStringLiteral("UPDATE benutzer_table SET ort = 'Quellfurt', pruefungsjahr = 19990701 "
                             "WHERE benutzer_id = %1")
                  .arg(m_m));
    // The 99 typed for the service differs from the employer's 12, which tells the two sources of
    // km apart further down.
    const qint64 own = FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 1000, 2000, 2, QStringLiteral("99")});
    FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 3000, 4000, 3});
    FixtureRows::dienst(*m_t, {m_other, m_g, m_a, 1000, 2000, 2});

    DiensteDao dao(m_t->db());
    dao.setOwnerId(2);
    const QList<RowMap> rows = dao.getDiensteFuerExport(m_m, isPdf);
    QCOMPARE(rows.size(), 1);
    const RowMap &row = rows.first();
    QCOMPARE(row.keys(), keys);
    QCOMPARE(row.value(QStringLiteral("dienste_id")), QVariant(own));
    QCOMPARE(row.value(QStringLiteral("NutzerOrt")), QVariant(QStringLiteral("Quellfurt")));
    QVERIFY(!row.value(QStringLiteral("NutzerStrasse")).isValid());
    QCOMPARE(row.value(QStringLiteral("GemeindeName")), QVariant(QStringLiteral("St. Jürgen")));
    if (isPdf) {
        QCOMPARE(row.value(QStringLiteral("vorname")), QVariant(QStringLiteral("Vorname Anna")));
        QCOMPARE(row.value(QStringLiteral("pruefungsjahr")), QVariant(qint64(19990701)));
        // The distance kept with the employer, not the kilometres typed for the service.
        QCOMPARE(row.value(QStringLiteral("km")), QVariant(QStringLiteral("12")));
    }

    dao.setOwnerId(std::nullopt);
    // Lifting the scope adds the service of account 3; the one of the other musician still has to
    // be left out.
    QCOMPARE(dao.getDiensteFuerExport(m_m, isPdf).size(), 2);
}

// "from" is compared with the start of a service. "to" is compared with its end, or with its start
// when "bisAufBeginn" is true. Both bounds are inclusive, and an empty one does not limit.
void TestDiensteDao::employerExportRows_data()
{
    QTest::addColumn<Bound>("from");
    QTest::addColumn<Bound>("to");
    QTest::addColumn<Owner>("scope");
    QTest::addColumn<bool>("bemerkung");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("bisAufBeginn");
    // Services of m at g: A 100-150, A 300-350, B 200-250, B 50-80, and A 120-130 of account 3.
    QTest::newRow("no period: group A before B, each by start")
        << Bound() << Bound() << Owner(2) << false << QStringList{"A:100", "A:300", "B:50", "B:200"} << false;
    QTest::newRow("from only, inclusive")
        << Bound(200) << Bound() << Owner(2) << false << QStringList{"A:300", "B:200"} << false;
    // The ends 150, 80 and 250 are within 250, the last one exactly on the bound; A 300-350 is
    // out.
    QTest::newRow("to only, inclusive") << Bound() << Bound(250) << Owner(2) << false
                                        << QStringList{"A:100", "B:50", "B:200"} << false;
    QTest::newRow("both bounds, with remark")
        << Bound(100) << Bound(250) << Owner(2) << true << QStringList{"A:100", "B:200"} << false;
    // The end 130 of account 3's service is within 150, so it appears between the others of its
    // group, ordered by start.
    QTest::newRow("administrator sees every owner")
        << Bound() << Bound(150) << Owner() << false << QStringList{"A:100", "A:120", "B:50"} << false;
    // A service that starts inside and ends after the upper bound belongs to the period by its start.
    QTest::newRow("upper bound on the start")
        << Bound(100) << Bound(300) << Owner(2) << false << QStringList{"A:100", "A:300", "B:200"} << true;
    // The same period as above, but A 300-350 now drops out because its end, 350, is past 300.
    QTest::newRow("upper bound on the end")
        << Bound(100) << Bound(300) << Owner(2) << false << QStringList{"A:100", "B:200"} << false;
}

// Checks selection, order and columns of the export for one musician at one employer, first in the
// short "gruppe:start" form and then by single values.
void TestDiensteDao::employerExportRows()
{
    QFETCH(Bound, from);
    QFETCH(Bound, to);
    QFETCH(Owner, scope);
    QFETCH(bool, bemerkung);
    QFETCH(QStringList, expected);
    QFETCH(bool, bisAufBeginn);
    // The services are inserted out of order, B before A and late before early, so the expected
    // order can come only from the query.
    FixtureRows::dienst(*m_t, {m_m, m_g, m_b, 200, 250, 2, QStringLiteral("4"), QStringLiteral("Probe")});
    FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 300, 350, 2});
    FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 100, 150, 2, QStringLiteral("12,5")});
    FixtureRows::dienst(*m_t, {m_m, m_g, m_b, 50, 80, 2});
    FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 120, 130, 3});
    // This service at another employer and the next one of another musician have the same times as
    // A 100-150; a missing filter would show as a second "A:100".
    FixtureRows::dienst(*m_t, {m_m, m_g2, m_a, 100, 150, 2});
    FixtureRows::dienst(*m_t, {m_other, m_g, m_a, 100, 150, 2});

    DiensteDao dao(m_t->db());
    dao.setOwnerId(scope);
    // The musician stands between the two bounds and the employer after them. All four are whole
    // numbers or optionals of them, so swapped arguments would still compile.
    const QList<RowMap> rows = dao.getDiensteFuerGemeindeExport(from, m_m, to, m_g, bemerkung, bisAufBeginn);
    QCOMPARE(groupAndStart(rows), expected);
    // The remark is a column only when asked for, and then stands before km.
    const QStringList keys =
        bemerkung ? QStringList{"Dienstart", "gruppe", "stundenFaktor", "datum_von", "datum_bis", "bemerkung", "km"}
                  : QStringList{"Dienstart", "gruppe", "stundenFaktor", "datum_von", "datum_bis", "km"};
    for (const RowMap &row : rows)
        QCOMPARE(row.keys(), keys);
    // Wherever "A:100" is expected it is the first row, so its values can be checked there. Here
    // km is the service's own "12,5", not the employer's "12" as in the office form.
    if (expected.contains(QStringLiteral("A:100"))) {
        const RowMap &first = rows.first();
        QCOMPARE(first.values().first(), QVariant(QStringLiteral("Hauptgottesdienst")));
        QCOMPARE(first.value(QStringLiteral("stundenFaktor")), QVariant(1.5));
        QCOMPARE(first.value(QStringLiteral("datum_bis")), QVariant(qint64(150)));
        QCOMPARE(first.value(QStringLiteral("km")), QVariant(QStringLiteral("12,5")));
    }
    // The one row with a remark, B 200-250, is last in the data row that asks for remarks.
    if (bemerkung)
        QCOMPARE(rows.last().value(QStringLiteral("bemerkung")), QVariant(QStringLiteral("Probe")));
}

// The bounds work as in the employer export. Each expected row holds the number of services, the
// group and the employer's name, in the order of the columns.
void TestDiensteDao::groupCounts_data()
{
    QTest::addColumn<Bound>("from");
    QTest::addColumn<Bound>("to");
    QTest::addColumn<Owner>("scope");
    QTest::addColumn<QList<QVariantList>>("expected");  // AnzABCDid, gruppe, name per row
    QTest::addColumn<bool>("bisAufBeginn");
    const QString g = QStringLiteral("St. Jürgen");
    // Services of m at g: A 100-150, A 300-350, C 200-250; A 400-450 of account 3.
    QTest::newRow("groups A and C only, A first")
        << Bound() << Bound() << Owner(2) << QList<QVariantList>{{qint64(2), "A", g}, {qint64(1), "C", g}} << false;
    // Without a scope the A service of account 3 is counted too: 100, 300 and 400 make three.
    QTest::newRow("administrator sees every owner")
        << Bound() << Bound() << Owner() << QList<QVariantList>{{qint64(3), "A", g}, {qint64(1), "C", g}} << false;
    QTest::newRow("from only") << Bound(200) << Bound() << Owner(2)
                               << QList<QVariantList>{{qint64(1), "A", g}, {qint64(1), "C", g}} << false;
    QTest::newRow("to only") << Bound() << Bound(250) << Owner(2)
                             << QList<QVariantList>{{qint64(1), "A", g}, {qint64(1), "C", g}} << false;
    // The starts 200 and 300 lie within 200 to 320, so C and one A count. With the bound on the
    // end, as in the next row, A 300-350 falls out and its group disappears.
    QTest::newRow("upper bound on the start") << Bound(200) << Bound(320) << Owner(2)
                                              << QList<QVariantList>{{qint64(1), "A", g}, {qint64(1), "C", g}} << true;
    QTest::newRow("upper bound on the end")
        << Bound(200) << Bound(320) << Owner(2) << QList<QVariantList>{{qint64(1), "C", g}} << false;
    // A group without services gives no row at all, not a row with 0.
    QTest::newRow("period without services") << Bound(1000) << Bound(2000) << Owner() << QList<QVariantList>{} << false;
}

// Counts the services per group for one musician at one employer and compares the rows in order,
// so group A has to come before C.
void TestDiensteDao::groupCounts()
{
    QFETCH(Bound, from);
    QFETCH(Bound, to);
    QFETCH(Owner, scope);
    QFETCH(QList<QVariantList>, expected);
    QFETCH(bool, bisAufBeginn);
    FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 100, 150, 2});
    FixtureRows::dienst(*m_t, {m_m, m_g, m_c, 200, 250, 2});
    FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 300, 350, 2});
    FixtureRows::dienst(*m_t, {m_m, m_g, m_a, 400, 450, 3});
    // Both group B services lie outside the request, one by employer and one by musician; a B row
    // in the result would mean that one of these filters is missing.
    FixtureRows::dienst(*m_t, {m_m, m_g2, m_b, 100, 150, 2});
    FixtureRows::dienst(*m_t, {m_other, m_g, m_b, 100, 150, 2});

    DiensteDao dao(m_t->db());
    dao.setOwnerId(scope);
    const QList<RowMap> rows = dao.getDiensteCountByGruppe(from, m_m, to, m_g, bisAufBeginn);
    // Also guards the loop: a failed comparison leaves the function, so expected[i] stays in
    // range.
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].keys(), (QStringList{"AnzABCDid", "gruppe", "name"}));
        QCOMPARE(rows[i].values(), expected[i]);
    }
}

// Removes the table and calls each operation once. Each has to return its fallback value without
// throwing and log exactly one error that names the missing table.
void TestDiensteDao::failingStoreYieldsFallbacks()
{
    // Affects just this test, since init() builds a new database for the next one.
    m_t->exec(QStringLiteral("DROP TABLE dienste_table"));
    DiensteDao dao(m_t->db());
    dao.setOwnerId(2);
    Dienst d;
    d.diensteId = 1;
    const int year = QDate::currentDate().year();

    // Each entry pairs a name for the failure message with a call that tells whether the fallback
    // was right. The lambdas capture by reference, so they must run while "dao", "d" and "year"
    // exist, as the loop below does.
    const QList<std::pair<const char *, std::function<bool()>>> operations{
        {"insert", [&] { return dao.insert(d) == -1; }},
        {"updateRecord", [&] { return dao.updateRecord(d) == 0; }},
        {"deleteRecord", [&] { return dao.deleteRecord(1) == 0; }},
        {"deleteMany",
         [&] {
             // The fallbacks are not uniform: insert and deleteMany give -1, while updateRecord
             // and deleteRecord give 0. For deleteRecord that 0 is what sets a failure apart from
             // a statement that ran and found nothing.
             return dao.deleteMany({1, 2}) == -1;
         }},
        {"countForBenutzer", [&] { return dao.countForBenutzer(m_m) == 0; }},
        {"getDiensteAnzeige", [&] { return dao.getDiensteAnzeige(m_m).isEmpty(); }},
        {"getDienstAnzeige", [&] { return !dao.getDienstAnzeige(1); }},
        {"getYearRange",
         [&] {
             // With no year to read, the range falls back to the current year twice, as it does
             // for an empty table.
             return dao.getYearRange() == YearRange{year, year};
         }},
        {"getDiensteFuerExport", [&] { return dao.getDiensteFuerExport(m_m, true).isEmpty(); }},
        {"getDiensteFuerGemeindeExport",
         [&] { return dao.getDiensteFuerGemeindeExport(1, m_m, 2, m_g, true).isEmpty(); }},
        {"getDiensteCountByGruppe", [&] { return dao.getDiensteCountByGruppe(1, m_m, 2, m_g).isEmpty(); }},
    };

    // Each engine's own words for the missing table reach the log.
    const QString missing = m_t->engine() == Sql::Engine::Postgres
                                ? QStringLiteral("relation \"dienste_table\" does not exist")
                                : QStringLiteral("no such table: dienste_table");
    DatabaseErrorCapture log;
    for (const auto &[name, operation] : operations) {
        // Messages of the previous operation are dropped, so the check for exactly one error
        // applies to the current operation alone.
        log.clear();
        QVERIFY2(operation(), name);
        QVERIFY2(log.exactlyOneDatabaseError(),
                 qPrintable(QString::fromLatin1(name) + QStringLiteral(": ") + log.messages().join(QLatin1Char('|'))));
        // Taking the first message relies on the check above, which has made sure that there is
        // one.
        QVERIFY2(log.messages().first().contains(missing), qPrintable(log.messages().first()));
    }
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included after it.
VESTRA_TEST_ON_EVERY_ENGINE(TestDiensteDao)
#include "tst_dienste_dao.moc"
