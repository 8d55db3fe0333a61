/*
 * Runs a BackupService against small databases and checks the JSON it exports, the rows an import
 * leaves behind and the messages of both. The usual path is fixture rows, exportAs(), bytes,
 * importAs() into a second database, then a comparison of dumps. Failure tests take a snapshot,
 * import a broken file and expect the same snapshot again. Those files mostly start from
 * lenasFile(), changed as JSON where JSON can express the fault and as bytes where it cannot. An
 * administrator's import replaces the rows of all owners, a normal account's import its own, so
 * the helpers take the account to act as.
 */
#include <SQLiteCpp/Database.h>
#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>
#include <optional>

#include "daos/database_error_capture.h"
#include "services/backup/backup_service.h"
#include "services/backup_fixture.h"
#include "support/test_database.h"

using nlohmann::ordered_json;
using namespace BackupFixture;

namespace {

// Uses a new service for each call, signed in as the given account, which decides whose rows are
// exported. The parameter hides the fixture function of the same name, hence the qualified call.
QByteArray exportAs(TestDatabase &t, qint64 account)
{
    BackupService service(t.db(), BackupFixture::account(account));
    return service.exportToJson();
}

// Lets exceptions through, so in a test that expects success a refused file ends the test as a
// failure. Tests that expect a refusal go through importFailure().
void importAs(TestDatabase &t, qint64 account, const QByteArray &bytes)
{
    BackupService service(t.db(), BackupFixture::account(account));
    service.importFromJson(bytes);
}

// The message of the failure, or "" when the import went through.
QString importFailure(TestDatabase &t, qint64 account, const QByteArray &bytes)
{
    try {
        importAs(t, account, bytes);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// The order is that of the JSON text, because ordered_json keeps members as they were added; the
// library's default json type would sort them by name and hide a changed order.
QStringList memberNames(const ordered_json &object)
{
    QStringList names;
    for (auto it = object.begin(); it != object.end(); ++it)
        names << QString::fromStdString(it.key());
    return names;
}

// A small backup of Lena's (account 2), written by hand: a musician, an employer, a pay entry,
// settings and two services, with ids the fixture does not use.
ordered_json lenasFile()
{
    // The musician, employer, pay entry and settings all have id 10, and the references below
    // point at 10 as well. A test can thus break one value and know that the rest still fits
    // together.
    ordered_json file;
    file["backupVersion"] = 1;
    file["appVersion"] = "2.0.0-dev.1";
    file["exportDate"] = "2026-03-03T13:05:00.000Z";
    ordered_json data;
    // The nested braces are, from outside in, the list of rows, one row, and its name and value
    // pairs.
    data["Benutzer"] = ordered_json::array({{{"benutzer_id", 10},
                                             {"benutzer_default", 1},
                                             {"owner_id", kLena},
                                             {"vorname", "Lena"},
                                             {"nachname", "Lektorin"},
                                             {"name", "lena"},
                                             {"organist", 1},
                                             {"chorleiter", 0}}});
    data["Gemeinde"] = ordered_json::array(
        {{{"gemeinde_id", 10}, {"owner_id", kLena}, {"name", "Lukaskirche"}, {"km", "12"}, {"gemeinde_benutzer", 10}}});
    data["EntgeltTabelle"] = ordered_json::array(
        {{{"entgelt_id", 10}, {"owner_id", kLena}, {"gruppe", "A"}, {"stundenFaktor", 2.0}, {"entgeltDefault", 1}}});
    // Settings name their musician "benutzerId", while services say "benutzer_id"; the spelling is
    // part of the file format.
    data["Einstellungen"] =
        ordered_json::array({{{"einstellungen_id", 10}, {"benutzerId", 10}, {"owner_id", kLena}, {"themeMode", 1}}});
    data["Dienste"] = ordered_json::array();
    // Two services, so that a test can spoil the second and have a sound row of the same table
    // before it.
    for (int id : {20, 21}) {
        data["Dienste"].push_back({{"dienste_id", id},
                                   {"owner_id", kLena},
                                   {"benutzer_id", 10},
                                   {"gemeinde_id", 10},
                                   {"entgelt_id", 10},
                                   {"datum_von", 1700000000000},
                                   {"datum_bis", 1700003600000},
                                   {"stundenGenau", 3600000},
                                   {"km", "12"},
                                   {"bemerkung", nullptr}});
    }
    file["data"] = data;
    return file;
}

// A file on a medium that stops answering: every read fails once a number of bytes has been
// delivered, counted over all readings of the file.
class FailingFile : public QIODevice
{
public:
    // Takes the bytes over and opens itself, so a test can pass it straight to the import.
    // Unbuffered keeps QIODevice from reading ahead; otherwise the failure would come by the size
    // of Qt's buffer and not at the byte a test chose.
    FailingFile(QByteArray bytes, qint64 failAfter) : m_bytes(std::move(bytes)), m_failAfter(failAfter)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // QIODevice reports 0 for a random-access device that does not say otherwise, and the file
    // would look empty.
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The limit is tested before the end of the data, so once it is reached even a read at the
        // end fails. The value -1 means an error to QIODevice, while 0 would merely mean that
        // nothing was left.
        if (m_delivered >= m_failAfter) {
            setErrorString(QStringLiteral("Eingabe-/Ausgabefehler"));
            return -1;
        }
        // Takes the smallest of what is asked for, what is left of the file and what may still be
        // delivered. With 1000 bytes and a limit of 1001, the first reading gets all 1000; in the
        // second, a request for 500 gets min(500, 1000, 1) = 1 byte, and the next one fails.
        const qint64 n = std::min({maxSize, m_bytes.size() - pos(), m_failAfter - m_delivered});
        std::copy_n(m_bytes.constData() + pos(), n, data);
        m_delivered += n;
        return n;
    }
    // Required by the base class; the device is opened for reading and takes no data.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAfter;
    // Never reset, not even when the reader goes back to the start. This is what lets a limit
    // above the file size strike in a second reading.
    qint64 m_delivered = 0;
};

}  // namespace

class TestBackupService : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the tests and sets a zone that is one or two hours off UTC. A local time passed
    // off as UTC in exportDate would then miss the current time by at least 3600 seconds, far
    // beyond the 60 that exportLayout() allows.
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }

    void exportLayout();
    // Qt Test pairs a slot with its "_data" partner by name: the partner fills a table, and the
    // test runs once for each row of it, fetching the columns with QFETCH.
    void roundTrip_data();
    void roundTrip();
    void manyRowsAcrossReadBlocks();
    void badFiles_data();
    void badFiles();
    void jsonErrorsInGerman_data();
    void jsonErrorsInGerman();
    void readFailures_data();
    void readFailures();
    void oddButSoundFiles_data();
    void oddButSoundFiles();
    void logsFailures();
    void logsDeleteFailures_data();
    void logsDeleteFailures();
    void normalAccountTakesOwnRowsOfAdministratorsFile();
    void defaultsForMissingMembers();
    void membersInAnyOrderAndUnknownOnesIgnored();
    void counters_data();
    void counters();
    void nobodySignedInIsRefused();
    void proposedFileName();
};

