// The same store on both engines: a SQLite file and a schema on the private PostgreSQL server of the
// test run. Every query of the program gives the same answer on both; the server's own failures (a
// connection lost in a transaction, an upgrade that fails) leave its tables as they were.

#include <QtTest>
#include <functional>

#include "database/daos/benutzer_dao.h"
#include "database/daos/dienste_dao.h"
#include "database/daos/entgelt_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "database/db_guard.h"
#include "database/sql/pg_connection.h"
#include "database/sql/sql_error.h"
#include "database/sql/sql_statement.h"
#include "database/sql/sql_transaction.h"
#include "services/dienste/dienst_search_service.h"
#include "support/pg_test_server.h"
#include "support/test_database.h"

namespace {

// Messages gathered while captureLog is installed. init empties the list before each test function
// and data row, so a count such as the one in the failing upgrade covers that test alone.
QStringList g_log;

// Takes the place of Qt's message handler, so a captured message goes into the list and is not
// printed. The tests install it just around the steps whose log they check, and a null pointer
// puts Qt's default handler back.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message);
}

// A value as text with its kind, so that 2 and 2.0 and "2" stay apart.
QString shown(const QVariant &v)
{
    // An invalid variant is the SQL NULL. It gets no kind in front, so a column holding the text
    // NULL still differs: that one reads "QString:NULL".
    if (!v.isValid())
        return QStringLiteral("NULL");
    return QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
}

// One string per row, its cells written as name=kind:value and joined by bars, as in
// "gruppe=QString:A|name=QString:...". Column names and value kinds therefore take part in the
// comparison of the engines, not only the values.
QStringList shown(const QList<RowMap> &rows)
{
    QStringList out;
    for (const RowMap &row : rows) {
        QStringList cells;
        for (qsizetype i = 0; i < row.size(); ++i)
            cells << row.keys().at(i) + QLatin1Char('=') + shown(row.values().at(i));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Milliseconds since the epoch for a full hour in local time. fill and the date limits of the
// queries both go through here, so they agree in whatever time zone the test runs.
qint64 at(int year, int month, int day, int hour)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0)).toMSecsSinceEpoch();
}

