#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "database/app_database.h"
#include "database/daos/benutzer_dao.h"
#include "database/db_guard.h"
#include "database/tables.h"

namespace {

QStringList g_log;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message);
}

// Columns that upgrade step N (run when the file's version is below N) adds, per table.
struct Added
{
    int step;
    const char *table;
    QStringList columns;
};

const QList<Added> &addedColumns()
{
    static const QList<Added> list{
        {2, "einstellungen_table", {"kmFilterAktiv", "kmAb", "kmBis"}},
        {3, "einstellungen_table", {"themeMode"}},
        {4, "einstellungen_table", {"updateModus", "updateUrl"}},
        {5, "benutzer_table", {"geburtsdatum", "wochenarbeitszeit"}},
        {6, "gemeinde_table", {"arbeitgebernummer", "personalnummer"}},
        {7, "einstellungen_table", {"dienstEndeNutzeStartDatum"}},
        {8, "einstellungen_table", {"benutzer_id"}},
        {10, "benutzer_table", {"owner_id"}},
        {10, "gemeinde_table", {"owner_id"}},
        {10, "entgelt_tabelle_table", {"owner_id"}},
        {10, "dienste_table", {"owner_id"}},
        {11, "einstellungen_table", {"owner_id"}},
    };
    return list;
}

QStringList columnsAt(const TableDescriptor &table, int version)
{
    QStringList result;
    for (const QString &definition : table.columns) {
        const QString name = definition.section(QLatin1Char('"'), 1, 1);
        bool later = false;
        for (const Added &a : addedColumns()) {
            if (a.step > version && table.name == QLatin1String(a.table) && a.columns.contains(name))
                later = true;
        }
        if (!later)
            result << definition;
    }
    return result;
}

bool hasColumn(const TableDescriptor &table, int version, const char *column)
{
    for (const QString &c : columnsAt(table, version)) {
        if (c.startsWith(QStringLiteral("\"%1\" ").arg(QLatin1String(column))))
            return true;
    }
    return false;
}

// Writes a database file as the program of that schema version left it, with rows in every table.
void makeOldFile(const QString &path, int version)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const TableDescriptor *table : Tables::all()) {
        if (table->name == QLatin1String("app_user_table") && version < 10)
            continue;
        db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)")
                    .arg(table->name, columnsAt(*table, version).join(QStringLiteral(", ")))
                    .toStdString());
    }
    if (version >= 8)
        db.exec(Tables::einstellungenUniqueIndex().toStdString());
    if (version < 9) {
        // Tables of the generation before; they are dropped on the way up.
        db.exec("CREATE TABLE \"Dienste\" (id INTEGER PRIMARY KEY, x TEXT)");
        db.exec("CREATE TABLE \"Benutzer\" (id INTEGER PRIMARY KEY, x TEXT)");
        db.exec("INSERT INTO \"Dienste\" (x) VALUES ('alt')");
    }
    db.exec("INSERT INTO benutzer_table (vorname, nachname, name) VALUES ('Anna', 'Orgel', 'anna')");
    db.exec("INSERT INTO gemeinde_table (name, km) VALUES ('St. Marien', '12')");
    db.exec("INSERT INTO entgelt_tabelle_table (gruppe, artDesDienstes, stundenFaktor) VALUES ('A', 'Hauptgottesdienst', 3.0)");
    db.exec("INSERT INTO dienste_table (benutzer_id, gemeinde_id, entgelt_id, datum_von, datum_bis, stundenGenau, km) "
            "VALUES (1, 1, 1, 1700000000000, 1700003600000, 3600000, '7,5')");
    if (version >= 8)
        db.exec("INSERT INTO einstellungen_table (benutzer_id) VALUES (1)");
    else
        db.exec("INSERT INTO einstellungen_table DEFAULT VALUES");
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version).toStdString());
}

QSet<QString> columnNames(SQLite::Database &db, const QString &table)
{
    QSet<QString> names;
    SQLite::Statement q(db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toStdString());
    while (q.executeStep())
        names.insert(QString::fromStdString(q.getColumn(1).getString()));
    return names;
}

QSet<QString> expectedColumns(const TableDescriptor &table)
{
    QSet<QString> names;
    for (const QString &c : table.columns)
        names.insert(c.section(QLatin1Char('"'), 1, 1));
    return names;
}