void TestBackupService::exportLayout()
{
    TestDatabase t;
    addAccounts(t);
    addRows(t);
    const QByteArray text = exportAs(t, kAdmin);
    const ordered_json file = ordered_json::parse(text.toStdString());

    // Exactly the layout of the JSON library with two spaces: members in order, ": ", "2.0".
    QCOMPARE(QString::fromStdString(file.dump(2)), QString::fromUtf8(text));
    QCOMPARE(memberNames(file), (QStringList{QStringLiteral("backupVersion"), QStringLiteral("appVersion"),
                                             QStringLiteral("exportDate"), QStringLiteral("data")}));
    QCOMPARE(file["backupVersion"].get<int>(), 1);
    // get<int>() would also turn 1.0 into 1, so the type is checked apart from the value. Other
    // tests show that the import refuses 1.0.
    QVERIFY(file["backupVersion"].is_number_integer());
    QCOMPARE(QString::fromStdString(file["appVersion"]), QStringLiteral("2.0.0-dev.1"));
    const QString date = QString::fromStdString(file["exportDate"]);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"))
                 .match(date)
                 .hasMatch(),
             qPrintable(date));
    // The "Z" at the end makes Qt read the text as UTC, and the distance to the current UTC time
    // is then a matter of seconds.
    const QDateTime exported = QDateTime::fromString(date, Qt::ISODateWithMs);
    QVERIFY(qAbs(exported.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    QCOMPARE(memberNames(file["data"]),
             (QStringList{QStringLiteral("Benutzer"), QStringLiteral("Gemeinde"), QStringLiteral("EntgeltTabelle"),
                          QStringLiteral("Einstellungen"), QStringLiteral("Dienste")}));

    // The order differs from the columns in the database: owner_id stands near the front here. The
    // expected lists are spelled out so that a renamed, moved or dropped member shows.
    const QStringList benutzer = QStringLiteral(
                                     "benutzer_id benutzer_default owner_id vorname nachname name strasse ort "
                                     "geburtsdatum pruefung pruefungsjahr stufe berufstart organist chorleiter telefon "
                                     "email stundenSatz wochenarbeitszeit bemerkung sonstiges")
                                     .split(QLatin1Char(' '));
    const QStringList gemeinde = QStringLiteral(
                                     "gemeinde_id gemeindedefault owner_id name ort strasse arbeitgebernummer "
                                     "personalnummer km email telefon mobilfunk taetigseit taetigals vereinbarung "
                                     "bemerkung sonstiges gemeinde_benutzer")
                                     .split(QLatin1Char(' '));
    const QStringList entgelt = QStringLiteral(
                                    "entgelt_id owner_id gruppe artDesDienstes stundenFaktor backgroundcolor textcolor "
                                    "entgeltDefault")
                                    .split(QLatin1Char(' '));
    // One column of the table is missing from this list, dienstEndeNutzeStartDatum; the check on
    // its absence comes further down.
    const QStringList einstellungen = QStringLiteral(
                                          "einstellungen_id benutzerId owner_id datumVorauswahl vonZeitVorauswahl "
                                          "bisZeitVorauswahl langEintragPunktMittig scrollToEnd kmFilterAktiv kmAb "
                                          "kmBis themeMode updateModus updateUrl")
                                          .split(QLatin1Char(' '));
    const QStringList dienste = QStringLiteral(
                                    "dienste_id owner_id benutzer_id gemeinde_id entgelt_id datum_von datum_bis "
                                    "stundenGenau km bemerkung")
                                    .split(QLatin1Char(' '));
    // The names are compared row by row. Rows with many nulls must list the same members as full
    // ones, so a null is written out and not left away.
    for (const auto &row : file["data"]["Benutzer"])
        QCOMPARE(memberNames(row), benutzer);
    for (const auto &row : file["data"]["Gemeinde"])
        QCOMPARE(memberNames(row), gemeinde);
    for (const auto &row : file["data"]["EntgeltTabelle"])
        QCOMPARE(memberNames(row), entgelt);
    for (const auto &row : file["data"]["Einstellungen"])
        QCOMPARE(memberNames(row), einstellungen);
    for (const auto &row : file["data"]["Dienste"])
        QCOMPARE(memberNames(row), dienste);

    // Values as stored: an hour factor of 2 keeps its fraction, an empty colour is null, an
    // administrator's file carries every owner, none as null; umlauts, quotes and line breaks.
    const QString textOut = QString::fromUtf8(text);
    // These checks read the raw text, where the written form can be seen: 2.0 and not 2, a quote
    // with its backslash, a line break as backslash and n, and umlauts and the emoji as
    // themselves.
    QVERIFY(textOut.contains(QStringLiteral("\"stundenFaktor\": 2.0,")));
    QVERIFY(textOut.contains(QStringLiteral("\"backgroundcolor\": null,")));
    QVERIFY(textOut.contains(QStringLiteral("\"stundenSatz\": 20.0,")));
    QVERIFY(textOut.contains(QStringLiteral("\"bemerkung\": \"Sagt \\\"Halleluja\\\"\\nund geht\",")));
    QVERIFY(textOut.contains(QStringLiteral("\"sonstiges\": \"🎹 Orgel\"")));
    QVERIFY(textOut.contains(QStringLiteral("\"vorname\": \"Jürgen\",")));
    QVERIFY(textOut.contains(QStringLiteral("    \"Dienste\": [\n      {\n        \"dienste_id\": 1,")));
    QCOMPARE(file["data"]["Dienste"].size(), std::size_t(5));
    // Index 4 is service 5, the fixture's service without owner.
    QVERIFY(file["data"]["Dienste"][4]["owner_id"].is_null());
    QCOMPARE(file["data"]["Benutzer"][0]["geburtsdatum"].get<qint64>(), qint64(19750321));
    QVERIFY(file["data"]["Benutzer"][0]["stundenSatz"].is_number_float());
    // The colour 4294198070 is larger than a signed 32-bit number can be (2147483647) and would
    // come out negative if it were cut to that size on its way.
    QCOMPARE(file["data"]["EntgeltTabelle"][1]["backgroundcolor"].get<qint64>(), qint64(4294198070));
    QVERIFY(!file["data"]["Einstellungen"][0].contains("dienstEndeNutzeStartDatum"));

    // A normal account sees only its own rows, in all five arrays.
    const ordered_json lena = ordered_json::parse(exportAs(t, kLena).toStdString());
    for (const char *table : {"Benutzer", "Gemeinde", "EntgeltTabelle", "Einstellungen", "Dienste"}) {
        // Each array must hold something, or the loop below would pass without checking a row.
        // Account 2 has at least one row in every data table.
        QVERIFY(!lena["data"][table].empty());
        for (const auto &row : lena["data"][table])
            QCOMPARE(row["owner_id"].get<qint64>(), kLena);
    }

    // An account without rows: five empty arrays, written as "[]".
    TestDatabase empty;
    // Only accounts and no data rows, so the empty arrays come from empty tables and not from the
    // owner filter.
    addAccounts(empty);
    const QString none = QString::fromUtf8(exportAs(empty, kPaul));
    QVERIFY(none.contains(
        QStringLiteral("  \"data\": {\n    \"Benutzer\": [],\n    \"Gemeinde\": [],\n    "
                       "\"EntgeltTabelle\": [],\n    \"Einstellungen\": [],\n    \"Dienste\": []\n  }\n}")));
}

void TestBackupService::roundTrip_data()
{
    QTest::addColumn<qint64>("account");
    QTest::addColumn<bool>("withRows");
    QTest::newRow("administrator") << kAdmin << true;
    QTest::newRow("normal account") << kLena << true;
    // The file of this case has five empty arrays. Importing it must still remove the account's
    // old row from the target, since a backup replaces what was there and does not merge into it.
    QTest::newRow("account without data") << kPaul << false;
}

void TestBackupService::roundTrip()
{
    QFETCH(qint64, account);
    QFETCH(bool, withRows);
    TestDatabase source;
    addAccounts(source);
    if (withRows)
        addRows(source);
    const QByteArray text = exportAs(source, account);

    // The file goes into another database with the same accounts and rows of its own.
    TestDatabase target;
    addAccounts(target);
    // One old row per account, with ids the fixture does not use. An administrator's import must
    // remove all three; an import by account 2 removes row 30 and leaves 31 and 32.
    target.exec(
        QStringLiteral("INSERT INTO benutzer_table (benutzer_id, vorname, nachname, name, owner_id) VALUES "
                       "(30, 'Alt', 'Lena', 'altlena', 2), (31, 'Alt', 'Paul', 'altpaul', 3), "
                       "(32, 'Alt', 'Admin', 'altadmin', 1)"));
    // For an administrator the condition is empty, which makes dataWhere() return all rows; for
    // others it covers just their own.
    const QString own = account == kAdmin ? QString() : QStringLiteral("owner_id = %1").arg(account);
    // IS DISTINCT FROM counts a null owner as different. With <> the comparison would give null,
    // and rows without owner would drop out of the check.
    const QString others = QStringLiteral("owner_id IS DISTINCT FROM %1").arg(account);
    const QStringList othersBefore = dataWhere(target, others);
    importAs(target, account, text);

    QCOMPARE(dataWhere(target, own), dataWhere(source, own));
    // A normal account leaves the rows of every other account and the rows without owner alone.
    if (account != kAdmin)
        QCOMPARE(dataWhere(target, others), othersBefore);
    // The one settings column a backup never carries gets its default.
    QCOMPARE(target.scalar(
                 QStringLiteral("SELECT COUNT(*) FROM einstellungen_table WHERE \"dienstEndeNutzeStartDatum\" <> 1")),
             qint64(0));
    // Both databases began with the same accounts, and an import must neither add nor change one.
    QCOMPARE(dumpQuery(target, QStringLiteral("SELECT * FROM app_user_table ORDER BY 1")),
             dumpQuery(source, QStringLiteral("SELECT * FROM app_user_table ORDER BY 1")));
    // The same file comes out again (but for the date).
    const ordered_json again = ordered_json::parse(exportAs(target, account).toStdString());
    ordered_json first = ordered_json::parse(text.toStdString());
    // The export time is the one member that may differ between the two runs, so it is made equal
    // before the texts are compared.
    first["exportDate"] = again["exportDate"];
    QCOMPARE(QString::fromStdString(again.dump(2)), QString::fromStdString(first.dump(2)));
}

void TestBackupService::manyRowsAcrossReadBlocks()
{
    // Several blocks of the file's reader, with a table beginning in each of them.
    TestDatabase source;
    addAccounts(source);
    addRows(source);
    // The recursive query counts from 100 to 2600, which gives 2501 musicians. Umlauts and quotes
    // in each row make it likely that a character of several bytes, or an escape, lies across the
    // end of a block.
    source.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 2600) "
                       "INSERT INTO benutzer_table (benutzer_id, vorname, nachname, name, bemerkung, owner_id) "
                       "SELECT i, 'Vorname ' || i, 'Nachname ü' || i, 'name' || i, 'Ä \"Ö\" ü', 1 FROM n"));
    // 3901 services, ids 100 to 4000. The musician is 100 + i % 50, so 100 to 149, which exist
    // from the insert above; the owner is i % 3 + 1 and goes round all three accounts, for
    // instance 2 for i = 100.
    source.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                       "INSERT INTO dienste_table (dienste_id, benutzer_id, gemeinde_id, entgelt_id, datum_von, "
                       "datum_bis, \"stundenGenau\", km, bemerkung, owner_id) SELECT i, 100 + i % 50, 1, 1, "
                       "1700000000000 + i * 3600000, 1700003600000 + i * 3600000, 3600000, '1' || i, "
                       "'Dienst 🎹 ' || i, i % 3 + 1 FROM n"));
    const QByteArray text = exportAs(source, kAdmin);
    // Guards the purpose of the test: if the text shrank to fewer than 262144 bytes, it might no
    // longer span several blocks.
    QVERIFY(text.size() > 4 * 64 * 1024);
    TestDatabase target;
    addAccounts(target);
    importAs(target, kAdmin, text);
    QCOMPARE(dataOf(target, std::nullopt), dataOf(source, std::nullopt));
}