// Two accounts' musicians, employers, pay entries and services, written through the data-access
// objects so that both engines receive the very same rows.
void fill(AppDatabase &db)
{
    BenutzerDao benutzer(db);
    GemeindeDao gemeinde(db);
    EntgeltDao entgelt(db);
    DiensteDao dienste(db);
    // The order of the inserts matters, because the tests name rows by key. On an empty store
    // account 1 gets musician 1 and employers 1 and 2, account 2 gets musician 2 and employers 3
    // and 4, and the services are 1 to 12 and 13 to 24.
    for (const qint64 owner : {1, 2}) {
        benutzer.setOwnerId(owner);
        gemeinde.setOwnerId(owner);
        entgelt.setOwnerId(owner);
        dienste.setOwnerId(owner);
        Benutzer b;
        b.vorname = owner == 1 ? QStringLiteral("Jürgen") : QStringLiteral("Lena");
        b.nachname = QStringLiteral("Kantor");
        b.name = b.vorname + QStringLiteral(" Kantor");
        // 23.75, like the factors 2.0 and 1.25 below, is exact in binary floating point, so
        // rounding cannot make the two engines' texts differ.
        b.stundenSatz = 23.75;
        b.pruefungsjahr = 19990701;
        const qint64 musiker = benutzer.insert(b);
        Gemeinde g1;
        g1.name = QStringLiteral("St. Jürgen mit neuer Orgel");
        g1.km = QStringLiteral("7,5");
        Gemeinde g2;
        g2.name = QStringLiteral("Orgelbauverein Quellfurt");
        g2.km = QStringLiteral("12");
        const qint64 erste = gemeinde.insert(g1);
        const qint64 zweite = gemeinde.insert(g2);
        Entgelt e1;
        e1.gruppe = QStringLiteral("A");
        e1.artDesDienstes = QStringLiteral("Hauptgottesdienst");
        e1.stundenFaktor = 2.0;
        Entgelt e2;
        e2.gruppe = QStringLiteral("D");
        // The capital umlaut matters: the search for "ÜBE" finds this text only if upper and lower
        // case are matched beyond ASCII.
        e2.artDesDienstes = QStringLiteral("Chorprobe zum Üben");
        e2.stundenFaktor = 1.25;
        const qint64 haupt = entgelt.insert(e1);
        const qint64 probe = entgelt.insert(e2);
        for (int i = 0; i < 12; ++i) {
            Dienst d;
            d.benutzerId = musiker;
            // The remainders spread the cases over the 12 services: i = 0, 3, 6 and 9 go to the
            // second employer and the other eight to the first, while even i get group A and odd i
            // group D.
            d.gemeindeId = i % 3 ? erste : zweite;
            d.entgeltId = i % 2 ? probe : haupt;
            // i / 5 is an integer division: i = 0 to 4 fall in 2023, 5 to 9 in 2024, 10 and 11 in
            // 2025, each in month i + 1. The hour is 10 for account 1 and 11 for account 2, so the
            // accounts' rows differ.
            d.datumVon = at(2023 + i / 5, 1 + i, 10, 9 + int(owner));
            d.datumBis = d.datumVon + 90 * 60 * 1000;
            // The duration is kept in milliseconds: 90 minutes are 5,400,000.
            d.stundenGenau = d.datumBis - d.datumVon;
            // Services 0, 4 and 8 get no km, and the next line gives only 0, 5 and 10 a remark. So
            // NULL occurs in both columns, and service 0 has a remark without km.
            d.km = i % 4 ? std::optional<QString>(QString::number(i)) : std::nullopt;
            d.bemerkung = i % 5 ? std::nullopt : std::optional<QString>(QStringLiteral("Vertretung \"Ü\" 🎹"));
            dienste.insert(d);
        }
    }
}

// Every row of every table, ordered by key, as text of the layer's values.
QStringList snapshot(Sql::Connection &c)
{
    QStringList all;
    for (const char *table : {"app_user_table", "benutzer_table", "gemeinde_table", "entgelt_tabelle_table",
                              "einstellungen_table", "dienste_table"}) {
        // The table's name goes in ahead of its rows, so a row cannot pass for one of the
        // neighbouring table, and an empty table still leaves its mark.
        all << QString::fromLatin1(table);
        // Without ORDER BY a server may return rows in another order after a rolled-back change,
        // and two equal states would then compare as different.
        Sql::Statement q(c, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table)));
        while (q.executeStep()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("NULL") : q.qtext(i));
            all << cells.join(QLatin1Char('|'));
        }
    }
    return all;
}

using Query = std::function<QStringList(AppDatabase &)>;

}  // namespace

// Makes the function type known to Qt's meta-type system, which lets a test data column carry a
// query. It has to stand outside the anonymous namespace, since it specialises a template of Qt's.
Q_DECLARE_METATYPE(Query)