int userVersion(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA user_version").getInt();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestAppDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        g_log.clear();
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = QDir(m_dir->path()).filePath(QStringLiteral("zuvuderireroz.db"));
    }

    void newFileGetsTheWholeSchema()
    {
        AppDatabase db(m_path);
        QVERIFY(!QFile::exists(m_path));  // nothing touches the disk before the first statement
        SQLite::Database &c = db.connection();
        QCOMPARE(c.execAndGet("PRAGMA user_version").getInt(), 11);
        for (const TableDescriptor *table : Tables::all())
            QCOMPARE(columnNames(c, table->name), expectedColumns(*table));
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = "
                              "'einstellungen_table_benutzer_id_unique'")
                     .getInt(),
                 1);
    }

    void schemaDefaultsAndConstraints()
    {
        AppDatabase db(m_path);
        SQLite::Database &c = db.connection();
        c.exec("INSERT INTO benutzer_table (vorname, nachname, name) VALUES ('a', 'b', 'c')");
        SQLite::Statement q(c, "SELECT benutzer_default, pruefung, organist, chorleiter, telefon FROM benutzer_table");
        QVERIFY(q.executeStep());
        QCOMPARE(q.getColumn(0).getInt(), 0);
        QCOMPARE(QString::fromStdString(q.getColumn(1).getString()), QStringLiteral("ohne Prüfung"));
        QCOMPARE(q.getColumn(2).getInt(), 1);
        QCOMPARE(q.getColumn(3).getInt(), 0);
        QCOMPARE(QString::fromStdString(q.getColumn(4).getString()), QString());

        c.exec("INSERT INTO einstellungen_table (benutzer_id) VALUES (1)");
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, c.exec("INSERT INTO einstellungen_table (benutzer_id) VALUES (1)"));
        c.exec("INSERT INTO einstellungen_table DEFAULT VALUES");
        c.exec("INSERT INTO einstellungen_table DEFAULT VALUES");
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM einstellungen_table WHERE benutzer_id IS NULL").getInt(), 2);
        QCOMPARE(c.execAndGet("SELECT themeMode FROM einstellungen_table LIMIT 1").getInt(), 2);

        c.exec("INSERT INTO app_user_table (email, password_hash, role, created_at) VALUES ('a@b.de', 'h', 'r', 1)");
        QVERIFY_THROWS_EXCEPTION(
            SQLite::Exception,
            c.exec("INSERT INTO app_user_table (email, password_hash, role, created_at) VALUES ('a@b.de', 'x', 'r', 2)"));
    }

    void upgradeFromEveryVersion_data()
    {
        QTest::addColumn<int>("version");
        for (int v = 1; v <= 10; ++v)
            QTest::addRow("v%d", v) << v;
    }

    void upgradeFromEveryVersion()
    {
        QFETCH(int, version);
        makeOldFile(m_path, version);
        AppDatabase db(m_path);
        SQLite::Database &c = db.connection();
        QCOMPARE(c.execAndGet("PRAGMA user_version").getInt(), 11);
        for (const TableDescriptor *table : Tables::all())
            QCOMPARE(columnNames(c, table->name), expectedColumns(*table));
        // The rows survive, without owner.
        QCOMPARE(c.execAndGet("SELECT name FROM benutzer_table").getString(), std::string("anna"));
        QCOMPARE(c.execAndGet("SELECT km FROM gemeinde_table").getString(), std::string("12"));
        QCOMPARE(c.execAndGet("SELECT stundenGenau FROM dienste_table").getInt64(), 3600000LL);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM entgelt_tabelle_table").getInt(), 1);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM einstellungen_table").getInt(), 1);
        for (const char *table : {"benutzer_table", "gemeinde_table", "entgelt_tabelle_table", "dienste_table",
                                  "einstellungen_table"}) {
            QCOMPARE(c.execAndGet(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE owner_id IS NOT NULL")
                                      .arg(QLatin1String(table))
                                      .toStdString())
                         .getInt(),
                     0);
        }
        // Added columns carry their defaults on the old rows.
        if (!hasColumn(Tables::einstellungenTable(), version, "themeMode"))
            QCOMPARE(c.execAndGet("SELECT themeMode FROM einstellungen_table").getInt(), 2);
        if (!hasColumn(Tables::einstellungenTable(), version, "dienstEndeNutzeStartDatum"))
            QCOMPARE(c.execAndGet("SELECT dienstEndeNutzeStartDatum FROM einstellungen_table").getInt(), 1);
        // The old generation's tables are gone, the unique index is there.
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('Dienste', 'Benutzer')").getInt(), 0);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name = 'einstellungen_table_benutzer_id_unique'")
                     .getInt(),
                 1);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM app_user_table").getInt(), 0);
    }

    void newerVersionIsOnlyRelabelled()
    {
        {
            AppDatabase current(m_path);
            current.connection().exec("INSERT INTO benutzer_table (vorname, nachname, name) VALUES ('a', 'b', 'c')");
            current.connection().exec("CREATE TABLE zukunft (x INTEGER)");
            current.connection().exec("PRAGMA user_version = 12");
        }
        AppDatabase db(m_path);
        SQLite::Database &c = db.connection();
        QCOMPARE(c.execAndGet("PRAGMA user_version").getInt(), 11);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name = 'zukunft'").getInt(), 1);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM benutzer_table").getInt(), 1);
        QCOMPARE(columnNames(c, QStringLiteral("benutzer_table")), expectedColumns(Tables::benutzerTable()));
    }

    void failingStepLeavesTheFileAsItWas()
    {
        makeOldFile(m_path, 1);
        {
            // A column that step 5 wants to add is already there: the upgrade fails midway.
            SQLite::Database raw(m_path.toStdString(), SQLite::OPEN_READWRITE);
            raw.exec("ALTER TABLE benutzer_table ADD COLUMN wochenarbeitszeit REAL NULL");
        }
        const QByteArray before = fileBytes(m_path);
        AppDatabase db(m_path);
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, db.connection());
        QCOMPARE(userVersion(m_path), 1);
        {
            SQLite::Database raw(m_path.toStdString(), SQLite::OPEN_READONLY);
            // Steps 2 to 4 ran before the failure and were rolled back with it.
            QVERIFY(!columnNames(raw, QStringLiteral("einstellungen_table")).contains(QStringLiteral("kmFilterAktiv")));
        }
        QCOMPARE(fileBytes(m_path), before);

        // Through a data-access object: the fallback and one log line, and the next call tries again.
        qInstallMessageHandler(captureLog);
        BenutzerDao dao(db);
        QCOMPARE(dao.getAll().size(), 0);
        QCOMPARE(dao.insert(Benutzer{}), qint64(-1));
        qInstallMessageHandler(nullptr);
        QCOMPARE(g_log.size(), 2);
        QVERIFY(g_log.at(0).startsWith(QStringLiteral("Database error: ")));
        QVERIFY(g_log.at(0).contains(QStringLiteral("duplicate column")));
        QVERIFY(g_log.at(0).contains(QLatin1Char('\n')));

        {
            // Once the obstacle is gone, the same file upgrades.
            SQLite::Database raw(m_path.toStdString(), SQLite::OPEN_READWRITE);
            raw.exec("ALTER TABLE benutzer_table DROP COLUMN wochenarbeitszeit");
        }
        QCOMPARE(db.connection().execAndGet("PRAGMA user_version").getInt(), 11);
        QCOMPARE(dao.getAll().size(), 1);
    }

    void fileThatIsNoDatabaseIsNeverOverwritten()
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray garbage = QByteArray("Dies ist keine Datenbank, sondern ein Brief.\n").repeated(200);
        f.write(garbage);
        f.close();
        AppDatabase db(m_path);
        qInstallMessageHandler(captureLog);
        BenutzerDao dao(db);
        QCOMPARE(dao.getAll().size(), 0);
        QVERIFY(!dao.getDefault().has_value());
        qInstallMessageHandler(nullptr);
        QCOMPARE(g_log.size(), 2);
        QVERIFY(g_log.at(0).startsWith(QStringLiteral("Database error: file is not a database")));
        QCOMPARE(fileBytes(m_path), garbage);
    }

    void lockedFileFailsAndRecovers()
    {
        {
            AppDatabase prepared(m_path);
            prepared.connection();
        }
        {
            // Another program holds the file: set it back to version 10 and keep it locked.
            SQLite::Database other(m_path.toStdString(), SQLite::OPEN_READWRITE);
            other.exec("PRAGMA user_version = 10");
            other.exec("ALTER TABLE einstellungen_table DROP COLUMN owner_id");
            other.exec("BEGIN EXCLUSIVE");
            AppDatabase db(m_path);
            QVERIFY_THROWS_EXCEPTION(SQLite::Exception, db.connection());
            other.exec("COMMIT");
            QCOMPARE(db.connection().execAndGet("PRAGMA user_version").getInt(), 11);
        }
    }

    void missingFolderIsReported()
    {
        AppDatabase db(QDir(m_dir->path()).filePath(QStringLiteral("fehlt/zuvuderireroz.db")));
        qInstallMessageHandler(captureLog);
        BenutzerDao dao(db);
        QCOMPARE(dao.count(), 0);
        qInstallMessageHandler(nullptr);
        QCOMPARE(g_log.size(), 1);
        QVERIFY(g_log.first().startsWith(QStringLiteral("Database error: ")));
    }

    void guardAnswersWithTheFallback()
    {
        qInstallMessageHandler(captureLog);
        const QList<int> list = dbGuard([]() -> QList<int> { throw std::runtime_error("kaputt"); },
                                        [] { return QList<int>{}; });
        bool ran = false;
        dbGuardVoid([&ran] {
            ran = true;
            throw std::runtime_error("auch kaputt");
        });
        const int fine = dbGuard([] { return 7; }, [] { return -1; });
        qInstallMessageHandler(nullptr);
        QVERIFY(list.isEmpty());
        QVERIFY(ran);
        QCOMPARE(fine, 7);
        QCOMPARE(g_log.size(), 2);
        QVERIFY(g_log.at(0).startsWith(QStringLiteral("Database error: kaputt\n")));
        QVERIFY(g_log.at(1).startsWith(QStringLiteral("Database error: auch kaputt\n")));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestAppDatabase)
#include "tst_app_database.moc"
