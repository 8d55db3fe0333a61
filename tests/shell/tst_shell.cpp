/*
 * Exercises the running shell: registry entries, the owner id that follows the signed-in account,
 * theme, locale, routes, and a build that stops without fonts. Cases that need data create their
 * own platform and database, so rows do not carry over, while font, palette and locale belong to
 * the process and outlive a case. Signing in sets the owner id on five DAOs, and the repositories
 * above them then filter reads and stamp inserts. The last case runs make and cmake as child
 * processes on a temporary checkout and needs VESTRA_SOURCE_DIR.
 */
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/my_app.h"
#include "app/theme_style.h"
#include "database/daos/benutzer_dao.h"
#include "database/daos/dienste_dao.h"
#include "database/daos/einstellungen_dao.h"
#include "database/daos/entgelt_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "providers/owner_propagation.h"
#include "repositories/interfaces/i_auth_repository.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_einstellungen_repository.h"
#include "support/app_fixture.h"
#include "widgets/theme_colors.h"

namespace {

// Registration and the later login must use the same text, hence one constant.
const QString kPassword = QStringLiteral("Orgel2024");

// No owner is set here, so the owner_id read back later comes from the insert. The first name
// doubles as name, which the SQL lookup for 'Eigene' relies on.
Benutzer musician(const QString &name)
{
    Benutzer b;
    b.vorname = name;
    b.nachname = QStringLiteral("Muster");
    b.name = name;
    return b;
}

// Collects the five ids so that one comparison shows whether a change of account reached each DAO.
// The expected lists have a fixed length of 5 and must grow with this one.
QList<std::optional<qint64>> ownerIds(Registry &r)
{
    return {r.benutzerDaoProvider().ownerId(), r.entgeltDaoProvider().ownerId(), r.gemeindeDaoProvider().ownerId(),
            r.diensteDaoProvider().ownerId(), r.einstellungenDaoProvider().ownerId()};
}

}  // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void databaseEntryNeedsStartUp()
    {
        TestPlatform platform;
        // Constructing a registry without a database must succeed; only asking for the database
        // entry throws.
        Registry registry(platform.platform(), nullptr);
        try {
            registry.appDatabaseProvider();
            QFAIL("no error");
        } catch (const std::logic_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Initialize AppDatabase before using this provider"));
        }
    }

    void simpleNotifierTellsOnlyOfChanges()
    {
        SimpleNotifier<int> holder(0);
        int calls = 0;
        QObject receiver;
        holder.listen(&receiver, [&calls](int) { ++calls; });
        // The first update goes from 0 to 5 and notifies; the second finds 5 already there and
        // stays silent. A count of 1 also shows that listen() itself does not call back.
        QCOMPARE(holder.update(5), 5);
        QCOMPARE(holder.update(5), 5);
        QCOMPARE(holder.value(), 5);
        QCOMPARE(calls, 1);
    }

    void sharedValuesStartAsDocumented()
    {
        TestPlatform platform;
        TestDatabase db;
        Registry r(platform.platform(), &db.db());
        // An optional holding 0, which is not equal to an empty one.
        QCOMPARE(r.aktuellerBenutzerProvider().value(), std::optional<qint64>(0));
        QCOMPARE(r.editBenutzerItemProvider().value(), 0);
        QCOMPARE(r.zuBearbeitendeDienstIdProvider().value(), 0);
        QCOMPARE(r.defaultStundenFaktorProvider().value(), QStringLiteral("1.5"));
        QCOMPARE(r.themeModeProvider().value(), ThemeMode::System);
        // One instance per entry.
        QCOMPARE(&r.benutzerDaoProvider(), &r.benutzerDaoProvider());
        QCOMPARE(&r.benutzerRepositoryProvider(), &r.benutzerRepositoryProvider());
    }

    void listEntriesAreReleasedWithTheirLastWatcher()
    {
        TestPlatform platform;
        TestDatabase db;
        Registry r(platform.platform(), &db.db());
        r.benutzerRepositoryProvider().insert(musician(QStringLiteral("Anna")));
        auto first = r.benutzerListProvider();
        QCOMPARE(first->items().size(), 1);
        r.benutzerRepositoryProvider().insert(musician(QStringLiteral("Bert")));
        auto second = r.benutzerListProvider();
        // Bert was inserted after the list was read, so the shared object still holds only Anna.
        QCOMPARE(second.get(), first.get());  // still watched: the same, not read again
        QCOMPARE(second->items().size(), 1);
        // Refreshes the object both handles share, so the new size of 2 shows through first as
        // well.
        second->invalidate();
        QCOMPARE(first->items().size(), 2);
        // Both handles have to go: one left over would keep the entry alive, and the last request
        // would return the old two items instead of three.
        first.reset();
        second.reset();
        r.benutzerRepositoryProvider().insert(musician(QStringLiteral("Clara")));
        QCOMPARE(r.benutzerListProvider()->items().size(), 3);  // released, so read anew
    }

    void ownerIdFollowsTheSignedInAccount()
    {
        AppFixture f;
        Registry &r = f.registry;
        const QList<std::optional<qint64>> none(5, std::nullopt);
        QCOMPARE(ownerIds(r), none);

        AppFixture::await(
            f.auth().registerAccount(QStringLiteral("admin@example.de"), kPassword, QStringLiteral("Admin")));
        // The first registered account is an administrator and is signed in at once. Its owner ids
        // stay empty, the same as when signed out, which means unscoped.
        QVERIFY(f.auth().state().isAdmin());
        QCOMPARE(ownerIds(r), none);
        r.benutzerRepositoryProvider().insert(musician(QStringLiteral("Vom Admin")));
        QCOMPARE(f.auth().registerUser(QStringLiteral("user@example.de"), kPassword, QStringLiteral("User"),
                                       AppUser::kRoleUser),
                 std::nullopt);

        f.auth().logout();
        QCOMPARE(ownerIds(r), none);
        const auto failure = AppFixture::await(f.auth().login(QStringLiteral("user@example.de"), kPassword));
        QCOMPARE(failure, std::nullopt);
        // Relies on the comparison above, which leaves the test if the login failed.
        const qint64 userId = *f.auth().state().user->userId;
        QCOMPARE(ownerIds(r), QList<std::optional<qint64>>(5, userId));

        // The same repository, now scoped: the administrator's musician is not visible.
        IBenutzerRepository &repo = r.benutzerRepositoryProvider();
        QCOMPARE(repo.getAll().size(), 0);
        repo.insert(musician(QStringLiteral("Eigene")));
        const auto own = repo.getAll();
        QCOMPARE(own.size(), 1);
        QCOMPARE(own.first().name, QStringLiteral("Eigene"));
        // Reads the column directly, because a scoped repository could not show which owner was
        // stored.
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT owner_id FROM benutzer_table WHERE name = 'Eigene'")),
                 userId);

        f.auth().logout();
        QCOMPARE(ownerIds(r), none);
        // The reference obtained during the user's session now sees both rows, 'Vom Admin' and
        // 'Eigene': the scope is applied at the call, not fixed when the repository is fetched.
        QCOMPARE(repo.getAll().size(), 2);
    }

    void settingsRepositoryIsNeverScoped()
    {
        AppFixture f;
        // Owner 99 differs from the scope of 5 set next. The DAO therefore hides the row, while
        // the repository still returns it.
        f.database.exec(QStringLiteral("INSERT INTO einstellungen_table (benutzer_id, owner_id) VALUES (1, 99)"));
        OwnerPropagation::apply(f.registry, 5);
        QCOMPARE(f.registry.einstellungenDaoProvider().getAll().size(), 0);
        QCOMPARE(f.registry.einstellungenRepositoryProvider().getAll().size(), 1);
    }

    void darkThemeUsesTheOskvFamily()
    {
        AppFixture f;
        f.app->start();
        f.registry.themeModeProvider().update(ThemeMode::Dark);
        QCOMPARE(f.app->appliedTheme(), ThemeMode::Dark);
        // family() gives the name that was requested; QFontInfo further down gives the font Qt
        // resolved it to.
        QCOMPARE(QApplication::font().family(), QStringLiteral("oskv"));
        QVERIFY(ThemeColors::current().dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x12, 0x12, 0x12));
        QCOMPARE(MyApp::kThemeAnimationMs, 200);
        // "oskv" is drawn with the program's own faces.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Source Sans Pro"));

        // Switching back must replace both palette and family, leaving nothing of the dark theme.
        f.registry.themeModeProvider().update(ThemeMode::Light);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xFA, 0xFA, 0xFA));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Source Sans Pro"));
    }

    void germanTextsForQtsOwnDialogs()
    {
        // Stays installed for the rest of the process, so cases declared later run with it.
        // Without a matching translator, translate() would return the source text "Cancel".
        MyApp::installGermanLocale(*qApp);
        QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    }

    void unknownRouteBuildsNothing()
    {
        AppFixture f;
        f.app->start();
        QVERIFY(!f.navigator().pushNamed(QStringLiteral("/gibt_es_nicht")));
        // Only the start route is left on the stack, so the failed push added no entry.
        QCOMPARE(f.navigator().routeNames().size(), 1);
    }

    // A checkout where the set-up has not run (no faces, no npm): neither `make build` nor CMake
    // builds a program that would draw with another face; each stops and names the command.
    void buildWithoutFontsStopsAndNamesTheSetUp()
    {
        // With the variable unset, QDir means the working directory, and the next check fails
        // unless that holds a CMakeLists.txt.
        const QDir source(qEnvironmentVariable("VESTRA_SOURCE_DIR"));
        QVERIFY(source.exists(QStringLiteral("CMakeLists.txt")));
        QTemporaryDir dir;
        const QDir checkout(dir.path());
        for (const QString &file : {QStringLiteral("CMakeLists.txt"), QStringLiteral("Makefile")})
            QVERIFY(QFile::copy(source.filePath(file), checkout.filePath(file)));
        // Links lead into the real source tree, so anything written through them would land there.
        // Only the two copied files, assets and bin belong to the temporary checkout.
        for (const QString &folder : {QStringLiteral("scripts"), QStringLiteral("src"), QStringLiteral("tests"),
                                      QStringLiteral("tools"), QStringLiteral("bench")})
            QVERIFY(QFile::link(source.filePath(folder), checkout.filePath(folder)));
        // A real folder, because linking assets as a whole would bring its fonts along.
        QVERIFY(checkout.mkpath(QStringLiteral("assets")));
        const QDir assets(source.filePath(QStringLiteral("assets")));
        for (const QString &entry : assets.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry != QStringLiteral("fonts"))
                QVERIFY(QFile::link(assets.filePath(entry), checkout.filePath(QStringLiteral("assets/") + entry)));
        }
        // Only bash and dirname on the path: npm cannot fetch the faces.
        QVERIFY(checkout.mkpath(QStringLiteral("bin")));
        for (const QString &tool : {QStringLiteral("bash"), QStringLiteral("dirname")})
            QVERIFY(
                QFile::link(QStandardPaths::findExecutable(tool), checkout.filePath(QStringLiteral("bin/") + tool)));

        // Returns exit code and standard error. A timeout after two minutes or a program that
        // cannot start ends the whole run through qFatal, as QVERIFY's bare return does not fit a
        // lambda with a result.
        const auto run = [&](const QString &program, const QStringList &arguments, bool plainPath) {
            QProcess process;
            process.setWorkingDirectory(checkout.path());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            if (plainPath)
                env.insert(QStringLiteral("PATH"), checkout.filePath(QStringLiteral("bin")));
            process.setProcessEnvironment(env);
            process.start(program, arguments);
            if (!process.waitForFinished(120000))
                qFatal("%s did not finish", qPrintable(program));
            return std::make_pair(process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
        };

        const auto [makeCode, makeErrors] =
            run(QStandardPaths::findExecutable(QStringLiteral("make")), {QStringLiteral("build")}, true);
        // A missing tool would also give a non-zero code, so the messages are checked too.
        QVERIFY(makeCode != 0);
        QVERIFY2(makeErrors.contains(QStringLiteral("Die Schriften Source Sans Pro fehlen in assets/fonts")),
                 qPrintable(makeErrors));
        QVERIFY2(makeErrors.contains(QStringLiteral("Bitte 'make setup' ausführen")), qPrintable(makeErrors));
        // The stop must come before a build folder is created.
        QVERIFY(!checkout.exists(QStringLiteral("build")));

        const auto [cmakeCode, cmakeErrors] =
            run(QStandardPaths::findExecutable(QStringLiteral("cmake")),
                {QStringLiteral("-S"), checkout.path(), QStringLiteral("-B"), checkout.filePath(QStringLiteral("b"))},
                false);
        QVERIFY(cmakeCode != 0);
        // CMake wraps its messages.
        const QString cmakeText = cmakeErrors.simplified();
        // simplified() has turned line breaks and runs of spaces into single spaces, so a sentence
        // wrapped over two lines still matches.
        QVERIFY2(cmakeText.contains(QStringLiteral("Die Schrift assets/fonts/SourceSansPro-Regular.ttf fehlt.")),
                 qPrintable(cmakeErrors));
        QVERIFY2(cmakeText.contains(QStringLiteral("'make setup'")), qPrintable(cmakeErrors));
        // Which file would appear depends on the generator, Ninja or Make. The folder itself may
        // exist, since CMake can leave a cache there before it stops.
        QVERIFY(!checkout.exists(QStringLiteral("b/build.ninja")) && !checkout.exists(QStringLiteral("b/Makefile")));
    }
};

// Creates a QApplication, which the font and palette checks need; a guiless main would not do.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
