/*
 * Tests the section of the backup screen that lists copies of the database: who gets to see it,
 * how sound and damaged copies are shown, what a restore does, and which copies an import leaves
 * behind. Tests of the list put their copies on disk first, then openPage() builds the screen and
 * loadedSection() waits until the section has read them. A DialogDriver has to exist before the
 * click whose dialog it answers. Results are checked in the widgets, in the folder of copies and
 * in the database itself.
 */
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

#include "app/home_seite.h"
#include "app/sicherungskopien_start.h"
#include "database/daos/dienste_dao.h"
#include "providers/registry.h"
#include "screens/settings/datensicherung_seite.h"
#include "screens/settings/sicherungskopien_abschnitt.h"
#include "services/sicherung/sicherungskopien_dienst.h"
#include "services/sicherung/sicherungskopien_meldung.h"
#include "support/dienste_fuellen.h"
#include "support/gui_helpers.h"
#include "support/signed_in_app.h"
#include "widgets/busy_button.h"
#include "widgets/dialog_driver.h"
#include "widgets/snack_bar_host.h"

namespace {

const QString kRoute = QStringLiteral("/datensicherung");

// The folder lies beside the database file: /tmp/a/x.db gives /tmp/a/Vestra-Sicherungskopien. The
// "fehler" row of the import test puts a plain file at this same path.
QString copiesFolder(AppFixture &f)
{
    return QDir(QFileInfo(f.database.path()).absolutePath()).filePath(QStringLiteral("Vestra-Sicherungskopien"));
}

// A folder that does not exist gives an empty list, just as an empty folder does.
QStringList copyNames(AppFixture &f)
{
    return QDir(copiesFolder(f)).entryList(QDir::Files, QDir::Name);
}

// Counts straight in the table, past the DAO. The result is a qint64, so QCOMPARE needs qint64(0)
// and not a plain 0 beside it.
qint64 services(AppFixture &f)
{
    return f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table"));
}

// The smallest backup file the import accepts: one musician, nothing else.
QByteArray smallBackup()
{
    // The import test looks for the name "Neu" to see that the data arrived. "Dienste" is empty,
    // so a copy made after this import holds 0 services.
    return QByteArrayLiteral(R"({"backupVersion": 1, "data": {"Benutzer": [{"benutzer_id": 7, "name": "Neu"}],
        "Gemeinde": [], "EntgeltTabelle": [], "Einstellungen": [], "Dienste": []}})");
}

}  // namespace

// QtTest runs initTestCase() once, then init() and cleanup() around each test and each of its data
// rows, so no row sees the database of another.
class TestSicherungskopienAbschnitt : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppFixture> m_f;

    // Valid only between init() and cleanup(); outside them m_f is empty.
    AppFixture &f() { return *m_f; }

    // A wrong or missing screen ends the whole program through qFatal, so callers need no null
    // check. QVERIFY would not do here: on failure it returns without a value.
    DatensicherungSeite *openPage()
    {
        auto *page = qobject_cast<DatensicherungSeite *>(f().navigator().pushNamed(kRoute));
        if (!page)
            qFatal("backup screen not built");
        return page;
    }

    // Null is a proper answer and means that the page has no such section, as for a normal
    // account. If there is one, the event loop runs for up to 20 seconds until the list is read;
    // only running out of time is fatal.
    SicherungskopienAbschnitt *loadedSection(DatensicherungSeite *page)
    {
        auto *section = page->findChild<SicherungskopienAbschnitt *>();
        if (section && !QTest::qWaitFor([section] { return !section->isLoading(); }, 20000))
            qFatal("list of copies not read");
        return section;
    }