class TestSqlEngines : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test. Both stores are then shared by the comparing tests, which
    // only read them; the tests that change or break a store create one of their own.
    void initTestCase()
    {
        m_sqlite = std::make_unique<TestDatabase>(Sql::Engine::Sqlite);
        m_pg = std::make_unique<TestDatabase>(Sql::Engine::Postgres);
        fill(m_sqlite->db());
        fill(m_pg->db());
    }

    void cleanupTestCase()
    {
        m_sqlite.reset();
        m_pg.reset();
    }

    void init() { g_log.clear(); }

    void sameAnswersOnBothEngines_data()
    {
        QTest::addColumn<Query>("query");
        QTest::addColumn<QStringList>("expectedHead");  // the first rows, written out; empty: not checked

        // Wraps a call on the services' data-access object into a Query: the object is made on
        // whichever store is passed in, and limited to the owner first. owner and call are
        // captured by copy because the Query runs after this function has returned.
        const auto scoped = [](std::optional<qint64> owner, auto call) {
            return Query([owner, call](AppDatabase &db) {
                DiensteDao dao(db);
                dao.setOwnerId(owner);
                return call(dao);
            });
        };
        QTest::newRow("service list of the owner")
            << scoped(1, [](DiensteDao &d) { return shown(d.getDiensteAnzeige(1)); }) << QStringList();
        // Account 2 asks for account 1's musician and must get no rows. The appended "Ende" keeps
        // the answer from being empty, which the test rejects, and as the expected first entry it
        // proves that nothing came before it.
        QTest::newRow("service list of another's musician")
            << scoped(2, [](DiensteDao &d) { return shown(d.getDiensteAnzeige(1)) << QStringLiteral("Ende"); })
            << QStringList{QStringLiteral("Ende")};
        QTest::newRow("service list, administrator")
            << scoped(std::nullopt, [](DiensteDao &d) { return shown(d.getDiensteAnzeige(2)); }) << QStringList();
        // Service 5 is i = 4 of account 1: 10 May 2023, with neither km nor remark, so this single
        // row carries NULLs.
        QTest::newRow("one service") << scoped(1, [](DiensteDao &d) {
            return shown(QList<RowMap>{d.getDienstAnzeige(5).value_or(RowMap())});
        }) << QStringList();
        // Musician 2 belongs to account 2 and has 12 services; musician 1 belongs to the other
        // account and counts as 0.
        QTest::newRow("counts") << scoped(2, [](DiensteDao &d) {
            return QStringList{QString::number(d.countForBenutzer(2)), QString::number(d.countForBenutzer(1))};
        }) << QStringList{QStringLiteral("12"), QStringLiteral("0")};
        QTest::newRow("year range of an owner") << scoped(1, [](DiensteDao &d) {
            const YearRange r = d.getYearRange();
            return QStringList{QString::number(r.minYear), QString::number(r.maxYear)};
        }) << QStringList{QStringLiteral("2023"), QStringLiteral("2025")};
        QTest::newRow("pay groups counted")
            << scoped(1,
                      [](DiensteDao &d) {
                          // Employer 2 has the services i = 0, 3, 6 and 9, in January and April
                          // 2023 and July and October 2024, all within the limits. The even ones
                          // are group A and the odd ones D, which makes two of each.
                          return shown(d.getDiensteCountByGruppe(at(2023, 1, 1, 0), 1, at(2024, 12, 31, 23), 2, true));
                      })
            << QStringList{
                   QStringLiteral("AnzABCDid=qlonglong:2|gruppe=QString:A|name=QString:Orgelbauverein Quellfurt"),
                   QStringLiteral("AnzABCDid=qlonglong:2|gruppe=QString:D|name=QString:Orgelbauverein Quellfurt")};
        QTest::newRow("export rows, list")
            << scoped(1, [](DiensteDao &d) { return shown(d.getDiensteFuerExport(1, false)); }) << QStringList();
        QTest::newRow("export rows, office form")
            << scoped(2, [](DiensteDao &d) { return shown(d.getDiensteFuerExport(2, true)); }) << QStringList();
        // The missing upper limit leaves the range open. From March 2023 on, employer 2 keeps the
        // services i = 3, 6 and 9; the one of January 2023 falls out.
        QTest::newRow("export rows of an employer") << scoped(1, [](DiensteDao &d) {
            return shown(d.getDiensteFuerGemeindeExport(at(2023, 3, 1, 0), 1, std::nullopt, 2, true, false));
        }) << QStringList();
        QTest::newRow("employers of a musician") << Query([](AppDatabase &db) {
            GemeindeDao dao(db);
            dao.setOwnerId(2);
            return shown(dao.getGemeindenFuerBenutzerExport(2, true));
        }) << QStringList();
        for (const char *text : {"ÜBE", "orgel", " orgel"}) {
            QTest::addRow("search \"%s\"", text) << Query([text](AppDatabase &db) {
                DiensteDao dao(db);
                return shown(DienstSearchService::search(dao.getDiensteAnzeige(1), QString::fromUtf8(text)));
            }) << QStringList();
        }
        QTest::newRow("master data") << Query([](AppDatabase &db) {
            BenutzerDao benutzer(db);
            GemeindeDao gemeinde(db);
            EntgeltDao entgelt(db);
            entgelt.setOwnerId(2);
            QStringList out;
            for (const Benutzer &b : benutzer.getAll())
                out << b.name + QLatin1Char('|') + QString::number(b.stundenSatz.value_or(-1)) + QLatin1Char('|') +
                           QString::number(b.pruefungsjahr.value_or(-1));
            for (const Gemeinde &g : gemeinde.getAll())
                out << g.name + QLatin1Char('|') + g.km.value_or(QStringLiteral("-"));
            for (const Entgelt &e : entgelt.getAll())
                out << e.gruppe + QLatin1Char('|') + e.artDesDienstes.value_or(QString()) + QLatin1Char('|') +
                           QString::number(e.stundenFaktor.value_or(-1));
            // A missing value prints as -1, which fill never stores, so a value lost on one engine
            // shows up as a difference.
            out << QString::number(entgelt.getMinStundenFaktorFuerGruppe().value_or(-1));
            out << QString::number(gemeinde.countDienste(1).value(QStringLiteral("cnt")));
            return out;
        }) << QStringList{QStringLiteral("Jürgen Kantor|23.75|19990701"), QStringLiteral("Lena Kantor|23.75|19990701")};
    }

    void sameAnswersOnBothEngines()
    {
        QFETCH(Query, query);
        QFETCH(QStringList, expectedHead);
        const QStringList onFile = query(m_sqlite->db());
        const QStringList onServer = query(m_pg->db());
        // Two empty answers would agree without showing anything, so each query has to return at
        // least one entry.
        QVERIFY(!onFile.isEmpty());
        QCOMPARE(onServer, onFile);
        // An empty expectedHead compares an empty list with itself and passes; such rows rest on
        // the agreement of the engines alone.
        QCOMPARE(onFile.mid(0, expectedHead.size()), expectedHead);
        QVERIFY2(g_log.isEmpty(), qPrintable(g_log.join(QLatin1Char('\n'))));
    }

    void searchFindsUmlautsAndBlanksOnBoth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        // Of the musician's 12 services: 6 are "Chorprobe zum Üben"; 4 are at the Orgelbauverein and
        // 8 at "St. Jürgen mit neuer Orgel" (" orgel" only the latter: a blank before the word).
        QTest::newRow("ÜBE") << QStringLiteral("ÜBE") << 6;
        QTest::newRow("orgel") << QStringLiteral("orgel") << 12;
        QTest::newRow(" orgel") << QStringLiteral(" orgel") << 8;
    }

    void searchFindsUmlautsAndBlanksOnBoth()
    {
        QFETCH(QString, text);
        QFETCH(int, found);
        for (TestDatabase *t : {m_sqlite.get(), m_pg.get()}) {
            DiensteDao dao(t->db());
            QCOMPARE(DienstSearchService::search(dao.getDiensteAnzeige(1), text).size(), found);
        }
    }

    void lostConnectionLeavesEveryTableAsBefore()
    {
        // A store of its own, because this test ends the server session under it and the shared
        // one must stay usable.
        TestDatabase t(Sql::Engine::Postgres);
        fill(t.db());
        Sql::Connection &c = t.sql();
        const QStringList before = snapshot(c);
        // Read before the transaction, while the session is intact: the number says which session
        // to end, and later that a different one has taken its place.
        const qint64 pid = t.scalar(QStringLiteral("SELECT pg_backend_pid()"));

        DiensteDao dienste(t.db());
        BenutzerDao benutzer(t.db());
        qInstallMessageHandler(captureLog);
        {
            Sql::Transaction transaction(c);
            QVERIFY(dienste.deleteRecord(3) == 1);
            Benutzer b;
            b.vorname = b.nachname = b.name = QStringLiteral("Neu");
            QVERIFY(benutzer.insert(b) > 0);
            // The server ends this connection's session from a second connection.
            Sql::PgConnection other(t.path());
            Sql::Statement kill(other, "SELECT pg_terminate_backend(?)");
            kill.bind(1, pid);
            QVERIFY(kill.executeStep());
            // qtext returns the server's text form of a boolean, in which true is "t".
            QCOMPARE(kill.qtext(0), QStringLiteral("t"));
            // The next statement of the transaction fails and is reported by the guard.
            QCOMPARE(dienste.deleteRecord(4), 0);
            // The delete above reported its failure as 0 rows and a log entry, without throwing.
            // The commit must therefore throw, or the caller would take the lost transaction for a
            // stored one.
            QVERIFY_THROWS_EXCEPTION(Sql::Error, transaction.commit());
        }
        qInstallMessageHandler(nullptr);
        QVERIFY(!g_log.isEmpty());
        QVERIFY(g_log.first().startsWith(QStringLiteral("Database error: ")));
        // The next statement opens a new session; nothing of the broken transaction is there.
        QCOMPARE(snapshot(c), before);
        // Another process number proves that the snapshot was read over a new session and not over
        // the one that was ended.
        QVERIFY(t.scalar(QStringLiteral("SELECT pg_backend_pid()")) != pid);
    }

    void failingUpgradeOnTheServerLeavesItAsItWas()
    {
        TestDatabase t(Sql::Engine::Postgres);
        fill(t.db());
        // A store that says version 8 and still has a table of the old generation: the upgrade drops
        // that table first, then fails on a column that is there already.
        t.exec(QStringLiteral("UPDATE \"schema_version\" SET \"version\" = 8"));
        t.exec(QStringLiteral("CREATE TABLE \"Dienste\" (\"id\" bigint)"));
        t.exec(QStringLiteral("INSERT INTO \"Dienste\" VALUES (7)"));
        // Taken after the store was made to look old, so it holds the state right before the
        // upgrade. It covers neither "schema_version" nor "Dienste", which is why both are read
        // separately at the end.
        const QStringList before = snapshot(t.sql());

        {
            AppDatabase upgrading(t.path());
            // The upgrade runs when the connection is first asked for, so the error comes from
            // connection() and not from the constructor.
            QVERIFY_THROWS_EXCEPTION(Sql::Error, upgrading.connection());
            // Installed only after the direct call has thrown, so the one message expected below
            // comes from the data-access object, which answers with an empty list instead of an
            // exception.
            qInstallMessageHandler(captureLog);
            DiensteDao dao(upgrading);
            QCOMPARE(dao.getDiensteAnzeige(1).size(), 0);
            qInstallMessageHandler(nullptr);
        }
        QCOMPARE(g_log.size(), 1);
        QVERIFY(g_log.first().startsWith(QStringLiteral("Database error: column \"owner_id\" of relation")));
        QCOMPARE(t.scalar(QStringLiteral("SELECT \"version\" FROM \"schema_version\"")), 8);
        // PostgreSQL rolls back table definitions along with data. The upgrade had already dropped
        // this table when it failed, so finding the 7 shows that the drop was undone too.
        QCOMPARE(t.scalar(QStringLiteral("SELECT \"id\" FROM \"Dienste\"")), 7);
        QCOMPARE(snapshot(t.sql()), before);
    }

private:
    std::unique_ptr<TestDatabase> m_sqlite;
    std::unique_ptr<TestDatabase> m_pg;
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSqlEngines)
#include "tst_sql_engines.moc"