void TestBackupService::badFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("account");
    // A message that ends in a space is meant as a beginning only; badFiles() compares others in
    // full.
    QTest::addColumn<QString>("message");

    // Writes the JSON out at once, so the same object can be changed and used again for the next
    // row. The account defaults to the administrator.
    const auto row = [](const char *name, const ordered_json &file, const QString &message, qint64 account = kAdmin) {
        QTest::newRow(name) << bytesOf(file) << account << message;
    };
    // The sound file as bytes. Cases that ordered_json cannot hold, such as invalid UTF-8, a
    // repeated member or a number beyond its range, are made by replacing text in it.
    const QByteArray good = bytesOf(lenasFile());

    QTest::newRow("truncated") << good.left(good.size() / 2) << kAdmin << QStringLiteral("Ungültiges JSON in Zeile ");
    QByteArray latin1 = good;
    // "Lekt" takes four bytes, so the lone byte F6 sits at offset 4 of the name. The replacement
    // is eight bytes long like the original and shifts nothing; the message counts from 0.
    const qsizetype lektorin = latin1.indexOf("Lektorin");
    latin1.replace(lektorin, 8, "Lekt\xF6rin");
    QTest::newRow("not UTF-8")
        << latin1 << kAdmin
        << QStringLiteral("Datei ist nicht UTF-8-kodiert (ungültiges Byte an Position %1)").arg(lektorin + 4);
    QTest::newRow("no JSON object") << QByteArray("[]") << kAdmin
                                    << QStringLiteral("Ungültiges Backup-Format: kein JSON-Objekt");
    QTest::newRow("only a number") << QByteArray("1") << kAdmin
                                   << QStringLiteral("Ungültiges Backup-Format: kein JSON-Objekt");
    // Holds no bytes at all and gets the same message as a file that cannot be read, see
    // readFailures().
    QTest::newRow("empty") << QByteArray() << kAdmin << BackupService::kEmptyFile;
    // The line break takes the position good.size() and the bad byte the one after it. The
    // encoding is thus checked to the very end, past the closing brace.
    QTest::newRow("a byte after the end no UTF-8")
        << good + "\n\xFF" << kAdmin
        << QStringLiteral("Datei ist nicht UTF-8-kodiert (ungültiges Byte an Position %1)").arg(good.size() + 1);
    // The start of the text is 26 characters long and a million brackets follow, so the text ends
    // before column 1000027. The import has to answer such depth with a message and must not run
    // out of stack.
    QTest::newRow("deep nesting never closed")
        << QByteArray("{\"backupVersion\": 1, \"x\": ") + QByteArray(1000 * 1000, '[') << kAdmin
        << QStringLiteral("Ungültiges JSON in Zeile 1, Spalte 1000027: Die Datei endet mitten in einem Eintrag.");
    // The JSON reader would keep all of it for its messages.
    QTest::newRow("17 MB of blanks") << QByteArray("{") + QByteArray(17 * 1024 * 1024, ' ') + good.mid(1) << kAdmin
                                     << QStringLiteral("Ungültiges Backup-Format: mehr als 16 MB ohne Text oder Zahl");
    // ordered_json has no value for this number, since an infinite double is written as null;
    // hence the change in the bytes.
    QByteArray overflow = good;
    overflow.replace("\"stundenFaktor\": 2.0", "\"stundenFaktor\": 1e999");
    // Without a German reason the library's own text stays, behind the place of the number.
    const qsizetype number = overflow.indexOf("1e999");
    // The line is one more than the line breaks before the number. The column is the distance from
    // the last line break, so the character right behind it has column 1.
    QTest::newRow("a number beyond any double")
        << overflow << kAdmin
        << QStringLiteral("Ungültiges JSON in Zeile %1, Spalte %2: number overflow parsing '1e999'")
               .arg(overflow.left(number).count('\n') + 1)
               .arg(number - overflow.lastIndexOf('\n', number));

    ordered_json f = lenasFile();
    f["backupVersion"] = 2;
    row("version 2", f, QStringLiteral("Inkompatible Backup-Version 2 (erwartet 1)"));
    f = lenasFile();
    f.erase("backupVersion");
    row("no version", f, QStringLiteral("Inkompatible Backup-Version null (erwartet 1)"));
    // The member was erased above and is now added again behind "data". The rule on the version
    // must hold wherever it stands in the file.
    f["backupVersion"] = "1";
    row("version as text", f, QStringLiteral("Ungültiges Backup-Format: backupVersion muss Ganzzahl sein (bekam: 1)"));
    // The value is right but the type is not: a number with a fraction part does not count as an
    // integer. The message quotes it as 1.0, as the file has it.
    f["backupVersion"] = 1.0;
    row("version 1.0", f, QStringLiteral("Ungültiges Backup-Format: backupVersion muss Ganzzahl sein (bekam: 1.0)"));
    f["backupVersion"] = ordered_json::array({1, "a"});
    row("version as array", f,
        QStringLiteral("Ungültiges Backup-Format: backupVersion muss Ganzzahl sein (bekam: [1,\"a\"])"));
    // A JSON object in memory holds one member per name, so the second one has to be put into the
    // text.
    QByteArray twice = good;
    twice.replace("\"backupVersion\": 1,", "\"backupVersion\": 1, \"backupVersion\": 2,");
    QTest::newRow("version twice, the last counts")
        << twice << kAdmin << QStringLiteral("Inkompatible Backup-Version 2 (erwartet 1)");

    // A member of the wrong kind is reported like one that is absent; the same holds for a table
    // that is no array, further down.
    f = lenasFile();
    f["data"] = ordered_json::array();
    row("data as array", f, QStringLiteral("Ungültiges Backup-Format: data fehlt"));
    f = lenasFile();
    f["data"].erase("Dienste");
    row("no Dienste", f, QStringLiteral("Tabelle Dienste fehlt im Backup"));
    f = lenasFile();
    f["data"]["Gemeinde"] = ordered_json::object();
    row("Gemeinde no array", f, QStringLiteral("Tabelle Gemeinde fehlt im Backup"));

    // The row lacks its name and has a vorname of 201 characters. The expected message is about
    // the name, although vorname comes earlier in the row, so rules are not applied in the order
    // of the text.
    f = lenasFile();
    f["data"]["Benutzer"][0].erase("name");
    f["data"]["Benutzer"][0]["vorname"] = std::string(201, 'x');
    row("no name, before vorname", f, QStringLiteral("Benutzer.name: Feld darf nicht null sein"));
    f = lenasFile();
    f["data"]["Benutzer"][0]["benutzer_id"] = 0;
    row("id 0", f, QStringLiteral("Benutzer.benutzer_id: muss positive Ganzzahl sein (bekam: 0)"));
    // From here to the cut value the same object is used again; just the id changes between the
    // rows.
    f["data"]["Benutzer"][0]["benutzer_id"] = 1.0;
    row("id 1.0", f, QStringLiteral("Benutzer.benutzer_id: muss positive Ganzzahl sein (bekam: 1.0)"));
    // 2^64 is one more than an unsigned 64-bit integer can hold, so the library reads it as a
    // real. The message must still quote the digits of the file.
    QByteArray huge = good;
    huge.replace("\"benutzer_id\": 10,", "\"benutzer_id\": 18446744073709551616,");
    QTest::newRow("id 2^64") << huge << kAdmin
                             << QStringLiteral(
                                    "Benutzer.benutzer_id: muss positive Ganzzahl sein (bekam: 18446744073709551616)");
    // 2^53 is the first value above the limit for ids. The cases below put the same number into a
    // reference and an owner, where null is allowed but this size is not.
    f["data"]["Benutzer"][0]["benutzer_id"] = 9007199254740992LL;
    row("id beyond 2^53 - 1", f,
        QStringLiteral("Benutzer.benutzer_id: muss positive Ganzzahl sein (bekam: 9007199254740992)"));
    // Quoted values are cut after 50 characters, so of 60 letters 50 remain, followed by an
    // ellipsis.
    f["data"]["Benutzer"][0]["benutzer_id"] = std::string(60, 'z');
    row("long value cut", f,
        QStringLiteral("Benutzer.benutzer_id: muss positive Ganzzahl sein (bekam: %1…)")
            .arg(QString(50, QLatin1Char('z'))));
    f = lenasFile();
    f["data"]["Dienste"][0]["benutzer_id"] = 9007199254740992LL;
    row("reference beyond 2^53 - 1", f,
        QStringLiteral("Dienste.benutzer_id: muss Ganzzahl oder null sein (bekam: 9007199254740992)"));
    f = lenasFile();
    f["data"]["Benutzer"][0]["owner_id"] = 9007199254740992LL;
    row("owner beyond 2^53 - 1", f,
        QStringLiteral("Benutzer.owner_id: muss Ganzzahl oder null sein (bekam: 9007199254740992)"));

    f = lenasFile();
    f["data"]["EntgeltTabelle"][0]["gruppe"] = "ABCDEFGHI🎹";  // ten characters, eleven code units
    row("eleven-character gruppe", f, QStringLiteral("EntgeltTabelle.gruppe: maximal 10 Zeichen erlaubt (hat 11)"));
    // A JSON true or false is not taken as 1 or 0, neither here nor for benutzer_default in the
    // next case.
    f = lenasFile();
    f["data"]["Benutzer"][0]["organist"] = true;
    row("flag true", f, QStringLiteral("Benutzer.organist: muss Ganzzahl oder null sein (bekam: true)"));
    f = lenasFile();
    f["data"]["Benutzer"][0]["benutzer_default"] = false;
    row("flag without rule", f,
        QStringLiteral("Benutzer.benutzer_default: muss Ganzzahl oder null sein (bekam: false)"));
    // The kilometres of an employer are text in this format: "12" passes, the number 12 does not.
    f = lenasFile();
    f["data"]["Gemeinde"][0]["km"] = 12;
    row("km a number", f, QStringLiteral("Gemeinde.km: muss Text oder null sein (bekam: 12)"));
    f = lenasFile();
    f["data"]["EntgeltTabelle"][0]["stundenFaktor"] = "2,5";
    row("factor as text", f, QStringLiteral("EntgeltTabelle.stundenFaktor: muss Zahl oder null sein (bekam: 2,5)"));
    f = lenasFile();
    f["data"]["Einstellungen"][0]["kmAb"] = {{"von", 1}};
    row("number as object", f, QStringLiteral("Einstellungen.kmAb: muss Zahl oder null sein (bekam: {\"von\":1})"));
    // The bad entry comes behind two sound services, and it is quoted as compact JSON.
    f = lenasFile();
    f["data"]["Dienste"].push_back(ordered_json::array({1, 2}));
    row("row no object", f, QStringLiteral("Dienste: Eintrag ist kein Objekt (bekam: [1,2])"));
    // Both copies are valid on their own and share id 10. The refusal comes from the table's
    // unique constraint, and its text reaches the user unchanged.
    f = lenasFile();
    f["data"]["Benutzer"].push_back(f["data"]["Benutzer"][0]);
    row("duplicate id", f, QStringLiteral("UNIQUE constraint failed: benutzer_table.benutzer_id"));
    f = lenasFile();
    f["data"]["Dienste"][1]["datum_von"] = "gestern";
    row("bad last service", f, QStringLiteral("Dienste.datum_von: muss Ganzzahl oder null sein (bekam: gestern)"));
    f = lenasFile();
    // Id 3 is a musician of account 3 in the fixture. The import runs as account 2, which may
    // refer only to its own data, so an existing row is still refused as a target.
    f["data"]["Dienste"][1]["benutzer_id"] = kPaul;  // Paul's musician stays in the database
    row("another account's musician", f,
        QStringLiteral("Dienste.benutzer_id: verweist auf Daten eines anderen Kontos (bekam: 3)"), kLena);
    f = lenasFile();
    f["data"]["Einstellungen"][0]["benutzerId"] = 4;  // the musician without owner
    row("a musician without owner", f,
        QStringLiteral("Einstellungen.benutzerId: verweist auf Daten eines anderen Kontos (bekam: 4)"), kLena);
    // A normal account takes rows without owner as its own, so the null owner is fine. The clash
    // comes from id 4, which the database still holds because this account's import does not
    // delete ownerless rows.
    f = lenasFile();
    f["data"]["Benutzer"][0]["owner_id"] = nullptr;
    f["data"]["Benutzer"][0]["benutzer_id"] = 4;  // taken by the row without owner that stays
    row("id of a remaining row", f, QStringLiteral("UNIQUE constraint failed: benutzer_table.benutzer_id"), kLena);
    // 17 MB of letters in a single text, against a limit of 16 MB for one value.
    f = lenasFile();
    f["data"]["Dienste"][0]["bemerkung"] = std::string(17 * 1024 * 1024, 'a');
    row("a value beyond 16 MB", f, QStringLiteral("Ungültiges Backup-Format: ein Wert ist größer als 16 MB"));
}