private slots:
    // The tests build local times and compare them as text, so the zone must not depend on the
    // machine.
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }

    void init()
    {
        // The app is moved out because signedIn ends with this function, while the fixture must
        // last until cleanup(). The message object is a single instance that outlives the fixture,
        // hence a new run for each test.
        SignedInApp signedIn;
        m_f = std::move(signedIn.app);
        SicherungskopienMeldung::instanz().neuerLauf();
    }

    void cleanup() { m_f.reset(); }

    // A restore replaces every account's data: the section is an administrator's only.
    void onlyAdministratorsSeeTheSection_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("Administrator") << true;
        QTest::newRow("normales Konto") << false;
    }

    void onlyAdministratorsSeeTheSection()
    {
        QFETCH(bool, admin);
        // With a copy on disk, a missing list cannot be put down to there being nothing to show.
        SicherungskopienDienst::anlegen(f().database.path(), SicherungsAnlass::Taeglich, QDateTime::currentDateTime());
        if (!admin) {
            QVERIFY(!f().auth().registerUser(QStringLiteral("lena@example.de"), QStringLiteral("Geheim123"),
                                             QStringLiteral("Lena"), AppUser::kRoleUser));
            f().auth().logout();
            QVERIFY(
                !AppFixture::await(f().auth().login(QStringLiteral("lena@example.de"), QStringLiteral("Geheim123"))));
            // Makes sure that the row really runs as a normal account and that the administrator's
            // session is gone.
            QVERIFY(!f().auth().state().isAdmin());
        }
        DatensicherungSeite *page = openPage();
        SicherungskopienAbschnitt *section = loadedSection(page);
        QCOMPARE(section != nullptr, admin);
        QStringList texts;
        for (const QLabel *label : page->findChildren<QLabel *>())
            texts << label->text();
        QCOMPARE(texts.contains(QStringLiteral("Sicherungskopien")), admin);
        QCOMPARE(page->findChildren<QListWidget *>().size(), admin ? 1 : 0);
        QCOMPARE(buttonWithText(page, QStringLiteral("Wiederherstellen")) != nullptr, admin);
    }

    // Newest first, with date and time, reason and the counts read from each copy; a damaged copy
    // says so and cannot be chosen.
    void listOfCopies()
    {
        const QString store = f().database.path();
        diensteFuellen(f().database.sqlite(), 3);
        const QDateTime morgen(QDate(2026, 12, 18), QTime(7, 5, 9));
        SicherungskopienDienst::anlegen(store, SicherungsAnlass::Taeglich, morgen);
        diensteFuellen(f().database.sqlite(), 1200);
        const QString kaputt =
            SicherungskopienDienst::anlegen(store, SicherungsAnlass::VorImport, morgen.addSecs(3600));
        {
            // ReadWrite keeps the rest of the file, where WriteOnly alone would empty it. The
            // block closes the file, so the 8192 bytes are written out before the section reads
            // the copy.
            QFile file(kaputt);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(file.size() / 2);
            file.write(QByteArray(8192, '\x5a'));
        }
        // Made from the database, not from the damaged copy, so it counts 3 + 1200 = 1203
        // services.
        SicherungskopienDienst::anlegen(store, SicherungsAnlass::VorUpgrade, morgen.addSecs(7200));

        SicherungskopienAbschnitt *section = loadedSection(openPage());
        QListWidget *list = section->liste();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(),
                 QStringLiteral("18.12.2026, 09:05:09 Uhr · vor Upgrade · 1.203 Dienste, 3 Musiker"));
        QCOMPARE(list->item(1)->text(),
                 QStringLiteral("18.12.2026, 08:05:09 Uhr · vor Import · beschädigt, nicht wählbar"));
        QCOMPARE(list->item(2)->text(), QStringLiteral("18.12.2026, 07:05:09 Uhr · täglich · 3 Dienste, 2 Musiker"));

        QVERIFY(!section->restoreButton()->isEnabled());
        QVERIFY(!(list->item(1)->flags() & Qt::ItemIsEnabled));
        QVERIFY(!(list->item(1)->flags() & Qt::ItemIsSelectable));
        // setCurrentRow() can make a row current without selecting it. The button must follow the
        // selection, so it stays off here and comes on with row 2.
        list->setCurrentRow(1);
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!section->restoreButton()->isEnabled());
        list->setCurrentRow(2);
        QVERIFY(section->restoreButton()->isEnabled());
    }

    // A batch delete in the afternoon, the morning's copy restored: the services are back, the
    // deleted state is kept as a copy "vor-wiederherstellung", and the program starts again at "/".
    void restoreRoundTrip()
    {
        const QString store = f().database.path();
        diensteFuellen(f().database.sqlite(), 40);
        const QDateTime morgen = QDateTime(QDate::currentDate(), QTime(6, 30));
        SicherungskopienDienst::anlegen(store, SicherungsAnlass::Taeglich, morgen);
        QList<qint64> ids;
        for (qint64 id = 1; id <= 40; ++id)
            ids << id;
        // The ids 1 to 40 are assumed from a fresh table; the returned 40 proves that each of them
        // was there.
        QCOMPARE(f().registry.diensteDaoProvider().deleteMany(ids), 40);
        QCOMPARE(services(f()), qint64(0));

        // A further screen below the page: the later comparison with "/login" alone shows that the
        // whole stack was cleared.
        f().navigator().pushNamed(QStringLiteral("/goto_ueber_mich"));
        DatensicherungSeite *page = openPage();
        // Turns null once the page is destroyed, which may come later than the change of route;
        // hence the QTRY_VERIFY on it.
        QPointer<DatensicherungSeite> guard(page);
        SicherungskopienAbschnitt *section = loadedSection(page);
        QCOMPARE(section->liste()->count(), 1);
        section->liste()->setCurrentRow(0);

        DialogDriver driver(QStringLiteral("Wiederherstellen"));
        section->restoreButton()->click();
        QVERIFY(driver.clicked);
        QCOMPARE(driver.titles, QStringList{QStringLiteral("Sicherungskopie wiederherstellen")});
        QVERIFY2(driver.texts.first().contains(QStringLiteral("Den Stand vom ") +
                                               morgen.toString(QStringLiteral("dd.MM.yyyy")) +
                                               QStringLiteral(" um 06:30 Uhr wiederherstellen?")),
                 qPrintable(driver.texts.first()));

        // Started again at "/" with nobody signed in (the accounts are the copy's): the route guard
        // shows the sign-in.
        QTRY_COMPARE_WITH_TIMEOUT(f().navigator().routeNames(), QStringList{QStringLiteral("/login")}, 20000);
        QCOMPARE(f().app->snackBar().history().last(), QStringLiteral("Sicherungskopie wiederhergestellt."));
        QCOMPARE(services(f()), qint64(40));
        QVERIFY(!f().auth().state().user);
        QTRY_VERIFY(!guard);

        const QList<SicherungskopienDienst::Eintrag> copies = SicherungskopienDienst::auflisten(store);
        // The list is newest first: the state before the restore with 0 services, then the
        // morning's copy with 40.
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies.first().anlass, SicherungsAnlass::VorWiederherstellung);
        QCOMPARE(copies.first().befund.dienste, qint64(0));
        QCOMPARE(copies.last().befund.dienste, qint64(40));
    }

    // An import makes its copy first (unless switched off); a copy that fails is announced once in
    // the window and the import runs all the same.
    void importMakesItsCopyFirst_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::newRow("an") << "an";
        QTest::newRow("ausgeschaltet") << "aus";
        QTest::newRow("Ordner nicht beschreibbar") << "fehler";
    }

    void importMakesItsCopyFirst()
    {
        QFETCH(QString, fall);
        SicherungskopienStart::einrichten(f().registry, f().app->snackBar());
        diensteFuellen(f().database.sqlite(), 5);
        // Switch and blocker must be in place before the first import. The "aus" row expects no
        // copy at all, not even the day's.
        if (fall == QStringLiteral("aus"))
            f().platform.preferences.setBool(QStringLiteral("automatische_sicherungskopien"), false);
        if (fall == QStringLiteral("fehler")) {
            // Opening for writing creates a plain file under the folder's name, so the folder
            // cannot be created.
            QFile blocker(copiesFolder(f()));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QString failure = QStringLiteral("Sicherungskopie konnte nicht angelegt werden: Der Ordner ") +
                                QDir::toNativeSeparators(copiesFolder(f())) +
                                QStringLiteral(" kann nicht angelegt werden");

        // Two rounds, because one import could not show that a failure is announced only once.
        for (int round = 0; round < 2; ++round) {
            DatensicherungSeite *page = openPage();
            f().platform.fileDialogs.nextOpenBytes = smallBackup();
            DialogDriver driver(QStringLiteral("Importieren"));
            page->importButton()->click();
            // openPage() has put the backup route on the stack, so in the second round this cannot
            // pass on the "/" left by the first.
            QTRY_COMPARE_WITH_TIMEOUT(f().navigator().routeNames(), QStringList{QStringLiteral("/")}, 20000);
            // Still 1 after the second round: the import replaces the data and does not add to it.
            QCOMPARE(f().database.scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table WHERE name = 'Neu'")),
                     qint64(1));
        }
        const QStringList history = f().app->snackBar().history();
        if (fall == QStringLiteral("an")) {
            // Beside them the day's copy of the start.
            const QStringList names = copyNames(f());
            QCOMPARE(names.size(), 3);
            QCOMPARE(names.filter(QRegularExpression(QStringLiteral("_vor-import\\.db$"))).size(), 2);
            QCOMPARE(names.filter(QRegularExpression(QStringLiteral("_taeglich\\.db$"))).size(), 1);
            // The first copy holds the store before the first import.
            QList<qint64> counts;
            // The list comes newest first; prepending turns it round to the order of the imports.
            // The copy before the first holds the 5 services filled in, the one before the second
            // holds 0, since the imported file has none.
            for (const SicherungskopienDienst::Eintrag &copy : SicherungskopienDienst::auflisten(f().database.path())) {
                if (copy.anlass == SicherungsAnlass::VorImport)
                    counts.prepend(copy.befund.dienste);
            }
            QCOMPARE(counts, (QList<qint64>{5, 0}));
        } else if (fall == QStringLiteral("aus")) {
            QVERIFY(copyNames(f()).isEmpty());
        } else {
            // Compares whole messages: two failed copies, one entry.
            QCOMPARE(history.count(failure), 1);
        }
        if (fall != QStringLiteral("fehler"))
            QVERIFY(!history.join(QLatin1Char('\n')).contains(QStringLiteral("Sicherungskopie konnte nicht")));
    }
};

QTEST_MAIN(TestSicherungskopienAbschnitt)
#include "tst_sicherungskopien_abschnitt.moc"
