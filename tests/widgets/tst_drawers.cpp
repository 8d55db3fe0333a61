/*
 * Drives the two navigation drawers and the overlay that hosts them with real key presses, clicks
 * and focus, and checks the visible result, the route stack and the sign-in state. Tests of the
 * left drawer build a World, sign someone in and only then construct the drawer, because it reads
 * the account once, when it is built. Entries the drawer does not handle itself arrive in a
 * callback, which the tests collect in a list. A sign-out question blocks inside chooseEntry, so
 * its DialogDriver has to exist before that call. Tests that look at focus first wait until the
 * window is active.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "app/navigator.h"
#include "app/screen_context.h"
#include "models/app_user.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_auth_repository.h"
#include "support/test_database.h"
#include "support/test_platform.h"
#include "vars_und_consts.h"
#include "widgets/dialog_driver.h"
#include "widgets/drawer_entry.h"
#include "widgets/drawer_host.h"
#include "widgets/left_drawer.h"
#include "widgets/right_drawer.h"
#include "widgets/snack_bar_host.h"

namespace {

const QString kPassword = QStringLiteral("Kantorei2024");
const QString kAdminEmail = QStringLiteral("kantor@example.de");
const QString kUserEmail = QStringLiteral("organistin@example.de");

// Selects the path through World::signIn. UserWithoutName registers an account whose name is an
// empty optional, for which the drawer header shows the product name.
enum class Who
{
    Nobody,
    User,
    UserWithoutName,
    Admin
};

// Both texts are too wide for the 300 pixel drawer, so the header has to shorten them.
const QString kLongName = QStringLiteral("Organistin Dr. Friederike Berg-Hohenstein von und zu Altenau-Wiesenbach");
const QString kLongEmail = QStringLiteral("friederike.berg-hohenstein@evangelische-kirchengemeinde-altenau.example.de");

// The entries every account sees, in drawer order, at indexes 0 to 6. What follows depends on the
// account, so the sign-in entry is at 7, or at 8 for an administrator.
const QStringList kCommonEntries{QStringLiteral("Persönliche Daten"),
                                 QStringLiteral("Dienststelle(n) verwalten"),
                                 QStringLiteral("Vergütungstabelle festlegen"),
                                 QStringLiteral("Einstellungen"),
                                 QStringLiteral("Info"),
                                 QStringLiteral("Datensicherung"),
                                 QStringLiteral("Excel Vergütung")};

// A window with a stack of screens, a navigator whose routes are empty pages, and a real account
// store over a temporary database.
struct World
{
    // The order of these members matters: the registry is given the platform and the database, so
    // both come before it and are destroyed after it. The window comes later still, so the widgets
    // below it go while the registry is alive.
    TestPlatform platform;
    TestDatabase database;
    Registry registry{platform.platform(), &database.db()};
    QWidget window;
    // Belongs to the window as its Qt child, so nothing here deletes it.
    QStackedWidget *stack;
    SnackBarHost *snackBar;
    Navigator *navigator;

    World()
    {
        window.resize(1024, 700);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new QStackedWidget(&window);
        layout->addWidget(stack);
        snackBar = new SnackBarHost(&window);
        navigator = new Navigator(stack, &window);
        // Set before the first pushNamed. Each page carries its route as object name, which lets a
        // test tell which page is on screen.
        navigator->setFactory([](const QString &name) {
            auto *page = new QWidget;
            page->setObjectName(name);
            return page;
        });
        // Every World starts with the routes "/" and "/home". A test that expects no navigation
        // compares against exactly this pair.
        navigator->pushScreen(QStringLiteral("/"), new QWidget);
        navigator->pushNamed(QStringLiteral("/home"));
    }

    ScreenContext context() { return ScreenContext{registry, *navigator, *snackBar}; }
    AuthNotifier &auth() { return registry.authStateProvider(); }

    // Brings the account store into the wanted state and returns false as soon as a step fails, so
    // callers wrap it in QVERIFY. The name and the address are used only for normal accounts, and
    // UserWithoutName ignores the name.
    bool signIn(Who who, const QString &userName = QStringLiteral("Organistin Berg"),
                const QString &userEmail = kUserEmail)
    {
        // The start-up check runs on the next turn; let it finish before anyone signs in.
        if (!QTest::qWaitFor([this] { return !auth().state().isLoading; }))
            return false;
        if (who == Who::Nobody)
            return true;
        if (who == Who::Admin) {
            // The administrator registers through the notifier, which also leaves the account
            // signed in; the check of isAdmin below relies on that.
            QFuture<std::optional<QString>> f =
                auth().registerAccount(kAdminEmail, kPassword, QStringLiteral("Kantorin Weber"));
            // The wait comes first because result() would block on an unfinished future without
            // running the event loop. A text in the result is treated as an error, an empty
            // optional as success.
            return QTest::qWaitFor([&f] { return f.isFinished(); }) && !f.result() && auth().state().isAdmin();
        }
        const std::optional<QString> name = who == Who::User ? std::optional<QString>(userName) : std::nullopt;
        // A normal account goes straight into the repository with its role, which bypasses the
        // notifier, so a separate login has to follow.
        if (!registry.authRepositoryProvider().registerAccount(name, userEmail, kPassword, AppUser::kRoleUser))
            return false;
        QFuture<std::optional<QString>> f = auth().login(userEmail, kPassword);
        // Waits up to 15 seconds, where qWaitFor gives up after 5 by default. The role is checked
        // too, so a normal account that came out as administrator fails here and not later in a
        // test.
        return QTest::qWaitFor([&f] { return f.isFinished(); }, 15000) && !f.result() && auth().state().user &&
               !auth().state().isAdmin();
    }

    // Qt reports a focus widget only for an active window, so tests that send keys to the focus
    // widget call this before opening the drawer.
    bool showWindow()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

}  // namespace

// Lets Who be a column type in the test tables. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Who)

class TestDrawers : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs every private slot as a test, except that a slot ending in _data fills the table
    // for its namesake, which then runs once per row. Both names must therefore change together.
    void leftDrawer_showsTheSignInStateItWasBuiltWith_data();
    void leftDrawer_showsTheSignInStateItWasBuiltWith();
    void leftDrawer_footerAddsTheBuildDate();
    void leftDrawer_longNamesAreCutNotWidened();
    void leftDrawer_otherEntriesGoToTheHost_data();
    void leftDrawer_otherEntriesGoToTheHost();
    void signOut_notConfirmedKeepsTheUserSignedIn_data();
    void signOut_notConfirmedKeepsTheUserSignedIn();
    void signOut_confirmedSignsOutAndReplacesTheScreenByTheLogin_data();
    void signOut_confirmedSignsOutAndReplacesTheScreenByTheLogin();
    void signOut_drawerGoneWhileAskingNavigatesNowhere();
    void signIn_whileSignedOutGoesToTheLoginWithoutAsking();
    void leftDrawer_keyboardMovesAndChooses();
    void rightDrawer_helpCannotBeChosen();
    void host_slidesTheDrawerInFromItsEdge_data();
    void host_slidesTheDrawerInFromItsEdge();
    void host_closes_data();
    void host_closes();
    void host_tabStaysInTheDrawer();
};

void TestDrawers::leftDrawer_showsTheSignInStateItWasBuiltWith_data()
{
    QTest::addColumn<Who>("who");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("signInIndex");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");

    // With nobody signed in, the header falls back to the product's name and address. An account
    // without a name replaces only the name and keeps its own address.
    QTest::newRow("nobody signed in") << Who::Nobody << (kCommonEntries + QStringList{QStringLiteral("Anmelden")}) << 7
                                      << QStringLiteral("Vestra-Dienst") << LeftDrawer::kProductEmail;
    QTest::newRow("normal account") << Who::User << (kCommonEntries + QStringList{QStringLiteral("Abmelden")}) << 7
                                    << QStringLiteral("Organistin Berg") << kUserEmail;
    QTest::newRow("account without a name")
        << Who::UserWithoutName << (kCommonEntries + QStringList{QStringLiteral("Abmelden")}) << 7
        << QStringLiteral("Vestra-Dienst") << kUserEmail;
    // "Benutzer verwalten" takes index 7, which pushes the sign-in entry to 8.
    QTest::newRow("administrator") << Who::Admin
                                   << (kCommonEntries +
                                       QStringList{QStringLiteral("Benutzer verwalten"), QStringLiteral("Abmelden")})
                                   << 8 << QStringLiteral("Kantorin Weber") << kAdminEmail;
}

void TestDrawers::leftDrawer_showsTheSignInStateItWasBuiltWith()
{
    QFETCH(Who, who);
    QFETCH(QStringList, labels);
    QFETCH(int, signInIndex);
    QFETCH(QString, name);
    QFETCH(QString, email);

    World world;
    QVERIFY(world.signIn(who));
    // Lives on the stack without a parent and is declared after the world, so it is destroyed
    // before the registry and navigator it was given.
    LeftDrawer drawer(
        world.context(), 0, [](int) {}, VarsUndConsts::versionBeta());

    QCOMPARE(drawer.entryLabels(), labels);
    QCOMPARE(drawer.signInIndex(), signInIndex);
    // The sign-in entry is the last one for every kind of account.
    QCOMPARE(drawer.entryLabels().at(signInIndex), labels.last());
    QCOMPARE(drawer.accountName(), name);
    QCOMPARE(drawer.accountEmail(), email);
    // Every entry is announced by its label.
    for (int i = 0; i < drawer.entryCount(); ++i)
        QCOMPARE(drawer.entry(i)->accessibleName(), labels.at(i));

    // The drawer keeps what it was built with; the host builds a new one after a change.
    if (who != Who::Nobody) {
        // Signs out behind the drawer's back, without the question. The rebuilt drawer is compared
        // with no wait in between, so logout has to change the state before it returns.
        world.auth().logout();
        QCOMPARE(drawer.entryLabels(), labels);
        LeftDrawer rebuilt(
            world.context(), 0, [](int) {}, VarsUndConsts::versionBeta());
        QCOMPARE(rebuilt.entryLabels(), kCommonEntries + QStringList{QStringLiteral("Anmelden")});
        QCOMPARE(rebuilt.accountEmail(), LeftDrawer::kProductEmail);
    }
}

void TestDrawers::leftDrawer_footerAddsTheBuildDate()
{
    World world;
    QVERIFY(world.signIn(Who::Nobody));
    LeftDrawer drawer(
        world.context(), 0, [](int) {}, VarsUndConsts::versionBeta());
    // The expected texts are literals and have to move with the application's version and build
    // date. The second drawer shows that the date is appended to whatever version text is passed
    // in.
    QCOMPARE(drawer.footerText(), QStringLiteral("Version: 2.0.0-dev.1 Beta · 2026-07-16"));
    LeftDrawer other(
        world.context(), 0, [](int) {}, QStringLiteral("Testversion"));
    QCOMPARE(other.footerText(), QStringLiteral("Testversion · 2026-07-16"));
}

void TestDrawers::leftDrawer_longNamesAreCutNotWidened()
{
    World world;
    QVERIFY(world.signIn(Who::User, kLongName, kLongEmail));
    QVERIFY(world.showWindow());
    auto *drawer = new LeftDrawer(
        world.context(), 4, [](int) {}, VarsUndConsts::versionBeta());
    DrawerHost::open(world.navigator->currentScreen(), drawer, Qt::LeftEdge);
    // Waits for the slide to end; the header can only be measured once the host has laid the
    // drawer out.
    QTRY_COMPARE(drawer->x(), 0);

    // The accessors return the full texts, while the labels found below hold the shortened ones.
    QCOMPARE(drawer->accountName(), kLongName);
    QCOMPARE(drawer->accountEmail(), kLongEmail);
    QCOMPARE(drawer->width(), 300);
    const auto *name = drawer->findChild<QLabel *>(QStringLiteral("drawerHeaderName"));
    const auto *email = drawer->findChild<QLabel *>(QStringLiteral("drawerHeaderEmail"));
    QVERIFY(name && email);
    // Cut with an ellipsis inside the drawer; the whole text stays reachable.
    for (const QLabel *label : {name, email}) {
        // U+2026 is the single ellipsis character that Qt inserts when it elides text.
        QVERIFY2(label->text().contains(QChar(0x2026)), qPrintable(label->text()));
        // Two separate checks: the label ends inside the drawer, and its text fits the label.
        // Either one alone would let text be clipped without an ellipsis.
        QVERIFY(label->mapTo(drawer, QPoint(label->width(), 0)).x() <= 300);
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    }
    // A plain name is a plain tooltip, which screen readers announce without markup.
    QCOMPARE(name->toolTip(), kLongName);
    QCOMPARE(email->accessibleName(), kLongEmail);
    // The entries did not move sideways either.
    const DrawerEntry *info = drawer->entry(4);
    // Entries keep a margin of 12 pixels on both sides, so the right edge may reach 288 at most.
    QCOMPARE(info->mapTo(drawer, QPoint(0, 0)).x(), 12);
    QVERIFY(info->mapTo(drawer, QPoint(info->width(), 0)).x() <= 300 - 12);
}

void TestDrawers::leftDrawer_otherEntriesGoToTheHost_data()
{
    QTest::addColumn<Who>("who");
    // The number of entries before the sign-in entry. An administrator has one more, for managing
    // users, and that one goes to the host as well.
    QTest::addColumn<int>("hostEntries");
    QTest::newRow("normal account") << Who::User << 7;
    QTest::newRow("administrator") << Who::Admin << 8;
}

void TestDrawers::leftDrawer_otherEntriesGoToTheHost()
{
    QFETCH(Who, who);
    QFETCH(int, hostEntries);
    World world;
    QVERIFY(world.signIn(who));
    QList<int> chosen;
    LeftDrawer drawer(
        world.context(), 0, [&chosen](int index) { chosen << index; }, VarsUndConsts::versionBeta());

    // Only a guard: a dialog opened by mistake would be cancelled and leave its title behind,
    // instead of blocking the test.
    DialogDriver watch(QStringLiteral("Abbrechen"));
    QList<int> expected;
    for (int i = 0; i < hostEntries; ++i) {
        drawer.chooseEntry(i);
        expected << i;
    }
    // A click does the same as chooseEntry.
    drawer.entry(4)->click();
    expected << 4;
    // Indexes that name no entry do nothing.
    drawer.chooseEntry(-1);
    // The entry count is one past the last index. For the normal account, chosen must therefore be
    // 0 to 6 and then 4 from the click, with nothing from -1 or 8.
    drawer.chooseEntry(drawer.entryCount());

    QCOMPARE(chosen, expected);
    QVERIFY(watch.titles.isEmpty());
    // Passing an index on is all the drawer does here; moving to another screen is left to the
    // callback.
    QCOMPARE(world.navigator->routeNames(), (QStringList{QStringLiteral("/"), QStringLiteral("/home")}));
    QVERIFY(world.auth().state().user);
}

void TestDrawers::signOut_notConfirmedKeepsTheUserSignedIn_data()
{
    QTest::addColumn<Who>("who");
    QTest::addColumn<QString>("answer");
    QTest::newRow("Abbrechen") << Who::User << QStringLiteral("Abbrechen");
    // The driver presses Escape when its button text is empty.
    QTest::newRow("dismissed with Escape") << Who::User << QString();
    QTest::newRow("administrator, Abbrechen") << Who::Admin << QStringLiteral("Abbrechen");
}

void TestDrawers::signOut_notConfirmedKeepsTheUserSignedIn()
{
    QFETCH(Who, who);
    QFETCH(QString, answer);
    World world;
    QVERIFY(world.signIn(who));
    // A copy, so that the comparison after the dialog is with the old state and not with the live
    // one.
    const AuthState before = world.auth().state();
    QList<int> chosen;
    LeftDrawer drawer(
        world.context(), 0, [&chosen](int index) { chosen << index; }, VarsUndConsts::versionBeta());

    DialogDriver driver(answer);
    // Returns only after the driver has answered the dialog, so the checks need no wait.
    drawer.chooseEntry(drawer.signInIndex());

    QCOMPARE(driver.titles, QStringList{QStringLiteral("Abmelden")});
    // value(0) gives an empty string when no dialog was seen, so the check fails where at(0) would
    // abort.
    QVERIFY2(driver.texts.value(0).contains(QStringLiteral("Möchten Sie sich wirklich abmelden?")),
             qPrintable(driver.texts.value(0)));
    QCOMPARE(world.auth().state(), before);
    QCOMPARE(world.navigator->routeNames(), (QStringList{QStringLiteral("/"), QStringLiteral("/home")}));
    QVERIFY(chosen.isEmpty());
}

void TestDrawers::signOut_confirmedSignsOutAndReplacesTheScreenByTheLogin_data()
{
    QTest::addColumn<Who>("who");
    QTest::newRow("normal account") << Who::User;
    QTest::newRow("administrator") << Who::Admin;
}

void TestDrawers::signOut_confirmedSignsOutAndReplacesTheScreenByTheLogin()
{
    QFETCH(Who, who);
    World world;
    QVERIFY(world.signIn(who));
    QVERIFY(world.showWindow());
    QList<int> chosen;
    auto *drawer = new LeftDrawer(
        world.context(), 0, [&chosen](int index) { chosen << index; }, VarsUndConsts::versionBeta());
    // A QPointer, because the host can be deleted together with the screen that the login page
    // replaces. The last check accepts either a deleted or a closed host.
    QPointer<DrawerHost> host = DrawerHost::open(world.navigator->currentScreen(), drawer, Qt::LeftEdge);

    DialogDriver driver(QStringLiteral("Abmelden"));
    drawer->chooseEntry(drawer->signInIndex());

    // Set only when a button with exactly this text was found; without it the driver rejects the
    // dialog.
    QVERIFY(driver.clicked);
    QCOMPARE(driver.titles, QStringList{QStringLiteral("Abmelden")});
    QVERIFY(!world.auth().state().user);
    // The login takes the place of "/home". Had it been pushed on top, there would be three routes
    // and the user could go back to the old screen.
    QCOMPARE(world.navigator->routeNames(), (QStringList{QStringLiteral("/"), QStringLiteral("/login")}));
    QCOMPARE(world.navigator->currentScreen()->objectName(), QStringLiteral("/login"));
    QVERIFY(chosen.isEmpty());
    // The drawer closes as well (it goes with the replaced screen at the latest).
    QTRY_VERIFY(!host || !host->isOpen());
}

void TestDrawers::signOut_drawerGoneWhileAskingNavigatesNowhere()
{
    World world;
    QVERIFY(world.signIn(Who::User));
    // Has no parent, so the action below is what deletes it, and the QPointer turns null when that
    // happens.
    QPointer<LeftDrawer> drawer = new LeftDrawer(
        world.context(), 0, [](int) {}, VarsUndConsts::versionBeta());

    // The host rebuilds its screen while the question is open: the old drawer is gone.
    DialogDriver driver(QStringLiteral("Abmelden"));
    // The action replaces the click, so nobody answers the question. Deleting the drawer has to
    // end the dialog by itself, or chooseEntry would not return.
    driver.action = [&drawer](QDialog *) { delete drawer.data(); };
    // The object is gone by the time its own method resumes, so chooseEntry must not touch a
    // member after the dialog without checking that the drawer still exists.
    drawer->chooseEntry(drawer->signInIndex());

    QVERIFY(!drawer);
    QCOMPARE(driver.titles, QStringList{QStringLiteral("Abmelden")});
    // A question that was cut off counts as not confirmed: the account stays signed in and the
    // route stays.
    QVERIFY(world.auth().state().user);
    QCOMPARE(world.navigator->routeNames(), (QStringList{QStringLiteral("/"), QStringLiteral("/home")}));
}

void TestDrawers::signIn_whileSignedOutGoesToTheLoginWithoutAsking()
{
    World world;
    QVERIFY(world.signIn(Who::Nobody));
    QList<int> chosen;
    LeftDrawer drawer(
        world.context(), 0, [&chosen](int index) { chosen << index; }, VarsUndConsts::versionBeta());
    QCOMPARE(drawer.entryLabels().value(7), QStringLiteral("Anmelden"));

    DialogDriver watch(QStringLiteral("Abbrechen"));
    drawer.chooseEntry(7);

    // The same replacement as after a sign-out, but reached without a question. The callback stays
    // silent, because the drawer handles this entry itself.
    QCOMPARE(world.navigator->routeNames(), (QStringList{QStringLiteral("/"), QStringLiteral("/login")}));
    QVERIFY(chosen.isEmpty());
    // Give a dialog that should not exist the chance to show up.
    QTest::qWait(50);
    // The driver looks every 10 ms, so the wait gives it several chances to notice a dialog.
    QVERIFY(watch.titles.isEmpty());
}

void TestDrawers::leftDrawer_keyboardMovesAndChooses()
{
    World world;
    QVERIFY(world.signIn(Who::User));
    QVERIFY(world.showWindow());
    QList<int> chosen;
    auto *drawer = new LeftDrawer(
        world.context(), 2, [&chosen](int index) { chosen << index; }, VarsUndConsts::versionBeta());
    DrawerHost::open(world.navigator->currentScreen(), drawer, Qt::LeftEdge);

    // The focus starts on the selected entry.
    QTRY_COMPARE(QApplication::focusWidget(), drawer->entry(2));
    // Each key goes to whatever has the focus at that moment, so two presses lead from entry 2
    // over 3 to 4.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), drawer->entry(4));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(chosen, QList<int>{4});

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    // Up on the first entry stays there and does not wrap round to the last.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), drawer->entry(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // End only moves the focus to the sign-in entry. Nothing is chosen, so no question opens and
    // the list stays at 4 and 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(QApplication::focusWidget(), drawer->entry(drawer->signInIndex()));
    QCOMPARE(chosen, (QList<int>{4, 0}));
}

void TestDrawers::rightDrawer_helpCannotBeChosen()
{
    QList<int> chosen;
    QWidget window;
    window.resize(800, 600);
    // Entry 0 is passed as the selected one although it is disabled, which sets up the focus check
    // further down.
    auto *drawer = new RightDrawer(0, [&chosen](int index) { chosen << index; });
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    DrawerHost::open(&window, drawer, Qt::RightEdge);

    QCOMPARE(drawer->entryLabels(),
             (QStringList{QStringLiteral("Hilfe"), QStringLiteral("Export nach Excel"),
                          QStringLiteral("Drucken (Quellfurt)..."), QStringLiteral("Kalender"),
                          QStringLiteral("Statistik")}));
    QVERIFY(!drawer->isEntryEnabled(0));
    QVERIFY(drawer->isEntryEnabled(1));
    QVERIFY(drawer->isEntryEnabled(2));
    QVERIFY(drawer->isEntryEnabled(3));
    QVERIFY(drawer->isEntryEnabled(4));
    // Index 5 is one past the last entry and reports as not enabled.
    QVERIFY(!drawer->isEntryEnabled(5));

    // Covers three ways to reach nothing: a disabled entry by index, an index out of range, and a
    // real click on the disabled entry.
    drawer->chooseEntry(0);
    drawer->chooseEntry(5);
    QTest::mouseClick(drawer->entry(0), Qt::LeftButton);
    QVERIFY(chosen.isEmpty());

    // Even while selected, the greyed entry takes no focus: the keyboard starts on the next one and
    // cannot move up to it.
    QTRY_COMPARE(QApplication::focusWidget(), drawer->entry(1));
    QTest::keyClick(drawer->entry(1), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), drawer->entry(1));

    drawer->chooseEntry(1);
    QTest::mouseClick(drawer->entry(2), Qt::LeftButton);
    QTest::mouseClick(drawer->entry(3), Qt::LeftButton);
    QTest::mouseClick(drawer->entry(4), Qt::LeftButton);
    // Entry 1 came from chooseEntry and 2 to 4 from clicks; both routes report an index once.
    QCOMPARE(chosen, (QList<int>{1, 2, 3, 4}));
}

void TestDrawers::host_slidesTheDrawerInFromItsEdge_data()
{
    QTest::addColumn<Qt::Edge>("edge");
    QTest::addColumn<bool>("fromRight");
    QTest::newRow("left") << Qt::LeftEdge << false;
    QTest::newRow("right") << Qt::RightEdge << true;
}

void TestDrawers::host_slidesTheDrawerInFromItsEdge()
{
    QFETCH(Qt::Edge, edge);
    QFETCH(bool, fromRight);
    QWidget window;
    window.resize(1024, 700);
    auto *field = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    // The same drawer class is used for both edges, since the side is decided by the argument to
    // the host.
    auto *drawer = new RightDrawer(1, [](int) {});
    DrawerHost *host = DrawerHost::open(&window, drawer, edge);
    QVERIFY(host->isOpen());
    QCOMPARE(host->geometry(), window.rect());
    // On the right the drawer ends up at 1024 - 300 = 724.
    const int shownX = fromRight ? 1024 - 300 : 0;
    // Retries because the drawer slides in; the overlay itself covers the window at once, as the
    // check before shows.
    QTRY_COMPARE(drawer->x(), shownX);
    QCOMPARE(drawer->width(), 300);
    QCOMPARE(drawer->height(), 700);
    QTRY_COMPARE(host->dim(), DrawerHost::kDimOpacity);
    // The focus went into the drawer, onto its selected entry.
    QCOMPARE(QApplication::focusWidget(), drawer->entry(1));

    // The overlay follows the window.
    window.resize(900, 640);
    // Checked without a retry: the overlay has to follow in the same step, without a second slide.
    // On the right the drawer moves to 900 - 300 = 600.
    QCOMPARE(host->geometry(), window.rect());
    QCOMPARE(drawer->height(), 640);
    QCOMPARE(drawer->x(), fromRight ? 900 - 300 : 0);
}

void TestDrawers::host_closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Escape") << QStringLiteral("escape") << true;
    QTest::newRow("click on the dimmed screen") << QStringLiteral("dim") << true;
    // The counterexample: only the dimmed area closes the drawer, not an empty spot inside it.
    QTest::newRow("click on the drawer's own background") << QStringLiteral("drawer") << false;
}

void TestDrawers::host_closes()
{
    QFETCH(QString, how);
    QFETCH(bool, closes);
    QWidget window;
    window.resize(1024, 700);
    auto *field = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QCOMPARE(QApplication::focusWidget(), field);

    auto *drawer = new RightDrawer(1, [](int) {});
    QPointer<DrawerHost> host = DrawerHost::open(&window, drawer, Qt::LeftEdge);
    // Attached right after opening, so that no closed signal can be missed.
    QSignalSpy closed(host.data(), &DrawerHost::closed);
    QTRY_COMPARE(drawer->x(), 0);

    if (how == QLatin1String("escape")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        // To the widget a real click at that place would reach.
        const QPoint at = how == QLatin1String("dim") ? QPoint(600, 300) : QPoint(150, 680);
        QWidget *target = window.childAt(at);
        QVERIFY(target);
        // Makes sure the point hits what the row is about: the host itself for the dimmed area, or
        // a widget inside the drawer.
        QVERIFY(how == QLatin1String("dim") ? target == host : drawer->isAncestorOf(target));
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, at));
    }

    if (!closes) {
        // Waits longer than the animation, so a drawer that closed by mistake would have finished
        // and be noticed.
        QTest::qWait(DrawerHost::kAnimationMs + 100);
        QVERIFY(host && host->isOpen());
        QCOMPARE(closed.count(), 0);
        return;
    }
    // The host counts as closed immediately but still exists while the drawer slides out. The
    // signal follows, exactly once, and then the host deletes itself, which clears the QPointer.
    QVERIFY(!host->isOpen());
    QTRY_COMPARE(closed.count(), 1);
    QTRY_VERIFY(!host);
    // Back to where the user was.
    QCOMPARE(QApplication::focusWidget(), field);
}

void TestDrawers::host_tabStaysInTheDrawer()
{
    QWidget window;
    window.resize(1024, 700);
    auto *before = new QLineEdit(&window);
    auto *drawer = new RightDrawer(1, [](int) {});
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    DrawerHost::open(&window, drawer, Qt::RightEdge);
    // Created after the drawer was opened, so the window has a field on either side of it in the
    // tab order. It needs its own show(), because a child added to a visible window starts hidden.
    auto *after = new QLineEdit(&window);
    after->show();
    QTRY_COMPARE(QApplication::focusWidget(), drawer->entry(1));

    QList<QWidget *> visited;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    // Starting from entry 1, the fourth Tab wraps from 4 back to 1. It skips the disabled entry 0
    // and reaches neither of the two fields.
    QCOMPARE(visited, (QList<QWidget *>{drawer->entry(2), drawer->entry(3), drawer->entry(4), drawer->entry(1),
                                        drawer->entry(2)}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), drawer->entry(1));
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDrawers)
#include "tst_drawers.moc"