void TestBackupService::badFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, account);
    QFETCH(QString, message);
    TestDatabase t;
    addAccounts(t);
    addRows(t);
    // The highest service id is 5, so a counter of 100 cannot be derived from the rows. If a
    // failed import left it at a newly computed value, the snapshots would differ.
    t.sql().setCounter(QStringLiteral("dienste_table"), QStringLiteral("dienste_id"), 100);
    const QStringList before = snapshot(t);

    // Created after the setup, so it holds the messages of the import alone.
    DatabaseErrorCapture log;
    const QString failure = importFailure(t, account, file);
    if (message.endsWith(QLatin1Char(' ')))
        QVERIFY2(failure.startsWith(message), qPrintable(failure));
    else
        QCOMPARE(failure, message);
    // Rows and counters must be as before, however far the import had come when it failed.
    QCOMPARE(snapshot(t), before);
    // One failure gives one log entry: the message shown to the user, then a line break that
    // separates it from the details.
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().first().startsWith(QStringLiteral("Backup import failed: ") + failure + QLatin1Char('\n')));
}

void TestBackupService::jsonErrorsInGerman_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    // Line and column as an editor shows the offending character: counted from 1, in characters.
    QByteArray manyLines("{\n");
    for (int line = 2; line <= 155; ++line)
        manyLines += QByteArray("  \"k") + QByteArray::number(line) + "\": 1,\n";
    manyLines += "  \"letzter\": 1\n,";  // lines 156 and 157: a comma, then the end
    QTest::newRow("the file ends after a comma")
        << manyLines
        << QStringLiteral("Ungültiges JSON in Zeile 157, Spalte 2: Die Datei endet mitten in einem Eintrag.");
    // The third line has 11 characters, so the place where more was expected is column 12, one
    // behind the last character.
    QTest::newRow("the file ends after an opening brace")
        << QByteArray("{\n  \"backupVersion\": 1,\n  \"data\": {")
        << QStringLiteral("Ungültiges JSON in Zeile 3, Spalte 12: Die Datei endet mitten in einem Eintrag.");
    QTest::newRow("the file ends with a line break")
        << QByteArray("{\n  \"backupVersion\": 1,\n")
        << QStringLiteral("Ungültiges JSON in Zeile 3, Spalte 1: Die Datei endet mitten in einem Eintrag.");
    QTest::newRow("a bracket where a name belongs")
        << QByteArray("{\"backupVersion\": 1,\n  \"data\": {]\n}")
        << QStringLiteral("Ungültiges JSON in Zeile 2, Spalte 12: Unerwartetes Zeichen „]“.");
    // The "ü" takes two bytes but one column. The x is the 23rd character and the 24th byte, so a
    // count in bytes would be off by one.
    QTest::newRow("a word that is no value, after an umlaut")
        << QByteArray("{\"Gemeinde\": \"Grünau\" x}")
        << QStringLiteral("Ungültiges JSON in Zeile 1, Spalte 23: Unerwartetes Zeichen „x“.");
    // The mark's three bytes are left out of the count. The message points at the brace, the
    // character at which "tru" can no longer become "true", and not at the start of the word.
    QTest::newRow("a byte order mark is no column")
        << QByteArray("\xEF\xBB\xBF{\"a\": tru}")
        << QStringLiteral("Ungültiges JSON in Zeile 1, Spalte 10: Unerwartetes Zeichen „}“.");
    // With the comma gone, "b" is a value where none may stand. The column is that of its opening
    // quote, behind one blank.
    QTest::newRow("a missing comma") << QByteArray("{\"a\": 1\n \"b\": 2}")
                                     << QStringLiteral("Ungültiges JSON in Zeile 2, Spalte 2: Unerwarteter Wert.");
    QTest::newRow("a letter in a number") << QByteArray("{\n  \"backupVersion\": 1.x\n}")
                                          << QStringLiteral("Ungültiges JSON in Zeile 2, Spalte 22: Ungültige Zahl.");
    QTest::newRow("a minus without digits")
        << QByteArray("{\"kmAb\": -}") << QStringLiteral("Ungültiges JSON in Zeile 1, Spalte 11: Ungültige Zahl.");
    // The file holds a single backslash at column 13. The letter after it, at 14, is what makes
    // the escape invalid.
    QTest::newRow("a backslash before a letter")
        << QByteArray("{\"name\": \"C:\\Orgel\"}")
        << QStringLiteral("Ungültiges JSON in Zeile 1, Spalte 14: Ungültiger Text: fehlerhafte Escape-Sequenz.");
    QTest::newRow("\\u with too few digits")
        << QByteArray("[\n\"\\u12\"]")
        << QStringLiteral("Ungültiges JSON in Zeile 2, Spalte 6: Ungültiger Text: fehlerhafte Escape-Sequenz.");
    QTest::newRow("a line break inside a text")
        << QByteArray("{\"bemerkung\": \"Zeile 1\nZeile 2\"}")
        << QStringLiteral(
               "Ungültiges JSON in Zeile 1, Spalte 23: Ungültiger Text: ein Steuerzeichen (etwa ein Zeilenumbruch) "
               "steht ohne Backslash.");
    QTest::newRow("the file ends inside a text")
        << QByteArray("{\"name\": \"Orgel")
        << QStringLiteral("Ungültiges JSON in Zeile 1, Spalte 16: Die Datei endet mitten in einem Text.");
    // The column is where the number starts, not where it ends, and the reason stays in English
    // because it has no German wording.
    QTest::newRow("anything else keeps the library's text")
        << QByteArray("{\"a\": 1e999}")
        << QStringLiteral("Ungültiges JSON in Zeile 1, Spalte 7: number overflow parsing '1e999'");
}

