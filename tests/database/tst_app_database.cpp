/*
 * Tests how AppDatabase creates, upgrades and refuses database files, mostly by looking at the
 * file through SQLite itself. The expected schema is kept here as plain data, and a list says
 * which upgrade step added which column. From these two come both the old files that are written
 * for versions 1 to 10 and the column lists expected after their upgrade to version 11.
 * AppDatabase opens its file at the first connection() call, so a test prepares the file first,
 * closes its own handle and then asks for the connection. Errors that data-access objects swallow
 * are checked through a captured message log.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "database/app_database.h"
#include "database/daos/benutzer_dao.h"
#include "database/db_guard.h"
#include "database/sicherungskopie_name.h"
#include "database/sql/sql_error.h"
#include "database/sql/sqlite_connection.h"
#include "database/tables.h"
#include "support/test_platform.h"

namespace {

// The open file behind the store, for checks of the file itself.
SQLite::Database &fileOf(AppDatabase &db)
{
    // The first call of connection() creates or upgrades the file, so calling this helper is also
    // what starts that work, and it can throw. The cast is unchecked and holds only as long as the
    // connection is the SQLite one.
    return static_cast<Sql::SqliteConnection &>(db.connection()).database();
}

}  // namespace

namespace {

// Filled only while captureLog is installed as the message handler; init() empties it, so the line
// counts in a test start from zero.
QStringList g_log;

// Takes messages of any severity and keeps just the text. A test that installs it has to install
// nullptr afterwards, or later messages would still end up in g_log.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message);
}

// The schema written out as the program's tables are documented, independent of the code's own
// table descriptors: name, type, NOT NULL, default (as SQLite reports the expression; none: no
// default), primary key, UNIQUE. kUpdateUrl stands for the deployment's update address.
struct Column
{
    const char *name;
    const char *type;
    bool notNull;
    // The text is an SQL expression, so a string default carries its own quotes: "''" is an empty
    // string as default, while nullptr means that the column has no DEFAULT clause.
    const char *defaultValue;
    bool key = false;
    bool unique = false;
};

struct Table
{
    const char *name;
    // The order counts: it is compared with the order in which SQLite reports the columns.
    QList<Column> columns;
};

// A marker that defaultOf() recognises by its text and replaces; it must not reach an SQL
// statement itself.
const char *const kUpdateUrl = "<update address>";

const QList<Table> &documentedSchema()
{
    // Built once and kept until the program ends, so the references that documentedTable() hands
    // out stay valid.
    static const QList<Table> tables{
        {"app_user_table",
         {{"user_id", "INTEGER", true, nullptr, true},
          {"email", "TEXT", true, nullptr, false, true},
          {"display_name", "TEXT", false, nullptr},
          {"password_hash", "TEXT", true, nullptr},
          {"role", "TEXT", true, nullptr},
          {"is_active", "INTEGER", true, "1"},
          {"created_at", "INTEGER", true, nullptr},
          {"last_login", "INTEGER", false, nullptr}}},
        {"benutzer_table",
         {{"benutzer_id", "INTEGER", true, nullptr, true},
          {"benutzer_default", "INTEGER", true, "0"},
          {"vorname", "TEXT", true, nullptr},
          {"nachname", "TEXT", true, nullptr},
          {"name", "TEXT", true, nullptr},
          {"strasse", "TEXT", false, nullptr},
          {"ort", "TEXT", false, nullptr},
          {"geburtsdatum", "INTEGER", false, nullptr},
          {"pruefung", "TEXT", true, "'ohne Prüfung'"},
          {"pruefungsjahr", "INTEGER", false, nullptr},
          {"stufe", "INTEGER", false, nullptr},
          {"berufstart", "INTEGER", false, nullptr},
          {"organist", "INTEGER", true, "1"},
          {"chorleiter", "INTEGER", true, "0"},
          {"telefon", "TEXT", true, "''"},
          {"email", "TEXT", false, nullptr},
          {"stundenSatz", "REAL", false, nullptr},
          {"wochenarbeitszeit", "REAL", false, nullptr},
          {"bemerkung", "TEXT", false, nullptr},
          {"sonstiges", "TEXT", false, nullptr},
          {"owner_id", "INTEGER", false, nullptr}}},
        {"entgelt_tabelle_table",
         {{"entgelt_id", "INTEGER", true, nullptr, true},
          {"gruppe", "TEXT", true, nullptr},
          {"artDesDienstes", "TEXT", false, nullptr},
          {"stundenFaktor", "REAL", false, nullptr},
          {"backgroundcolor", "INTEGER", false, nullptr},
          {"textcolor", "INTEGER", false, nullptr},
          {"entgeltDefault", "INTEGER", true, "0"},
          {"owner_id", "INTEGER", false, nullptr}}},
        {"gemeinde_table",
         {{"gemeinde_id", "INTEGER", true, nullptr, true},
          {"gemeindedefault", "INTEGER", true, "0"},
          {"name", "TEXT", true, nullptr},
          {"ort", "TEXT", false, nullptr},
          {"strasse", "TEXT", false, nullptr},
          {"arbeitgebernummer", "TEXT", false, nullptr},
          {"personalnummer", "TEXT", false, nullptr},
          {"km", "TEXT", false, nullptr},
          {"email", "TEXT", false, nullptr},
          {"telefon", "TEXT", false, nullptr},
          {"mobilfunk", "TEXT", false, nullptr},
          {"taetigseit", "INTEGER", false, nullptr},
          {"taetigals", "TEXT", false, nullptr},
          {"vereinbarung", "TEXT", false, nullptr},
          {"bemerkung", "TEXT", false, nullptr},
          {"sonstiges", "TEXT", false, nullptr},
          {"gemeinde_benutzer", "INTEGER", false, nullptr},
          {"owner_id", "INTEGER", false, nullptr}}},
        {"einstellungen_table",
         {{"einstellungen_id", "INTEGER", true, nullptr, true},
          {"benutzer_id", "INTEGER", false, nullptr},
          {"datumVorauswahl", "INTEGER", false, nullptr},
          {"vonZeitVorauswahl", "INTEGER", false, nullptr},
          {"bisZeitVorauswahl", "INTEGER", false, nullptr},
          {"langEintragPunktMittig", "INTEGER", false, nullptr},
          {"scrollToEnd", "INTEGER", false, nullptr},
          {"kmFilterAktiv", "INTEGER", true, "0"},
          {"kmAb", "REAL", true, "0.0"},
          {"kmBis", "REAL", true, "0.0"},
          {"themeMode", "INTEGER", true, "2"},
          {"updateModus", "INTEGER", true, "0"},
          {"updateUrl", "TEXT", true, kUpdateUrl},
          {"dienstEndeNutzeStartDatum", "INTEGER", true, "1"},
          {"owner_id", "INTEGER", false, nullptr}}},
        {"dienste_table",
         {{"dienste_id", "INTEGER", true, nullptr, true},
          {"benutzer_id", "INTEGER", false, nullptr},
          {"gemeinde_id", "INTEGER", false, nullptr},
          {"entgelt_id", "INTEGER", false, nullptr},
          {"datum_von", "INTEGER", false, nullptr},
          {"datum_bis", "INTEGER", false, nullptr},
          {"stundenGenau", "INTEGER", false, nullptr},
          {"km", "TEXT", false, nullptr},
          {"bemerkung", "TEXT", false, nullptr},
          {"owner_id", "INTEGER", false, nullptr}}},
    };
    return tables;
}

QString defaultOf(const Column &c)
{
    // A null string here means no default. definition() and expectedInfo() test defaultValue
    // themselves before they call, so they do not meet this case.
    if (!c.defaultValue)
        return QString();
    // The address is wrapped in single quotes because both the CREATE TABLE text and the answer of
    // table_info show it as an SQL string literal.
    if (qstrcmp(c.defaultValue, kUpdateUrl) == 0)
        return QLatin1Char('\'') + Tables::defaultUpdateUrl() + QLatin1Char('\'');
    return QString::fromUtf8(c.defaultValue);
}

// Columns that upgrade step N (run when the file's version is below N) adds, per table, in the order
// the step adds them.
struct Added
{
    int step;
    const char *table;
    QStringList columns;
};

const QList<Added> &addedColumns()
{
    // Keep the entries in ascending order of steps, since columnsAfterUpgrade() appends columns in
    // list order. Step 9 has no entry because it adds no column, and app_user_table has none
    // because step 10 creates it as a whole.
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

// Gives 0 for a column without an entry, which means it was there from the start: kmAb gives 2,
// themeMode gives 3, vorname gives 0.
int addedInStep(const Table &table, const Column &column)
{
    for (const Added &a : addedColumns()) {
        if (qstrcmp(a.table, table.name) == 0 && a.columns.contains(QLatin1String(column.name)))
            return a.step;
    }
    return 0;
}

// The columns a table had in a file of that schema version, in their order there.
QList<Column> columnsAt(const Table &table, int version)
{
    QList<Column> result;
    for (const Column &c : table.columns) {
        // Step N runs on files below N, so a file of version N already has that step's columns:
        // themeMode (step 3) is in a version 3 file but not in a version 2 file. Columns with step
        // 0 pass for any version.
        if (addedInStep(table, c) <= version)
            result << c;
    }
    return result;
}

// What PRAGMA table_info shows after an upgrade from that version: the old columns in their order,
// then the added ones in the order of the steps. The accounts table is created whole in step 10.
QList<Column> columnsAfterUpgrade(const Table &table, int version)
{
    if (qstrcmp(table.name, "app_user_table") == 0 && version < 10)
        return table.columns;
    QList<Column> result = columnsAt(table, version);
    // SQLite appends an added column at the end of the table, so the result can differ from the
    // documented order. From version 7, einstellungen_table ends in dienstEndeNutzeStartDatum,
    // benutzer_id, owner_id, although benutzer_id is documented in second place.
    for (const Added &a : addedColumns()) {
        if (a.step <= version || qstrcmp(a.table, table.name) != 0)
            continue;
        // The outer loop runs over the names of the step, so that they come in the step's order
        // and not in that of the documented table.
        for (const QString &name : a.columns) {
            for (const Column &c : table.columns) {
                if (name == QLatin1String(c.name))
                    result << c;
            }
        }
    }
    return result;
}

const Table &documentedTable(const char *name)
{
    for (const Table &t : documentedSchema()) {
        if (qstrcmp(t.name, name) == 0)
            return t;
    }
    // A name that is not in the schema is a mistake in the test itself, so the program ends here
    // instead of comparing against a wrong table.
    qFatal("no table %s", name);
    return documentedSchema().first();
}

// Tells whether a file of that version already had the column, so that a test can pick out the
// columns the upgrade had to add.
bool hasColumn(const char *table, int version, const char *column)
{
    for (const Column &c : columnsAt(documentedTable(table), version)) {
        if (qstrcmp(c.name, column) == 0)
            return true;
    }
    return false;
}

// Builds one column clause for CREATE TABLE, for example "pruefung" TEXT NOT NULL DEFAULT 'ohne
// Prüfung', or "user_id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT. The default is appended after
// arg() has run, so a percent sign in it could not be taken for a placeholder.
QString definition(const Column &c)
{
    QString d = QStringLiteral("\"%1\" %2 %3")
                    .arg(QLatin1String(c.name), QLatin1String(c.type),
                         c.notNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"));
    if (c.defaultValue)
        d += QStringLiteral(" DEFAULT ") + defaultOf(c);
    if (c.key)
        d += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    if (c.unique)
        d += QStringLiteral(" UNIQUE");
    return d;
}

// Writes a database file as the program of that schema version left it, with rows in every table.
void makeOldFile(const QString &path, int version)
{
    // The handle is closed when the function returns, so the file is complete and unlocked before
    // a test opens it through AppDatabase.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const Table &table : documentedSchema()) {
        // columnsAt() would return the full column list for this table at any version, so the
        // versions that did not have it yet must be skipped here.
        if (qstrcmp(table.name, "app_user_table") == 0 && version < 10)
            continue;
        QStringList definitions;
        for (const Column &c : columnsAt(table, version))
            definitions << definition(c);
        db.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)")
                    .arg(QLatin1String(table.name), definitions.join(QStringLiteral(", ")))
                    .toStdString());
    }
    // The index needs the column benutzer_id, which arrives with step 8.
    if (version >= 8)
        db.exec(
            "CREATE UNIQUE INDEX \"einstellungen_table_benutzer_id_unique\" ON "
            "\"einstellungen_table\"(\"benutzer_id\")");
    if (version < 9) {
        // Tables of the generation before; they are dropped on the way up.
        db.exec("CREATE TABLE \"Dienste\" (id INTEGER PRIMARY KEY, x TEXT)");
        db.exec("CREATE TABLE \"Benutzer\" (id INTEGER PRIMARY KEY, x TEXT)");
        // One of the two old tables gets a row, so the upgrade also has to drop a table that is
        // not empty.
        db.exec("INSERT INTO \"Dienste\" (x) VALUES ('alt')");
    }
    // The inserts for these four tables name only columns that exist since version 1, so the same
    // statements work for each version. Columns left out are nullable or have a default.
    db.exec("INSERT INTO benutzer_table (vorname, nachname, name) VALUES ('Anna', 'Orgel', 'anna')");
    db.exec("INSERT INTO gemeinde_table (name, km) VALUES ('St. Marien', '12')");
    db.exec(
        "INSERT INTO entgelt_tabelle_table (gruppe, artDesDienstes, stundenFaktor) VALUES ('A', 'Hauptgottesdienst', "
        "3.0)");
    // The three ids are 1 because each of the tables referred to has just received its first row.
    // The two times lie 3600000 apart, which is the value stored in stundenGenau and checked after
    // the upgrade.
    db.exec(
        "INSERT INTO dienste_table (benutzer_id, gemeinde_id, entgelt_id, datum_von, datum_bis, stundenGenau, km) "
        "VALUES (1, 1, 1, 1700000000000, 1700003600000, 3600000, '7,5')");
    // Before version 8 there is no benutzer_id to fill. DEFAULT VALUES works there because the key
    // is assigned by SQLite and the NOT NULL columns have defaults.
    if (version >= 8)
        db.exec("INSERT INTO einstellungen_table (benutzer_id) VALUES (1)");
    else
        db.exec("INSERT INTO einstellungen_table DEFAULT VALUES");
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version).toStdString());
}

// One line per column as PRAGMA table_info shows it: name, type, NOT NULL, default, primary key.
QStringList tableInfo(SQLite::Database &db, const QString &table)
{
    // The result columns of table_info are 0 position, 1 name, 2 type, 3 NOT NULL, 4 default and 5
    // place in the primary key. A table that does not exist gives no rows and so an empty list,
    // not an error.
    QStringList lines;
    SQLite::Statement q(db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toStdString());
    while (q.executeStep()) {
        // The dash stands for no default at all and differs from an empty string as default, which
        // SQLite reports as two quote marks.
        const QString dflt =
            q.getColumn(4).isNull() ? QStringLiteral("-") : QString::fromStdString(q.getColumn(4).getString());
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(QString::fromStdString(q.getColumn(1).getString()),
                          QString::fromStdString(q.getColumn(2).getString()),
                          q.getColumn(3).getInt() ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"), dflt,
                          q.getColumn(5).getInt() ? QStringLiteral("KEY") : QStringLiteral("-"));
    }
    return lines;
}

// Must use the same line format as tableInfo(), as the two lists are compared as text. The column
// organist, for example, becomes "organist INTEGER NOT NULL 1 -".
QStringList expectedInfo(const QList<Column> &columns)
{
    QStringList lines;
    for (const Column &c : columns) {
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(QLatin1String(c.name), QLatin1String(c.type),
                          c.notNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"),
                          c.defaultValue ? defaultOf(c) : QStringLiteral("-"),
                          c.key ? QStringLiteral("KEY") : QStringLiteral("-"));
    }
    return lines;
}

// Every table as documented, with its key counting up (AUTOINCREMENT) and the unique e-mail.
void verifyDocumentedSchema(SQLite::Database &db, int upgradedFrom)
{
    // A failing check leaves only this helper; the test that called it is marked as failed but
    // runs on.
    for (const Table &table : documentedSchema()) {
        // Zero stands for a newly created file, whose columns have the documented order; an
        // upgraded file has the added columns at the end.
        const QList<Column> columns = upgradedFrom > 0 ? columnsAfterUpgrade(table, upgradedFrom) : table.columns;
        QCOMPARE(tableInfo(db, QLatin1String(table.name)), expectedInfo(columns));
        // table_info does not show AUTOINCREMENT, so it is looked up in the stored text of the
        // CREATE TABLE statement.
        SQLite::Statement sql(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
        sql.bind(1, table.name);
        QVERIFY(sql.executeStep());
        QVERIFY2(QString::fromStdString(sql.getColumn(0).getString()).contains(QStringLiteral("AUTOINCREMENT")),
                 table.name);
    }
    // Origin 'u' marks an index that SQLite made for a UNIQUE constraint, unlike one from CREATE
    // INDEX or from the primary key. The single hit is the one for email.
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM pragma_index_list('app_user_table') WHERE \"unique\" = 1 AND "
                           "origin = 'u'")
                 .getInt(),
             1);
    QCOMPARE(db.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = "
                           "'einstellungen_table_benutzer_id_unique' AND sql LIKE '%UNIQUE%'")
                 .getInt(),
             1);
}

// A set, for checks where only the presence of a column matters and not its place.
QSet<QString> columnNames(SQLite::Database &db, const QString &table)
{
    QSet<QString> names;
    SQLite::Statement q(db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toStdString());
    while (q.executeStep())
        names.insert(QString::fromStdString(q.getColumn(1).getString()));
    return names;
}

// Reads the version through a separate read-only handle, so that looking at the file neither
// upgrades nor creates it. A missing file makes it throw.
int userVersion(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA user_version").getInt();
}

// Gives an empty array when the file cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// QtTest runs the private slots as tests, with init() before each test and each data row; a slot
// ending in _data supplies the rows for the test of the same name. Each run has its own temporary
// folder, so no test sees the file of another.
class TestAppDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        g_log.clear();
        // Replacing the pointer also deletes the folder of the previous test with its contents.
        // The path must be built after this, from the new folder.
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = QDir(m_dir->path()).filePath(QStringLiteral("zuvuderireroz.db"));
    }

    // Follows a file from not existing to the complete schema at the current version.
    void newFileGetsTheWholeSchema()
    {
        AppDatabase db(m_path);
        QVERIFY(!QFile::exists(m_path));  // nothing touches the disk before the first statement
        SQLite::Database &c = fileOf(db);
        QCOMPARE(c.execAndGet("PRAGMA user_version").getInt(), 11);
        verifyDocumentedSchema(c, 0);
        // The filter leaves out SQLite's own tables, such as sqlite_sequence, which AUTOINCREMENT
        // brings with it.
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")
                     .getInt(),
                 int(documentedSchema().size()));
        // The update address is a secure web address ending in a slash.
        QVERIFY(Tables::defaultUpdateUrl().startsWith(QStringLiteral("https://")));
        QVERIFY(Tables::defaultUpdateUrl().endsWith(QLatin1Char('/')));
    }

    // Tries the defaults and unique rules by inserting rows, where verifyDocumentedSchema() only
    // reads the declarations.
    void schemaDefaultsAndConstraints()
    {
        AppDatabase db(m_path);
        SQLite::Database &c = fileOf(db);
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
        // A unique index treats NULLs as different from each other, so several settings rows
        // without a user are allowed while a second row for user 1 is refused.
        c.exec("INSERT INTO einstellungen_table DEFAULT VALUES");
        c.exec("INSERT INTO einstellungen_table DEFAULT VALUES");
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM einstellungen_table WHERE benutzer_id IS NULL").getInt(), 2);
        QCOMPARE(c.execAndGet("SELECT themeMode FROM einstellungen_table LIMIT 1").getInt(), 2);

        // The second insert differs in its hash and time, so the repeated e-mail alone is what
        // makes it fail.
        c.exec("INSERT INTO app_user_table (email, password_hash, role, created_at) VALUES ('a@b.de', 'h', 'r', 1)");
        QVERIFY_THROWS_EXCEPTION(
            SQLite::Exception,
            c.exec(
                "INSERT INTO app_user_table (email, password_hash, role, created_at) VALUES ('a@b.de', 'x', 'r', 2)"));
    }

    void upgradeFromEveryVersion_data()
    {
        QTest::addColumn<int>("version");
        // Stops at 10 because 11 is the current version, from which there is nothing to upgrade.
        // The rows are named v1 to v10.
        for (int v = 1; v <= 10; ++v)
            QTest::addRow("v%d", v) << v;
    }

    void upgradeFromEveryVersion()
    {
        QFETCH(int, version);
        makeOldFile(m_path, version);
        AppDatabase db(m_path);
        SQLite::Database &c = fileOf(db);
        QCOMPARE(c.execAndGet("PRAGMA user_version").getInt(), 11);
        verifyDocumentedSchema(c, version);
        // The rows survive, without owner.
        QCOMPARE(c.execAndGet("SELECT name FROM benutzer_table").getString(), std::string("anna"));
        QCOMPARE(c.execAndGet("SELECT km FROM gemeinde_table").getString(), std::string("12"));
        QCOMPARE(c.execAndGet("SELECT stundenGenau FROM dienste_table").getInt64(), 3600000LL);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM entgelt_tabelle_table").getInt(), 1);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM einstellungen_table").getInt(), 1);
        // app_user_table is not in this list because it has no owner_id column.
        for (const char *table :
             {"benutzer_table", "gemeinde_table", "entgelt_tabelle_table", "dienste_table", "einstellungen_table"}) {
            QCOMPARE(c.execAndGet(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE owner_id IS NOT NULL")
                                      .arg(QLatin1String(table))
                                      .toStdString())
                         .getInt(),
                     0);
        }
        // Added columns carry their defaults on the old rows.
        if (!hasColumn("einstellungen_table", version, "themeMode"))
            QCOMPARE(c.execAndGet("SELECT themeMode FROM einstellungen_table").getInt(), 2);
        // Step 7 adds this column, so the check runs for versions 1 to 6. In files from version 7
        // on, the column was already filled when makeOldFile() inserted the row.
        if (!hasColumn("einstellungen_table", version, "dienstEndeNutzeStartDatum"))
            QCOMPARE(c.execAndGet("SELECT dienstEndeNutzeStartDatum FROM einstellungen_table").getInt(), 1);
        // The old generation's tables are gone, the unique index is there.
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('Dienste', 'Benutzer')").getInt(), 0);
        QCOMPARE(
            c.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name = 'einstellungen_table_benutzer_id_unique'")
                .getInt(),
            1);
        // makeOldFile() writes no account, not even for version 10, so an account found here would
        // have been made by the upgrade.
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM app_user_table").getInt(), 0);
    }

    // The file as it was before the upgrade lies in the copies folder: version, tables and rows.
    void upgradeMakesItsCopyFirst()
    {
        // Version 7 lacks benutzer_id in einstellungen_table, and its absence in the copy shows
        // further down that the copy was taken before step 8 ran.
        makeOldFile(m_path, 7);
        const QByteArray before = fileBytes(m_path);
        AppDatabase db(m_path);
        QCOMPARE(fileOf(db).execAndGet("PRAGMA user_version").getInt(), 11);

        const QDir folder(QDir(m_dir->path()).filePath(QStringLiteral("Vestra-Sicherungskopien")));
        const QStringList copies = folder.entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);
        const std::optional<SicherungskopieName::Teile> name = SicherungskopieName::zerlegen(copies.first());
        // The name has to be parsed successfully before its parts are read, since the optional is
        // empty otherwise.
        QVERIFY(name);
        QCOMPARE(SicherungskopieName::anlassText(name->anlass), QStringLiteral("vor-upgrade"));
        // The time in the file name may lie up to a minute on either side of now, as the upgrade
        // took place a moment ago.
        QVERIFY(qAbs(name->zeit.secsTo(QDateTime::currentDateTime())) < 60);
        const QString copy = folder.filePath(copies.first());
        QCOMPARE(userVersion(copy), 7);
        SQLite::Database raw(copy.toStdString(), SQLite::OPEN_READONLY);
        QCOMPARE(raw.execAndGet("PRAGMA integrity_check").getString(), std::string("ok"));
        QCOMPARE(columnNames(raw, QStringLiteral("einstellungen_table")).contains(QStringLiteral("benutzer_id")),
                 false);
        QCOMPARE(raw.execAndGet("SELECT name FROM benutzer_table").getString(), std::string("anna"));
        QCOMPARE(raw.execAndGet("SELECT stundenGenau FROM dienste_table").getInt64(), 3600000LL);
        // The same pages as the file before the upgrade.
        QCOMPARE(QFileInfo(copy).size(), qint64(before.size()));
    }

    // Without its copy the upgrade does not run: the reason is given and the file stays as it was.
    void noUpgradeWithoutItsCopy()
    {
        makeOldFile(m_path, 9);
        QFile blocker(QDir(m_dir->path()).filePath(QStringLiteral("Vestra-Sicherungskopien")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder of copies belongs
        blocker.close();
        const QByteArray before = fileBytes(m_path);
        AppDatabase db(m_path);
        QString failure;
        // The exception is caught by hand because its text is checked. If nothing is thrown,
        // failure stays empty and the check of its beginning fails.
        try {
            db.connection();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        QVERIFY2(failure.startsWith(QStringLiteral("Sicherungskopie vor dem Upgrade fehlgeschlagen: Der Ordner ")),
                 qPrintable(failure));
        QCOMPARE(fileBytes(m_path), before);
        QCOMPARE(userVersion(m_path), 9);

        // With the obstacle removed, the same AppDatabase object gets through: a failed opening is
        // not remembered, and the next call starts over.
        QVERIFY(blocker.remove());
        QCOMPARE(fileOf(db).execAndGet("PRAGMA user_version").getInt(), 11);
    }

    // A file marked with a version above the current one keeps its tables and rows, unknown tables
    // included; only the version number is set back to 11.
    void newerVersionIsOnlyRelabelled()
    {
        {
            AppDatabase current(m_path);
            fileOf(current).exec("INSERT INTO benutzer_table (vorname, nachname, name) VALUES ('a', 'b', 'c')");
            fileOf(current).exec("CREATE TABLE zukunft (x INTEGER)");
            // The enclosing block closes this first connection, so that the second AppDatabase
            // opens the file anew and meets version 12.
            fileOf(current).exec("PRAGMA user_version = 12");
        }
        AppDatabase db(m_path);
        SQLite::Database &c = fileOf(db);
        QCOMPARE(c.execAndGet("PRAGMA user_version").getInt(), 11);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name = 'zukunft'").getInt(), 1);
        QCOMPARE(c.execAndGet("SELECT COUNT(*) FROM benutzer_table").getInt(), 1);
        QCOMPARE(tableInfo(c, QStringLiteral("benutzer_table")),
                 expectedInfo(documentedTable("benutzer_table").columns));
    }

    void failingStepLeavesTheFileAsItWas()
    {
        makeOldFile(m_path, 1);
        {
            // A column that step 5 wants to add is already there: the upgrade fails midway.
            SQLite::Database raw(m_path.toStdString(), SQLite::OPEN_READWRITE);
            // Step 5 adds geburtsdatum first and then wochenarbeitszeit, so it stops at its second
            // column with a duplicate name.
            raw.exec("ALTER TABLE benutzer_table ADD COLUMN wochenarbeitszeit REAL NULL");
        }
        // Read after the extra column was added, because this is the state to which the failed
        // upgrade has to return.
        const QByteArray before = fileBytes(m_path);
        AppDatabase db(m_path);
        QVERIFY_THROWS_EXCEPTION(Sql::Error, db.connection());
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
        // Each call tries the upgrade afresh and fails, which gives the two log lines counted
        // below; the fallbacks are an empty list and -1.
        QCOMPARE(dao.insert(Benutzer{}), qint64(-1));
        qInstallMessageHandler(nullptr);
        QCOMPARE(g_log.size(), 2);
        QVERIFY(g_log.at(0).startsWith(QStringLiteral("Database error: ")));
        QVERIFY(g_log.at(0).contains(QStringLiteral("duplicate column")));
        // The message is followed by a line break and further text in the same log entry.
        QVERIFY(g_log.at(0).contains(QLatin1Char('\n')));

        {
            // Once the obstacle is gone, the same file upgrades.
            SQLite::Database raw(m_path.toStdString(), SQLite::OPEN_READWRITE);
            raw.exec("ALTER TABLE benutzer_table DROP COLUMN wochenarbeitszeit");
        }
        QCOMPARE(fileOf(db).execAndGet("PRAGMA user_version").getInt(), 11);
        // The data-access object made before the repair works too, as it asks the same AppDatabase
        // again, and it finds the one row from makeOldFile().
        QCOMPARE(dao.getAll().size(), 1);
    }

    // A file with foreign content must produce an error and remain byte for byte as it was,
    // instead of being replaced by a new database.
    void fileThatIsNoDatabaseIsNeverOverwritten()
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The text repeats to 9000 bytes, well beyond SQLite's 100-byte header, so the wrong
        // header is noticed. An empty file would not do, because SQLite takes it for a new
        // database.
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

    // The upgrade fails while another connection holds the lock and succeeds through the same
    // AppDatabase object once the lock is gone.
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
            // owner_id comes to this table in step 11, so a true version 10 file does not have it.
            // Left in place, it would make the step fail with a duplicate column even without the
            // lock.
            other.exec("ALTER TABLE einstellungen_table DROP COLUMN owner_id");
            // The exclusive transaction keeps its lock until the COMMIT below, so the upgrade
            // cannot write in between.
            other.exec("BEGIN EXCLUSIVE");
            AppDatabase db(m_path);
            QVERIFY_THROWS_EXCEPTION(Sql::Error, db.connection());
            other.exec("COMMIT");
            QCOMPARE(fileOf(db).execAndGet("PRAGMA user_version").getInt(), 11);
        }
    }

    void missingFolderIsReported()
    {
        // The folder fehlt is not created by the test, and SQLite creates a missing file but not a
        // missing folder.
        AppDatabase db(QDir(m_dir->path()).filePath(QStringLiteral("fehlt/zuvuderireroz.db")));
        qInstallMessageHandler(captureLog);
        BenutzerDao dao(db);
        QCOMPARE(dao.count(), 0);
        qInstallMessageHandler(nullptr);
        QCOMPARE(g_log.size(), 1);
        QVERIFY(g_log.first().startsWith(QStringLiteral("Database error: ")));
    }

    void withoutDocumentsFolderNoFileIsOpenedAnywhere_data()
    {
        QTest::addColumn<QString>("folder");  // "!" : the lookup fails
        QTest::newRow("lookup fails") << "!";
        QTest::newRow("no folder reported") << "";
        QTest::newRow("relative folder") << "Dokumente";
    }

    void withoutDocumentsFolderNoFileIsOpenedAnywhere()
    {
        QFETCH(QString, folder);
        // Stands in for a lookup that throws, which is a different case from one that returns an
        // empty or relative path.
        struct FailingDocumentsFolder : IDocumentsFolder
        {
            QString path() override { throw std::runtime_error("no documents folder"); }
        };
        FailingDocumentsFolder failing;
        FixedDocumentsFolder fixed(folder);
        // The cast gives both branches a common type, since the two folder classes differ. The
        // fixed folder is built in either case and goes unused when the row is "!".
        IDocumentsFolder &documents = folder == QStringLiteral("!") ? static_cast<IDocumentsFolder &>(failing) : fixed;
        // SQLite would resolve a relative name against the working folder.
        const QString previous = QDir::currentPath();
        // The temporary folder becomes the working folder, so that a file created by mistake would
        // appear in the listing at the end.
        QVERIFY(QDir::setCurrent(m_dir->path()));
        qInstallMessageHandler(captureLog);
        std::unique_ptr<AppDatabase> db(AppDatabase::create(documents));
        BenutzerDao dao(*db);
        // The results are kept and compared only after the handler, the instance and the working
        // folder have been put back, because a failing QCOMPARE leaves the function at once and
        // would skip that.
        const int counted = dao.count();
        const qint64 inserted = dao.insert(Benutzer{});
        qInstallMessageHandler(nullptr);
        AppDatabase::setInstance(nullptr);
        QDir::setCurrent(previous);

        QCOMPARE(counted, 0);
        QCOMPARE(inserted, qint64(-1));
        // At least one line for each of the two calls; further ones are accepted if they begin in
        // the same way.
        QVERIFY(g_log.size() >= 2);
        for (const QString &line : std::as_const(g_log))
            QVERIFY2(line.startsWith(QStringLiteral("Database error: ")), qPrintable(line));
        // Nothing was created, neither in the working folder nor below it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Tests the guard without a database: an exception is logged and replaced by the fallback, and
    // a normal result passes through.
    void guardAnswersWithTheFallback()
    {
        qInstallMessageHandler(captureLog);
        // The return type is spelled out because a lambda that only throws would otherwise be
        // deduced as void.
        const QList<int> list =
            dbGuard([]() -> QList<int> { throw std::runtime_error("kaputt"); }, [] { return QList<int>{}; });
        bool ran = false;
        dbGuardVoid([&ran] {
            // Set before the throw, so that it proves the body was run and not skipped.
            ran = true;
            throw std::runtime_error("auch kaputt");
        });
        // The body's 7 must come back and not the fallback -1, and this call must add no log line,
        // which keeps the count at two.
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
    // Owns the folder on disk, which is removed when the object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// The guiless main needs no display. The moc file is included here because the class with Q_OBJECT
// is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestAppDatabase)
#include "tst_app_database.moc"
