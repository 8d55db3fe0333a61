/*
 * Drives the backup screen through its buttons and checks what the user sees, what lands on disk
 * and what the database holds afterwards. Helpers sign an account in, add rows, build a small
 * backup and open the screen, and each test makes its own fixture, so no data pass between tests.
 * File choices are scripted in the fixture before the click, and a dialog driver has to exist
 * before the click that opens its dialog. Exports and imports finish later, so the tests wait with
 * the QTRY macros before they read messages, routes and rows.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <nlohmann/json.hpp>

#include "app/home_seite.h"
#include "screens/settings/daten_importieren_dialog.h"
#include "screens/settings/datensicherung_seite.h"
#include "services/backup/backup_service.h"
#include "support/app_fixture.h"
#include "support/help_texts_as_written.h"
#include "widgets/busy_button.h"
#include "widgets/dialog_driver.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/title_bar.h"

namespace {

// Shared by both accounts; signIn() needs the same value when it registers Lena and when it logs
// her in again.
const QString kPassword = QStringLiteral("Orgel2024");
const QString kRoute = QStringLiteral("/datensicherung");

// The administrator, signed in; with normal, Lena (a normal account) instead.
bool signIn(AppFixture &f, bool normal = false)
{
    // A result that converts to true is an error, so success falls through to the next step. The
    // account registered here in the empty fixture is the administrator, which the isAdmin() check
    // below confirms.
    if (AppFixture::await(
            f.auth().registerAccount(QStringLiteral("kantor@example.de"), kPassword, QStringLiteral("Kantor"))))
        return false;
    if (!normal)
        return f.auth().state().isAdmin();
    // Registered while the administrator is still signed in, with the plain user role. Unlike the
    // call above, this one returns its result directly and needs no await().
    if (f.auth().registerUser(QStringLiteral("lena@example.de"), kPassword, QStringLiteral("Lena"), AppUser::kRoleUser))
        return false;
    // The administrator's session has to end first. The function then reports success only if
    // Lena's login gave no error and the signed-in account is not an administrator.
    f.auth().logout();
    return !AppFixture::await(f.auth().login(QStringLiteral("lena@example.de"), kPassword)) &&
           !f.auth().state().isAdmin();
}

DatensicherungSeite *openPage(AppFixture &f)
{
    f.app->window()->show();
    // The cast gives null if the route yields some other screen, so a test that checks the pointer
    // fails there instead of calling into the wrong type.
    return qobject_cast<DatensicherungSeite *>(f.navigator().pushNamed(kRoute));
}

// One musician and one service of the signed-in account, through the data-access objects.
void addRows(AppFixture &f, const QString &name)
{
    // Rows of the administrator get a NULL owner, rows of a normal account its user id. The text
    // is pasted into the SQL between quotes, so a name must not contain a single quote. An account
    // has to be signed in, because the user id is read from the session.
    f.database.exec(QStringLiteral("INSERT INTO benutzer_table (vorname, nachname, name, owner_id) VALUES "
                                   "('V', 'N', '%1', %2)")
                        .arg(name, f.auth().state().isAdmin() ? QStringLiteral("NULL")
                                                              : QString::number(*f.auth().state().user->userId)));
}

// The administrator's backup screen, opened from "/goto_ueber_mich" over a started program whose
// data hold one musician "alt".
DatensicherungSeite *openOverAnotherScreen(AppFixture &f)
{
    // Signing in comes first because addRows() takes the owner from the session. The extra route
    // puts a screen beneath the backup screen, which one test returns to and another expects to be
    // removed.
    if (!signIn(f))
        return nullptr;
    f.app->start();
    addRows(f, QStringLiteral("alt"));
    f.navigator().pushNamed(QStringLiteral("/goto_ueber_mich"));
    return openPage(f);
}

// Sorting by the key gives a fixed order, so the tests can compare whole lists. An empty table
// gives an empty list.
QStringList names(AppFixture &f)
{
    QStringList result;
    SQLite::Statement q(f.database.sqlite(), "SELECT name FROM benutzer_table ORDER BY benutzer_id");
    while (q.executeStep())
        result << QString::fromStdString(q.getColumn(0).getString());
    return result;
}

// Builds a version 1 backup with a single musician, id 7, and four tables that are present but
// empty. A successful administrator import therefore leaves exactly the given name in the
// musicians table.
QByteArray backupWith(const QString &name)
{
    // The ordered variant writes members in the order they are added, so the text is the same on
    // each run.
    nlohmann::ordered_json file;
    file["backupVersion"] = 1;
    file["data"]["Benutzer"] = nlohmann::ordered_json::array({{{"benutzer_id", 7}, {"name", name.toStdString()}}});
    for (const char *table : {"Gemeinde", "EntgeltTabelle", "Einstellungen", "Dienste"})
        file["data"][table] = nlohmann::ordered_json::array();
    // Indented output puts a space after each colon. The "version" case of importFailures()
    // searches for that exact spelling, so another dump format would break its replacement.
    return QByteArray::fromStdString(file.dump(2));
}

}  // namespace

class TestDatensicherungSeite : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the test functions, so local times are formed in one fixed
    // zone and not in that of the machine.
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }

    void showsItsTexts();
    void exportSavesTheFile();
    void exportCancelledSaysNothing();
    void exportWriteFailure();
    void confirmation_data();
    void confirmation();
    void importFailures_data();
    void importFailures();
    void importRestoresAndStartsFromHome();
    void normalAccountRestoresOwnRowsFromDisk();
    void confirmedImportOutlivesTheScreen_data();
    void confirmedImportOutlivesTheScreen();
};

// Checks the fixed texts and icons of the screen first, then opens the help and compares it with
// the text kept in the test support code.
void TestDatensicherungSeite::showsItsTexts()
{
    AppFixture f;
    QVERIFY(signIn(f));
    DatensicherungSeite *page = openPage(f);
    QVERIFY(page);
    QCOMPARE(page->scaffold()->titleBar()->title(), QStringLiteral("Datensicherung"));
    QCOMPARE(
        page->introLabel()->text(),
        QStringLiteral("Exportieren Sie Ihre Daten als JSON-Datei oder stellen Sie sie aus einem Backup wieder her."));
    // Plain text keeps Qt from guessing whether the label holds markup.
    QCOMPARE(page->introLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(page->exportButton()->text(), QStringLiteral("Daten exportieren"));
    QCOMPARE(page->importButton()->text(), QStringLiteral("Daten importieren"));
    QVERIFY(!page->exportButton()->icon().isNull());
    QVERIFY(!page->importButton()->icon().isNull());
    QCOMPARE(page->helpButton()->accessibleName(), QStringLiteral("Hilfe"));

    // The driver closes the help dialog through this button and keeps its title and text for the
    // checks that follow.
    DialogDriver help(QStringLiteral("Schließen"));
    page->helpButton()->click();
    QCOMPARE(help.titles, QStringList{QStringLiteral("Hilfe")});
    QString written;
    // Picks the entry for this screen by its topic. If there is none, the text stays empty and the
    // startsWith() check below fails. That check matters, because contains() with an empty text
    // would be true for whatever the dialog shows.
    for (const auto &[topic, text] : helpTextsAsWritten()) {
        if (topic == QStringLiteral("datensicherung"))
            written = text;
    }
    QVERIFY(written.startsWith(QStringLiteral("Datensicherung\n\n• Export: Erstellt eine Backup-Datei")));
    QVERIFY2(help.texts.first().contains(written.trimmed()), qPrintable(help.texts.first()));
}

// Follows one successful export from the click to the file on disk. The umlaut in the name shows
// that the text reaches the JSON as UTF-8.
void TestDatensicherungSeite::exportSavesTheFile()
{
    AppFixture f;
    QVERIFY(signIn(f));
    addRows(f, QStringLiteral("Jürgen"));
    DatensicherungSeite *page = openPage(f);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sicherung.json"));
    // Set before the click, because this path is the scripted answer to the save dialog.
    f.platform.fileDialogs.nextSavePath = path;

    // The clock is read once on each side of the export: the proposed name carries a minute between.
    const QDateTime before = QDateTime::currentDateTime();
    page->exportButton()->click();
    // Busy until the file is saved: the circle with "Exportiere…", and no second export.
    QVERIFY(page->isExporting());
    QCOMPARE(page->exportButton()->text(), QStringLiteral("Exportiere…"));
    QVERIFY(!page->exportButton()->isEnabled());
    QVERIFY(page->importButton()->isEnabled());
    // Keeps handling events until the export is over; the second clock reading must come after
    // this wait to close the time span.
    QTRY_VERIFY(!page->isExporting());
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(page->exportButton()->text(), QStringLiteral("Daten exportieren"));
    QVERIFY(page->exportButton()->isEnabled());

    QCOMPARE(f.app->snackBar().history().last(), QStringLiteral("Backup gespeichert: ") + path);
    QCOMPARE(f.platform.fileDialogs.lastSaveTitle, QStringLiteral("Backup speichern"));
    QVERIFY(f.platform.fileDialogs.lastSaveFilter.contains(QStringLiteral("*.json")));
    const QString suggested = f.platform.fileDialogs.lastSuggestedName;
    // "vestra_backup_" + yyyyMMdd + "_" + HHmm + ".json"; the export takes far less than a minute.
    QStringList proposals;
    // An export that begins at 09:30:59 and ends at 09:31:00 may propose a name ending in 0930 or
    // 0931. Both are accepted, so a change of minute cannot fail the test.
    for (const QDateTime &t : {before, after})
        proposals << QStringLiteral("vestra_backup_") + t.toString(QStringLiteral("yyyyMMdd_HHmm")) +
                         QStringLiteral(".json");
    QVERIFY2(proposals.contains(suggested), qPrintable(suggested + QLatin1String(" / ") + proposals.join(u' ')));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Parsing the file and reading one value out of it proves more than its existence: the JSON is
    // complete and holds the row added above.
    const auto json = nlohmann::ordered_json::parse(file.readAll().toStdString());
    QCOMPARE(json["data"]["Benutzer"][0]["name"].get<std::string>(), std::string("Jürgen"));
}

// No save path is scripted, which stands for a user who closes the save dialog. Cancelling is not
// an error, so no message may appear and the button must work again.
void TestDatensicherungSeite::exportCancelledSaysNothing()
{
    AppFixture f;
    QVERIFY(signIn(f));
    DatensicherungSeite *page = openPage(f);
    // The whole history is compared, not just the last message, so earlier messages do no harm and
    // an added one is noticed.
    const QStringList before = f.app->snackBar().history();
    page->exportButton()->click();
    QTRY_VERIFY(!page->isExporting());
    QVERIFY(!f.platform.fileDialogs.lastSavedBytes.isEmpty());  // the dialog was shown
    QCOMPARE(f.app->snackBar().history(), before);
    QVERIFY(page->exportButton()->isEnabled());
}

void TestDatensicherungSeite::exportWriteFailure()
{
    AppFixture f;
    QVERIFY(signIn(f));
    DatensicherungSeite *page = openPage(f);
    QTemporaryDir dir;
    // The subfolder "fehlt" is never created, so the file cannot be opened for writing. This makes
    // the export fail without touching access rights.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("fehlt/sicherung.json"));
    f.platform.fileDialogs.nextSavePath = path;
    page->exportButton()->click();
    QTRY_VERIFY(!page->isExporting());
    // Only the beginning is compared, because the reason that follows it may differ between
    // systems.
    QVERIFY(f.app->snackBar().history().last().startsWith(QStringLiteral("Export fehlgeschlagen: ")));
    QVERIFY(!QFile::exists(path));
}

// Crosses both kinds of account with both ways of declining. The warning differs because an
// administrator's import replaces all data, a normal account's only its own.
void TestDatensicherungSeite::confirmation_data()
{
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("text");
    const QString admin = QStringLiteral(
        "Alle vorhandenen Daten werden unwiderruflich durch die Daten aus dem Backup ersetzt.\n\nFortfahren?");
    const QString normal = QStringLiteral(
        "Nur Ihre eigenen Daten werden importiert und Ihre bisherigen Daten ersetzt.\n\nDaten anderer Benutzer "
        "bleiben unberührt.\n\nFortfahren?");
    QTest::newRow("administrator, Abbrechen") << false << QStringLiteral("Abbrechen") << admin;
    QTest::newRow("administrator, Escape") << false << QString() << admin;
    QTest::newRow("normal account, Abbrechen") << true << QStringLiteral("Abbrechen") << normal;
    QTest::newRow("normal account, Escape") << true << QString() << normal;
}

void TestDatensicherungSeite::confirmation()
{
    QFETCH(bool, normal);
    QFETCH(QString, answer);
    QFETCH(QString, text);
    AppFixture f;
    QVERIFY(signIn(f, normal));
    DatensicherungSeite *page = openPage(f);
    // A valid backup lies ready, so an import that went ahead in spite of the refusal would add
    // "neu" and show up in the checks below.
    f.platform.fileDialogs.nextOpenBytes = backupWith(QStringLiteral("neu"));
    const QStringList before = f.app->snackBar().history();
    {
        // The question is shown and answered inside click(), so the driver must exist before it.
        // The block ends the driver before the test builds a dialog of its own further down.
        DialogDriver driver(answer);
        page->importButton()->click();
        QCOMPARE(driver.titles, QStringList{QStringLiteral("Daten importieren")});
        QVERIFY2(driver.texts.first().contains(text), qPrintable(driver.texts.first()));
    }
    // The argument is true for the administrator, hence the negation. This ties the text seen in
    // the dialog to the function that supplies it.
    QCOMPARE(DatenImportierenDialog::messageFor(!normal), text);
    // Declined: no file dialog, no message, nothing changed.
    QCOMPARE(f.platform.fileDialogs.openCount, 0);
    QCOMPARE(f.app->snackBar().history(), before);
    QVERIFY(!page->isImporting());
    QVERIFY(names(f).isEmpty());

    // The dialog's buttons: "Abbrechen" and the red "Importieren", which Enter does not press.
    DatenImportierenDialog dialog(!normal);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Daten importieren"));
    QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(dialog.mainButton()->text(), QStringLiteral("Importieren"));
    QCOMPARE(dialog.mainButton()->property("role").toString(), QStringLiteral("destructive"));
    // Enter presses a dialog's default button, so making the cancel button the default keeps a
    // hasty Enter from replacing data.
    QVERIFY(dialog.cancelButton()->isDefault());
}

// Each row names a way to fail and the one message expected for it. The empty message of the first
// row means that nothing may be reported, since choosing no file is no failure.
void TestDatensicherungSeite::importFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file chosen") << QStringLiteral("cancel") << QString();
    QTest::newRow("cannot be read") << QStringLiteral("unreadable")
                                    << QStringLiteral(
                                           "Import fehlgeschlagen: Datei enthält keine Daten oder konnte nicht "
                                           "gelesen werden.");
    QTest::newRow("a folder") << QStringLiteral("folder")
                              << QStringLiteral(
                                     "Import fehlgeschlagen: Datei enthält keine Daten oder konnte nicht gelesen "
                                     "werden.");
    QTest::newRow("empty file") << QStringLiteral("empty")
                                << QStringLiteral(
                                       "Import fehlgeschlagen: Datei enthält keine Daten oder konnte nicht gelesen "
                                       "werden.");
    QTest::newRow("version 2") << QStringLiteral("version")
                               << QStringLiteral("Import fehlgeschlagen: Inkompatible Backup-Version 2 (erwartet 1)");
    QTest::newRow("rule broken") << QStringLiteral("rule")
                                 << QStringLiteral(
                                        "Import fehlgeschlagen: Benutzer.name: maximal 200 Zeichen erlaubt (hat 201)");
}

void TestDatensicherungSeite::importFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    AppFixture f;
    QVERIFY(signIn(f));
    addRows(f, QStringLiteral("bleibt"));
    DatensicherungSeite *page = openPage(f);
    ScriptedFileDialogs &dialogs = f.platform.fileDialogs;
    QTemporaryDir folder;
    // Turns the row into a scripted answer of the open dialog. For "cancel" no branch applies and
    // the script stays untouched.
    if (kind == QStringLiteral("unreadable")) {
        dialogs.failOpen = true;
    } else if (kind == QStringLiteral("folder")) {
        dialogs.nextOpenPath = folder.path();
    } else if (kind == QStringLiteral("empty")) {
        // A chosen file without content, which is not the same as choosing none: this row expects
        // an error message, the "cancel" row expects silence.
        dialogs.nextOpenBytes = QByteArray();
    } else if (kind == QStringLiteral("version")) {
        dialogs.nextOpenBytes =
            backupWith(QStringLiteral("neu")).replace("\"backupVersion\": 1", "\"backupVersion\": 2");
    } else if (kind == QStringLiteral("rule")) {
        // One character more than the 200 allowed, the smallest length that breaks the rule; the
        // message quotes the 201.
        dialogs.nextOpenBytes = backupWith(QString(201, QLatin1Char('x')));
    }
    const QStringList before = f.app->snackBar().history();
    DialogDriver driver(QStringLiteral("Importieren"));
    page->importButton()->click();
    QTRY_VERIFY(!page->isImporting());
    QCOMPARE(dialogs.lastOpenTitle, QStringLiteral("Backup-Datei auswählen"));
    // Exactly one open dialog was shown in each case, so a failure does not ask for another file
    // by itself.
    QCOMPARE(dialogs.openCount, 1);

    // Cutting off the messages that were there before leaves those of this import. Comparing them
    // with a list of one also rules out a second message.
    const QStringList after = f.app->snackBar().history();
    if (message.isEmpty())
        QCOMPARE(after, before);
    else
        QCOMPARE(after.mid(before.size()), QStringList{message});
    // Nothing changed, the user stays on the screen, the button works again.
    QCOMPARE(names(f), QStringList{QStringLiteral("bleibt")});
    QCOMPARE(f.navigator().currentScreen(), page);
    QVERIFY(page->importButton()->isEnabled());
    QCOMPARE(page->importButton()->text(), QStringLiteral("Daten importieren"));
}

// A restore replaces the data under every open screen, so the route stack must shrink to a fresh
// home route instead of returning to the screen beneath.
void TestDatensicherungSeite::importRestoresAndStartsFromHome()
{
    AppFixture f;
    DatensicherungSeite *page = openOverAnotherScreen(f);
    QVERIFY(page);
    // Becomes null when the screen is destroyed. After the route change only this guard may be
    // used, not the plain pointer.
    QPointer<DatensicherungSeite> guard(page);
    f.platform.fileDialogs.nextOpenBytes = backupWith(QStringLiteral("Wiederhergestellt"));

    DialogDriver driver(QStringLiteral("Importieren"));
    page->importButton()->click();
    QVERIFY(driver.clicked);
    // The dialog has been answered but the import has not finished, so the button shows its busy
    // text and refuses a second click.
    QVERIFY(page->isImporting());
    QCOMPARE(page->importButton()->text(), QStringLiteral("Importiere…"));
    QVERIFY(!page->importButton()->isEnabled());

    QTRY_COMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/")});
    QCOMPARE(f.app->snackBar().history().last(), QStringLiteral("Backup erfolgreich wiederhergestellt."));
    QCOMPARE(names(f), QStringList{QStringLiteral("Wiederhergestellt")});
    // The home route was built anew and shows the main screen of the signed-in account.
    auto *home = qobject_cast<HomeSeite *>(f.navigator().currentScreen());
    QVERIFY(home);
    QCOMPARE(home->choice(), HomeSeite::Choice::Main);
    // Waits, because the old screen may be deleted only after its route is gone.
    QTRY_VERIFY(!guard);
}

// Lena's import goes through a real file and must replace her rows alone. Her "alt" disappears,
// while the row of owner 1 stays.
void TestDatensicherungSeite::normalAccountRestoresOwnRowsFromDisk()
{
    AppFixture f;
    QVERIFY(signIn(f, true));
    const qint64 lena = *f.auth().state().user->userId;
    addRows(f, QStringLiteral("alt"));
    f.database.exec(
        QStringLiteral("INSERT INTO benutzer_table (vorname, nachname, name, owner_id) VALUES "
                       "('A', 'B', 'vom Admin', 1)"));
    DatensicherungSeite *page = openPage(f);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("backup.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(backupWith(QStringLiteral("Lenas neu")));
    // Closing writes out the buffered bytes, so the import finds the complete file.
    file.close();
    f.platform.fileDialogs.nextOpenPath = path;

    DialogDriver driver(QStringLiteral("Importieren"));
    page->importButton()->click();
    QTRY_COMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/")});
    // The backup carries no owner, so the restored row must have received the id of the account
    // that imports it.
    QCOMPARE(f.database.scalar(QStringLiteral("SELECT owner_id FROM benutzer_table WHERE name = 'Lenas neu'")), lena);
    QCOMPARE(names(f), (QStringList{QStringLiteral("vom Admin"), QStringLiteral("Lenas neu")}));
}

// The two outcomes end on different routes: a restore leads to the home route, a refusal leaves
// the backup screen opened later in place.
void TestDatensicherungSeite::confirmedImportOutlivesTheScreen_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("expectedNames");
    QTest::addColumn<QString>("route");
    QTest::newRow("restored") << 1 << QStringLiteral("Backup erfolgreich wiederhergestellt.")
                              << QStringList{QStringLiteral("Wiederhergestellt")} << QStringLiteral("/");
    QTest::newRow("refused") << 2 << QStringLiteral("Import fehlgeschlagen: Inkompatible Backup-Version 2 (erwartet 1)")
                             << QStringList{QStringLiteral("alt")} << kRoute;
}

// A confirmed import belongs to the program and not to the screen that began it. The test leaves
// that screen, opens another and still expects the message and the result.
void TestDatensicherungSeite::confirmedImportOutlivesTheScreen()
{
    QFETCH(int, version);
    QFETCH(QString, message);
    QFETCH(QStringList, expectedNames);
    QFETCH(QString, route);
    AppFixture f;
    DatensicherungSeite *page = openOverAnotherScreen(f);
    QVERIFY(page);
    QPointer<DatensicherungSeite> guard(page);
    // About 24 MB: a member the import passes over makes the check take its time.
    auto file = nlohmann::ordered_json::parse(backupWith(QStringLiteral("Wiederhergestellt")).toStdString());
    file["backupVersion"] = version;
    file["anhang"] = nlohmann::ordered_json::array();
    // Each entry takes 108 bytes in the indented file: 4 spaces, 100 letters, 2 quotes, a comma
    // and a line break. 200,000 of them give about 21.6 million bytes, above the 20 million
    // checked below.
    for (int i = 0; i < 200 * 1000; ++i)
        file["anhang"].push_back(std::string(100, 'x'));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("gross.json"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(out.write(QByteArray::fromStdString(file.dump(2))) > 20 * 1000 * 1000);
    out.close();
    f.platform.fileDialogs.nextOpenPath = path;
    const QStringList before = f.app->snackBar().history();

    {
        DialogDriver driver(QStringLiteral("Importieren"));
        page->importButton()->click();
        QVERIFY(driver.clicked);
    }
    QVERIFY(page->isImporting());
    // The user leaves by the back arrow while the file is still being checked.
    QToolButton *back = nullptr;
    // The title bar can hold several tool buttons, so the arrow is found by its accessible name.
    for (QToolButton *button : page->scaffold()->titleBar()->findChildren<QToolButton *>()) {
        if (button->accessibleName() == QStringLiteral("Zurück"))
            back = button;
    }
    QVERIFY(back);
    back->click();
    QCOMPARE(f.navigator().currentRouteName(), QStringLiteral("/goto_ueber_mich"));
    // At this moment the old row is still there: leaving the screen has neither finished the
    // import nor changed the data.
    QCOMPARE(names(f), QStringList{QStringLiteral("alt")});
    QTRY_VERIFY(!guard);
    // A backup screen opened meanwhile knows that an import runs and offers no second one.
    auto *again = qobject_cast<DatensicherungSeite *>(f.navigator().pushNamed(kRoute));
    QVERIFY(again);
    // The new object did not start the import, so the running state cannot live in the first
    // screen alone.
    QVERIFY(again->isImporting());
    QVERIFY(!again->importButton()->isEnabled());

    // Reading and checking the large file can outlast the usual waiting time, hence 30 seconds.
    // The message comes first, then the rows and the route are compared.
    QTRY_COMPARE_WITH_TIMEOUT(f.app->snackBar().history().mid(before.size()), QStringList{message}, 30000);
    QCOMPARE(names(f), expectedNames);
    QTRY_COMPARE(f.navigator().currentRouteName(), route);
    // The pointer to the second screen is used only after a refusal, because a restore clears the
    // routes and that screen with them.
    if (route == kRoute) {
        // A failure leaves the user where they are, and the import can be tried again.
        QCOMPARE(f.navigator().currentScreen(), again);
        QTRY_VERIFY(again->importButton()->isEnabled());
    }
}

// Supplies main() for this test program. The .moc file has to be included after it because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestDatensicherungSeite)
#include "tst_datensicherung_seite.moc"