void TestBackupService::jsonErrorsInGerman()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    TestDatabase t;
    addAccounts(t);
    addRows(t);
    const QStringList before = snapshot(t);
    // The full message is compared here, with place and reason, and the snapshot shows that a
    // syntax error leaves the data alone.
    QCOMPARE(importFailure(t, kAdmin, file), message);
    QCOMPARE(snapshot(t), before);
}

void TestBackupService::readFailures_data()
{
    QTest::addColumn<qint64>("failAfter");
    // Measured from the same bytes readFailures() uses, so the limits keep their meaning when
    // lenasFile() changes.
    const qint64 size = bytesOf(lenasFile()).size();
    QTest::newRow("at the first byte") << qint64(0);
    QTest::newRow("while checking the file") << size / 2;
    // The second reading runs after the old rows are deleted: they come back.
    QTest::newRow("at the start of the second reading") << size;
    // One byte of the second reading is delivered before the failure.
    QTest::newRow("within the second reading") << size + 1;
}

void TestBackupService::readFailures()
{
    QFETCH(qint64, failAfter);
    TestDatabase t;
    addAccounts(t);
    addRows(t);
    const QStringList before = snapshot(t);
    DatabaseErrorCapture log;
    // Passed as a device and not as bytes, because the import reads it twice and the limit counts
    // across both readings.
    FailingFile file(bytesOf(lenasFile()), failAfter);
    BackupService service(t.db(), account(kAdmin));
    try {
        service.importFromJson(file);
        // QFAIL marks the test as failed and leaves it, so an import that goes through is not
        // mistaken for a refusal.
        QFAIL("imported a file that could not be read");
    } catch (const std::exception &e) {
        // Whichever reading fails, the user gets the same text, the one for an empty file.
        QCOMPARE(QString::fromUtf8(e.what()), BackupService::kEmptyFile);
    }
    QCOMPARE(snapshot(t), before);
}

void TestBackupService::oddButSoundFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    // The expected rows in the form of dumpQuery(): "3:eins" is the text "eins".
    QTest::addColumn<QStringList>("musicians");

    // The other four tables, empty but present, since a backup that lacks one is refused.
    const QByteArray tables = R"("Gemeinde": [], "EntgeltTabelle": [], "Einstellungen": [], "Dienste": [])";
    const auto data = [&tables](const char *benutzer) {
        return QByteArray(R"("data": {"Benutzer": [)") + benutzer + "], " + tables + "}";
    };
    const QByteArray plain = "{\"backupVersion\": 1, " + data(R"({"name": "eins"})") + "}";
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + plain << QStringList{QStringLiteral("3:eins")};
    // The later "data" replaces the earlier one as a whole: the result is "zwei" alone and not
    // both musicians.
    QTest::newRow("data twice, the last counts")
        << "{\"backupVersion\": 1, " + data(R"({"name": "eins"})") + ", " + data(R"({"name": "zwei"})") + "}"
        << QStringList{QStringLiteral("3:zwei")};
    QTest::newRow("a table twice, the last counts")
        << "{\"backupVersion\": 1, \"data\": {\"Benutzer\": [{\"name\": \"eins\"}], " + tables +
               ", \"Benutzer\": [{\"name\": \"zwei\"}]}}"
        << QStringList{QStringLiteral("3:zwei")};
    // The brackets are closed again and stand in a member the import does not know. It must skip
    // 100000 levels without refusing the file.
    QTest::newRow("deep nesting where nothing reads it")
        << "{\"backupVersion\": 1, \"x\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + ", " +
               data(R"({"name": "eins"})") + "}"
        << QStringList{QStringLiteral("3:eins")};
    // A plain integer may use the full signed 64-bit range, here 2^63 - 1, although ids end at
    // 2^53 - 1. The real stays a real and is shown with its exponent.
    QTest::newRow("the largest numbers")
        << "{\"backupVersion\": 1, " +
               data(R"({"name": "eins", "geburtsdatum": 9223372036854775807, "stundenSatz": 1e308})") + "}"
        << QStringList{QStringLiteral("3:eins|1:9223372036854775807|2:1.0e+308")};
}

void TestBackupService::oddButSoundFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, musicians);
    TestDatabase t;
    addAccounts(t);
    importAs(t, kAdmin, file);
    // A '|' in the expected row means that three columns are to be compared; otherwise the name is
    // enough. The query has no order, as each case leaves one row.
    const QString columns =
        musicians.first().contains(QLatin1Char('|')) ? QStringLiteral("name, geburtsdatum, stundenSatz") : "name";
    QCOMPARE(dumpQuery(t, QStringLiteral("SELECT %1 FROM benutzer_table").arg(columns)), musicians);
}

void TestBackupService::logsFailures()
{
    TestDatabase t;
    addAccounts(t);
    DatabaseErrorCapture log;
    ordered_json f = lenasFile();
    f["data"]["Gemeinde"][0]["km"] = 12;
    // The km as a number is refused by a field rule, and the log must quote that rule's message
    // behind its prefix.
    QVERIFY(!importFailure(t, kAdmin, bytesOf(f)).isEmpty());
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages().first().startsWith(
                 QStringLiteral("Backup import failed: Gemeinde.km: muss Text oder null sein (bekam: 12)\n")),
             qPrintable(log.messages().first()));

    // A database that cannot be opened fails the export, logged once.
    QTemporaryDir dir;
    // SQLite cannot open a folder as a database, so the failure comes from the database and not
    // from the data.
    AppDatabase broken(dir.path());  // a folder, not a file
    // Drops the entry of the import above, so that the count of 1 below stands for the export.
    log.clear();
    BackupService service(broken, account(kAdmin));
    QVERIFY_THROWS_EXCEPTION(std::exception, service.exportToJson());
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().first().startsWith(QStringLiteral("Backup export failed: ")));
    QVERIFY(log.messages().first().contains(QLatin1Char('\n')));
}

void TestBackupService::logsDeleteFailures_data()
{
    QTest::addColumn<qint64>("account");
    QTest::addColumn<QString>("line");
    // The log line names the step that failed, and the step depends on the account: the
    // administrator's import clears the data of all owners, a normal one its own rows.
    QTest::newRow("administrator") << kAdmin << QStringLiteral("Backup _deleteAllData failed: gesperrt\n");
    QTest::newRow("normal account") << kLena << QStringLiteral("Backup _deleteOwnerData failed: gesperrt\n");
}

void TestBackupService::logsDeleteFailures()
{
    QFETCH(qint64, account);
    QFETCH(QString, line);
    TestDatabase t;
    addAccounts(t);
    addRows(t);
    // The trigger fires for each row to be deleted and aborts the statement. Both accounts of this
    // test have an employer to delete, so it strikes in either case.
    t.exec(
        QStringLiteral("CREATE TRIGGER sperre BEFORE DELETE ON gemeinde_table BEGIN SELECT RAISE(ABORT, "
                       "'gesperrt'); END"));
    const QStringList before = snapshot(t);
    DatabaseErrorCapture log;
    QCOMPARE(importFailure(t, account, bytesOf(lenasFile())), QStringLiteral("gesperrt"));
    QCOMPARE(snapshot(t), before);
    // Two entries for one failure, in the order they arise: the deleting step reports first, then
    // the import as a whole. The user sees the trigger's text without a prefix.
    QCOMPARE(log.messages().size(), 2);
    QVERIFY2(log.messages().at(0).startsWith(line), qPrintable(log.messages().at(0)));
    QVERIFY(log.messages().at(1).startsWith(QStringLiteral("Backup import failed: gesperrt\n")));
}

void TestBackupService::normalAccountTakesOwnRowsOfAdministratorsFile()
{
    // The administrator's file of another installation, with rows of every account and none.
    TestDatabase source;
    addAccounts(source);
    addRows(source);
    // A normal account takes over the file's rows without owner, and their ids must not clash with
    // the ownerless rows that stay in the target. The musician goes away; the other rows move to
    // the free ids 13 to 16.
    source.exec(QStringLiteral("DELETE FROM benutzer_table WHERE owner_id IS NULL"));
    source.exec(QStringLiteral("UPDATE gemeinde_table SET gemeinde_id = 13 WHERE owner_id IS NULL"));
    source.exec(QStringLiteral("UPDATE entgelt_tabelle_table SET entgelt_id = 14 WHERE owner_id IS NULL"));
    source.exec(QStringLiteral("UPDATE einstellungen_table SET einstellungen_id = 15 WHERE owner_id IS NULL"));
    // The service had pointed at the ids just removed or changed, so it is aimed at musician 2 and
    // at the new ids 13 and 14.
    source.exec(
        QStringLiteral("UPDATE dienste_table SET dienste_id = 16, benutzer_id = 2, gemeinde_id = 13, "
                       "entgelt_id = 14 WHERE owner_id IS NULL"));
    const QByteArray file = exportAs(source, kAdmin);

    TestDatabase target;
    addAccounts(target);
    addRows(target);
    // Makes account 2's rows in the target differ from those in the file. Without this, an import
    // that did nothing would pass part of the checks.
    target.exec(QStringLiteral("DELETE FROM dienste_table WHERE owner_id = 2"));
    target.exec(QStringLiteral("UPDATE benutzer_table SET name = 'lena alt' WHERE owner_id = 2"));
    // Taken after the changes to the target, as the state that must survive the import.
    const QStringList paul = dataOf(target, kPaul);
    const QStringList admin = dataOf(target, kAdmin);
    const QStringList accounts = dumpQuery(target, QStringLiteral("SELECT * FROM app_user_table ORDER BY 1"));
    const QStringList withoutOwner =
        dumpQuery(target, QStringLiteral("SELECT gemeinde_id, name FROM gemeinde_table WHERE owner_id IS NULL"));

    importAs(target, kLena, file);

    // Lena's rows are those of the file, plus the file's rows without owner, now hers.
    QCOMPARE(target.scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table WHERE owner_id = 2")), qint64(3));
    QCOMPARE(dumpQuery(target, QStringLiteral("SELECT dienste_id, benutzer_id FROM dienste_table WHERE owner_id = 2 "
                                              "ORDER BY 1")),
             (QStringList{QStringLiteral("1:2|1:2"), QStringLiteral("1:3|1:2"), QStringLiteral("1:16|1:2")}));
    QCOMPARE(dumpQuery(target, QStringLiteral("SELECT name FROM benutzer_table WHERE owner_id = 2")),
             QStringList{QStringLiteral("3:lena")});
    // The file has null as owner of employer 13; the import puts in the account that runs it.
    QCOMPARE(target.scalar(QStringLiteral("SELECT owner_id FROM gemeinde_table WHERE gemeinde_id = 13")), kLena);
    QCOMPARE(target.scalar(QStringLiteral("SELECT owner_id FROM einstellungen_table WHERE einstellungen_id = 15")),
             kLena);
    // Everybody else's rows, the rows without owner and every account stay.
    QCOMPARE(dataOf(target, kPaul), paul);
    QCOMPARE(dataOf(target, kAdmin), admin);
    QCOMPARE(dumpQuery(target, QStringLiteral("SELECT * FROM app_user_table ORDER BY 1")), accounts);
    QCOMPARE(dumpQuery(target, QStringLiteral("SELECT gemeinde_id, name FROM gemeinde_table WHERE owner_id IS NULL")),
             withoutOwner);
}

void TestBackupService::defaultsForMissingMembers()
{
    TestDatabase t;
    addAccounts(t);
    ordered_json f = lenasFile();
    // This row gives a name and nothing else, not even an id, so the expected values below are the
    // defaults of the import or the table.
    f["data"]["Benutzer"] = ordered_json::array({{{"name", "nur Name"}}});
    f["data"]["Gemeinde"] = ordered_json::array({{{"gemeinde_id", 5}, {"name", "G"}}});
    // The factor is written as the integer 3 on purpose: it has to be stored as the real 3.0.
    f["data"]["EntgeltTabelle"] = ordered_json::array({{{"gruppe", "A"}, {"stundenFaktor", 3}}});
    // The file does bring the settings column that backups do not carry, with 0. It must be
    // ignored, and the row ends up with the default 1.
    f["data"]["Einstellungen"] = ordered_json::array({{{"einstellungen_id", 7}, {"dienstEndeNutzeStartDatum", 0}}});
    f["data"]["Dienste"] = ordered_json::array();
    importAs(t, kAdmin, bytesOf(f));

    // Missing vorname, nachname and telefon become empty text ("3:"), while strasse and the owner
    // become null ("5:"). The id is 1, the first one of an empty table.
    QCOMPARE(dumpQuery(t, QStringLiteral("SELECT benutzer_id, benutzer_default, vorname, nachname, name, telefon, "
                                         "pruefung, organist, chorleiter, strasse, owner_id FROM benutzer_table")),
             QStringList{QStringLiteral("1:1|1:0|3:|3:|3:nur Name|3:|3:ohne Prüfung|1:1|1:0|5:|5:")});
    QCOMPARE(dumpQuery(t, QStringLiteral("SELECT gemeinde_id, gemeindedefault, name FROM gemeinde_table ORDER BY 1")),
             QStringList{QStringLiteral("1:5|1:0|3:G")});
    // The file's column takes any type: it must hold a real; the server's column holds nothing else.
    const QString typeOfFaktor =
        t.engine() == Sql::Engine::Postgres ? QStringLiteral("'real'") : QStringLiteral("typeof(\"stundenFaktor\")");
    QCOMPARE(dumpQuery(t, QStringLiteral("SELECT entgelt_id, gruppe, \"stundenFaktor\", %1, "
                                         "\"entgeltDefault\" FROM entgelt_tabelle_table")
                              .arg(typeOfFaktor)),
             QStringList{QStringLiteral("1:1|3:A|2:3.0|3:real|1:0")});
    QCOMPARE(dumpQuery(
                 t, QStringLiteral(
                        "SELECT \"kmFilterAktiv\", \"kmAb\", \"kmBis\", \"themeMode\", \"updateModus\", \"updateUrl\", "
                        "\"dienstEndeNutzeStartDatum\" FROM einstellungen_table")),
             QStringList{QStringLiteral("1:0|2:0.0|2:0.0|1:2|1:0|3:https://updates.vestra-dienst.de/|1:1")});
}

void TestBackupService::membersInAnyOrderAndUnknownOnesIgnored()
{
    TestDatabase t;
    addAccounts(t);
    // Tables in another order, members in another order, unknown members and tables, a member
    // twice (the last counts), nested values where nothing reads them.
    const QByteArray file = R"({
      "zusatz": {"Dienste": 5, "tief": [[[{"a": [1, {"b": null}]}]]]},
      "data": {
        "Dienste": [{"bemerkung": "zuerst", "dienste_id": 3, "neu": {"x": [1, 2]}, "benutzer_id": 9}],
        "Unbekannt": [{"a": 1}],
        "Einstellungen": [],
        "EntgeltTabelle": [],
        "Gemeinde": [{"name": "A", "name": "B", "gemeinde_id": 2}],
        "Benutzer": [{"name": "Orgel", "benutzer_id": 9, "owner_id": 3, "DROP TABLE benutzer_table": 1}]
      },
      "backupVersion": 1
    })";
    // The service comes before the musician it refers to, and the version comes last, so the
    // import cannot rely on the order of the text. The "Dienste" inside "zusatz" lies outside
    // "data" and must not be taken for the table.
    importAs(t, kAdmin, file);
    QCOMPARE(dumpQuery(t, QStringLiteral("SELECT dienste_id, benutzer_id, bemerkung FROM dienste_table")),
             QStringList{QStringLiteral("1:3|1:9|3:zuerst")});
    QCOMPARE(dumpQuery(t, QStringLiteral("SELECT gemeinde_id, name FROM gemeinde_table")),
             QStringList{QStringLiteral("1:2|3:B")});
    // The unknown member has SQL for a name; the table is still there because names from the file
    // do not become part of a statement.
    QCOMPARE(dumpQuery(t, QStringLiteral("SELECT benutzer_id, name, owner_id FROM benutzer_table")),
             QStringList{QStringLiteral("1:9|3:Orgel|1:3")});
}

void TestBackupService::counters_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("table");
    // The id the next new row must get, which is one more than the counter the import leaves
    // behind.
    QTest::addColumn<qint64>("expectedId");

    // The file holds musicians up to 40; before, the counter stood at 100.
    QTest::newRow("lowered to the highest id") << QString() << QStringLiteral("benutzer_table") << qint64(41);
    // The file names musician 60 but does not contain it. The counter has to pass 60 all the same,
    // or a new musician could get that id and with it a service that was never theirs.
    QTest::newRow("a service names musician 60")
        << QStringLiteral("dienst") << QStringLiteral("benutzer_table") << qint64(61);
    QTest::newRow("settings of deleted musician 70")
        << QStringLiteral("einstellungen") << QStringLiteral("benutzer_table") << qint64(71);
    QTest::newRow("employer linked to musician 80")
        << QStringLiteral("gemeinde") << QStringLiteral("benutzer_table") << qint64(81);
    QTest::newRow("a service names employer 90")
        << QStringLiteral("dienst") << QStringLiteral("gemeinde_table") << qint64(91);
    // Account 7 exists only as the owner of a musician. A new account must get 8, or it would own
    // that musician from the start.
    QTest::newRow("deleted account 7 owns rows") << QString() << QStringLiteral("app_user_table") << qint64(8);
}

void TestBackupService::counters()
{
    QFETCH(QString, setup);
    QFETCH(QString, table);
    QFETCH(qint64, expectedId);
    TestDatabase t;
    addAccounts(t);
    addRows(t);
    // At 100 each counter is above all ids in the file, so a result such as 41 proves that it was
    // lowered. The accounts' counter stays where addAccounts() left it.
    for (const auto &[table, key] : kKeys) {
        if (QLatin1String(table) != QLatin1String("app_user_table"))
            t.sql().setCounter(QLatin1String(table), QLatin1String(key), 100);
    }

    ordered_json f = lenasFile();
    f["data"]["Benutzer"][0]["benutzer_id"] = 40;
    f["data"]["Benutzer"][0]["owner_id"] = 7;  // an account deleted since
    // Clears the references of the basic file, so the setup alone decides which missing ids are
    // named.
    f["data"]["Dienste"] = ordered_json::array();
    f["data"]["Einstellungen"] = ordered_json::array();
    f["data"]["Gemeinde"][0]["gemeinde_benutzer"] = nullptr;
    // Serves two cases with one row: it names musician 60 and employer 90, and the column "table"
    // tells which counter is checked.
    if (setup == QStringLiteral("dienst"))
        f["data"]["Dienste"] = ordered_json::array({{{"dienste_id", 1}, {"benutzer_id", 60}, {"gemeinde_id", 90}}});
    else if (setup == QStringLiteral("einstellungen"))
        f["data"]["Einstellungen"] = ordered_json::array({{{"einstellungen_id", 1}, {"benutzerId", 70}}});
    else if (setup == QStringLiteral("gemeinde"))
        f["data"]["Gemeinde"][0]["gemeinde_benutzer"] = 80;
    importAs(t, kAdmin, bytesOf(f));

    if (table == QStringLiteral("app_user_table")) {
        // The last argument names the key column whose new value insertedId() returns. No user_id
        // is given, so the id comes from the counter.
        Sql::Statement account(t.sql(),
                               QStringLiteral("INSERT INTO app_user_table (email, password_hash, role, created_at) "
                                              "VALUES ('neu@example.de', 'x', 'gemeinde_user', 1)"),
                               QStringLiteral("user_id"));
        account.exec();
        QCOMPARE(account.insertedId(), expectedId);
        // The accounts' counter never goes down.
        TestDatabase u;
        addAccounts(u);
        // 50 is well above the owner id 7 in the file and the existing accounts 1 to 3. A counter
        // recomputed from those would fall to 7.
        u.sql().setCounter(QStringLiteral("app_user_table"), QStringLiteral("user_id"), 50);
        importAs(u, kAdmin, bytesOf(f));
        QCOMPARE(u.sql().counter(QStringLiteral("app_user_table"), QStringLiteral("user_id")), qint64(50));
        return;
    }
    // With the accounts handled above, the table is one of two, musicians or employers.
    const bool musician = table == QStringLiteral("benutzer_table");
    // The rows are inserted without an id, in the way the program would add a new one, so the
    // counter itself is put to the test.
    Sql::Statement insert(
        t.sql(),
        musician ? QStringLiteral("INSERT INTO benutzer_table (vorname, nachname, name) VALUES ('neu', 'neu', 'neu')")
                 : QStringLiteral("INSERT INTO gemeinde_table (name) VALUES ('neu')"),
        musician ? QStringLiteral("benutzer_id") : QStringLiteral("gemeinde_id"));
    insert.exec();
    QCOMPARE(insert.insertedId(), expectedId);
}

void TestBackupService::nobodySignedInIsRefused()
{
    TestDatabase t;
    addAccounts(t);
    addRows(t);
    const QStringList before = snapshot(t);
    DatabaseErrorCapture log;
    // A service without an account can be created; the refusal comes when it is used, for the
    // export as well as the import.
    BackupService service(t.db(), std::nullopt);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, service.exportToJson());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, service.importFromJson(bytesOf(lenasFile())));
    // The refused import had a sound file, so unchanged data shows that the missing account
    // stopped it.
    QCOMPARE(snapshot(t), before);
}

void TestBackupService::proposedFileName()
{
    // The seconds are cut off and not rounded: 14:05:59 stays 1405.
    QCOMPARE(BackupService::proposedFileName(QDateTime(QDate(2026, 3, 3), QTime(14, 5, 59))),
             QStringLiteral("vestra_backup_20260303_1405.json"));
    // Month, day, hour and minute keep their leading zeros, so 9:07 gives 0907 and names sort by
    // time.
    QCOMPARE(BackupService::proposedFileName(QDateTime(QDate(2027, 1, 1), QTime(9, 7))),
             QStringLiteral("vestra_backup_20270101_0907.json"));
}

// Starts the tests with a QCoreApplication, without a display. The moc output is included because
// the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestBackupService)
#include "tst_backup_service.moc"
