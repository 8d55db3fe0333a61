/*
 * Runs the app's start-up, route guard, registration, sign-in and help dialog through the real
 * screens, and checks the password rules and the choice of the home view by table. Tests that need
 * the app build their own AppFixture, put accounts and preferences in place, and in most cases
 * then call start(). Routing and sign-in finish later on the event loop, so their results are
 * awaited with the QTRY macros, while field errors are compared right after the click. Results are
 * read from the navigator's route names, the auth state, the widgets and, in places, the database
 * or preferences.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <optional>

#include "app/home_seite.h"
#include "app/navigator.h"
#include "core/auth_route_guard.h"
#include "core/first_frame.h"
#include "repositories/interfaces/i_auth_repository.h"
#include "screens/auth/account_card.h"
#include "screens/auth/login_seite.h"
#include "screens/auth/password_rules.h"
#include "screens/auth/register_seite.h"
#include "services/auth/session_service.h"
#include "support/app_fixture.h"
#include "support/gui_helpers.h"
#include "widgets/busy_button.h"
#include "widgets/form_field.h"

namespace {

// Meets every rule tested in passwordRules: nine characters with a capital, small letters and
// digits. Tests that expect a registration or sign-in to succeed depend on that.
const QString kPassword = QStringLiteral("Orgel2024");

// The first account gets id 1; with the wizard dismissed, "/home" stays the main screen.
void dismissSetupForFirstAccount(AppFixture &f)
{
    f.platform.preferences.setBool(QStringLiteral("setup_dismissed_1"), true);
}

// Hands every event of the watched objects to a function.
class FunctionEventFilter : public QObject
{
public:
    explicit FunctionEventFilter(std::function<void(QObject *, QEvent *)> seen) : m_seen(std::move(seen)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        m_seen(watched, event);
        // Returning false passes the event on to its receiver. With true the watched paint events
        // would be swallowed and the widgets would not draw.
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> m_seen;
};

// Gives null while a screen of another type is current, so QTRY_VERIFY can poll it until the
// wanted screen appears.
template <typename Screen>
Screen *currentScreen(AppFixture &f)
{
    return qobject_cast<Screen *>(f.navigator().currentScreen());
}

}  // namespace

// QtTest runs each private slot as a test of its own and calls a slot ending in _data first to
// fill the rows for its namesake. The class has no fields, so accounts and routes do not carry
// over from one test to the next.
class TestAuthScreens : public QObject
{
    Q_OBJECT

private slots:
    void freshInstallEndsOnTheLoginScreenAlone()
    {
        AppFixture f;
        f.app->start();
        // The first frame shows the progress circle of the start-up check.
        auto *home = qobject_cast<HomeSeite *>(f.navigator().currentScreen());
        QVERIFY(home);
        QCOMPARE(home->choice(), HomeSeite::Choice::Progress);
        // Compares the whole list, not just the top route: "/" must be gone, not merely covered by
        // the login screen.
        QTRY_COMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/login")});
        auto *login = currentScreen<LoginSeite>(f);
        QVERIFY(login);
        // isVisibleTo() asks whether the button would show if the login screen did, so the answer
        // does not depend on the window being on display.
        QTRY_VERIFY(login->registerButton()->isVisibleTo(login));
        QVERIFY(login->accounts().isEmpty());
        QCOMPARE(f.app->window()->windowTitle(), QStringLiteral("Vestra Dienst"));
    }

    void aStartDrawsTheProgressCircleFirstAndBuildsOneSignInScreen_data()
    {
        QTest::addColumn<bool>("withAccount");
        QTest::newRow("new installation") << false;
        QTest::newRow("accounts exist") << true;
    }

    // Records what the first paint of the main window saw, then counts the sign-in screens at the
    // moment the route becomes "/login". Both probes have to be in place before start(), or the
    // events they look for could pass unseen.
    void aStartDrawsTheProgressCircleFirstAndBuildsOneSignInScreen()
    {
        QFETCH(bool, withAccount);
        // As the program starts: deferred start-up work waits for the window's first frame.
        FirstFrame::hold();
        AppFixture f;
        // The row is written by SQL instead of registerAccount(), so no sign-in goes with it. The
        // hash 'x' is enough because this test never enters a password.
        if (withAccount)
            f.database.exec(
                QStringLiteral("INSERT INTO app_user_table (email, password_hash, role, created_at) "
                               "VALUES ('kantorin@example.de', 'x', 'gemeinde_admin', 1)"));
        QWidget *window = f.app->window();
        // Both stay empty until a paint arrives. That makes the first paint the only one recorded
        // and lets the comparisons below fail if none came.
        std::optional<QStringList> routesAtFirstFrame;
        std::optional<bool> loadingAtFirstFrame;
        // Installed on qApp, the filter sees the events of all widgets, so it keeps only paints
        // whose top-level window is the main window.
        FunctionEventFilter firstPaint([&](QObject *watched, QEvent *event) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (event->type() == QEvent::Paint && widget && widget->window() == window && !routesAtFirstFrame) {
                routesAtFirstFrame = f.navigator().routeNames();
                loadingAtFirstFrame = f.auth().state().isLoading;
            }
        });
        qApp->installEventFilter(&firstPaint);
        // Stays at -1 if the route list is never reported as exactly "/login", which fails the
        // comparison with 1 below.
        int signInScreens = -1;
        // Counting inside the signal also catches a surplus screen that is still in the window's
        // tree but would be deleted soon after. A count taken at the end of the test could miss
        // it.
        connect(&f.navigator(), &Navigator::routesChanged, this, [&] {
            if (f.navigator().routeNames() == QStringList{QStringLiteral("/login")})
                signInScreens =
                    int(window->findChildren<LoginSeite *>().size() + window->findChildren<RegisterSeite *>().size());
        });

        f.app->start();
        QTRY_COMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/login")});
        qApp->removeEventFilter(&firstPaint);
        FirstFrame::release();
        // The first frame showed "/" with the progress circle, before the sign-in check had run.
        QCOMPARE(routesAtFirstFrame, std::optional<QStringList>(QStringList{QStringLiteral("/")}));
        QCOMPARE(loadingAtFirstFrame, std::optional<bool>(true));
        // Only the login screen of the route was built: "/" built no screen of its own to throw away.
        QCOMPARE(signInScreens, 1);
        QVERIFY(currentScreen<LoginSeite>(f));
    }

    void guardRedirectsProtectedRoutesOnly()
    {
        AppFixture f;
        f.app->start();
        QTRY_COMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/login")});

        f.navigator().pushNamed(QStringLiteral("/register"));
        // A fixed wait, because the check is that nothing happens: QTRY_COMPARE would pass at
        // once, before a late redirect could show.
        QTest::qWait(50);
        // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(f.navigator().routeNames(), (QStringList{QStringLiteral("/login"), QStringLiteral("/register")}));

        f.navigator().pushNamed(QStringLiteral("/home"));
        QCOMPARE(f.navigator().currentRouteName(), QStringLiteral("/home"));  // drawn once at most
        // The redirect clears the stack: "/login", "/register", "/home" shrinks to "/login" alone.
        QTRY_COMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/login")});

        // Still nobody is signed in, yet "/home" now stays. This ties the redirect above to the
        // guard.
        f.app->routeGuard().setEnabled(false);
        f.navigator().pushNamed(QStringLiteral("/home"));
        QTest::qWait(50);
        QCOMPARE(f.navigator().currentRouteName(), QStringLiteral("/home"));
    }

    void registrationCreatesTheAdministratorAndSignsIn()
    {
        AppFixture f;
        dismissSetupForFirstAccount(f);
        f.app->start();
        QTRY_VERIFY(currentScreen<LoginSeite>(f));
        currentScreen<LoginSeite>(f)->registerButton()->click();
        auto *reg = currentScreen<RegisterSeite>(f);
        QVERIFY(reg);

        // Submitting the empty form must mark all three fields at once, not stop at the first.
        reg->registerButton()->click();
        QCOMPARE(reg->nameField()->error(), QStringLiteral("Bitte Namen eingeben"));
        QCOMPARE(reg->emailField()->error(), QStringLiteral("Bitte E-Mail eingeben"));
        QCOMPARE(reg->passwordField()->error(), QStringLiteral("Bitte Passwort eingeben"));
        QVERIFY(reg->passwordField()->passwordHidden());

        typeText(reg->nameField()->lineEdit(), QStringLiteral("Jürgen Kantor"));
        QTest::keyClicks(reg->emailField()->lineEdit(), QStringLiteral("  Kantor@Example.DE "));
        // Nine characters with small letters and digits, so the capital is the only rule broken
        // and the message is certain.
        QTest::keyClicks(reg->passwordField()->lineEdit(), QStringLiteral("orgel2024"));
        reg->registerButton()->click();
        QCOMPARE(reg->passwordField()->error(), QStringLiteral("Mindestens ein Großbuchstabe"));
        QVERIFY(!f.auth().state().user);

        // setText() replaces the rejected password; typing would append to it.
        reg->passwordField()->lineEdit()->setText(kPassword);
        reg->registerButton()->click();
        QTRY_COMPARE(f.navigator().currentRouteName(), QStringLiteral("/home"));
        QVERIFY(f.auth().state().isAdmin());
        QCOMPARE(f.auth().state().user->email, QStringLiteral("kantor@example.de"));
        QCOMPARE(f.auth().state().user->displayName, std::optional<QString>(QStringLiteral("Jürgen Kantor")));
    }

    // The guard is switched off, so the move from "/register" to "/login" cannot be its work. The
    // app is not started either; pushing the route is enough.
    void registerScreenLeadsToLoginOnceAnAccountExists()
    {
        AppFixture f;
        AppFixture::await(f.auth().registerAccount(QStringLiteral("a@b.de"), kPassword, QStringLiteral("A")));
        f.auth().logout();
        f.app->routeGuard().setEnabled(false);
        f.navigator().pushNamed(QStringLiteral("/register"));
        QTRY_COMPARE(f.navigator().currentRouteName(), QStringLiteral("/login"));
    }

    void secondSelfRegistrationIsRefused()
    {
        AppFixture f;
        AppFixture::await(f.auth().registerAccount(QStringLiteral("a@b.de"), kPassword, QStringLiteral("A")));
        f.auth().logout();
        // registerAccount() yields an optional message, and a value means failure. Only its prefix
        // is compared, leaving the reason after it free to change.
        const auto failure =
            AppFixture::await(f.auth().registerAccount(QStringLiteral("c@d.de"), kPassword, QStringLiteral("C")));
        QVERIFY(failure);
        QVERIFY(failure->startsWith(QStringLiteral("Registrierung fehlgeschlagen: ")));
        QVERIFY(!f.auth().state().user);
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM app_user_table")), 1);
    }

    // The rows also fix the order of the checks. "AAAA" lacks a small letter and a digit as well,
    // yet the length is reported first. An empty message stands for an accepted password.
    void passwordRules_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("good") << "Orgel123" << "";
        QTest::newRow("empty") << "" << "Bitte Passwort eingeben";
        QTest::newRow("short but rich") << "Ab1" << "Mindestens 8 Zeichen";
        QTest::newRow("four characters") << "AAAA" << "Mindestens 8 Zeichen";
        QTest::newRow("no capital") << "orgel123" << "Mindestens ein Großbuchstabe";
        // Eight characters with small letters and digits, so length is no issue: the "Ä" does not
        // count as a capital.
        QTest::newRow("accented capital only") << "Ängel123" << "Mindestens ein Großbuchstabe";
        QTest::newRow("no small letter") << "ORGEL123" << "Mindestens ein Kleinbuchstabe";
        QTest::newRow("letters only") << "OrgelSpiel" << "Mindestens eine Ziffer";
    }

    void passwordRules()
    {
        QFETCH(QString, password);
        QFETCH(QString, message);
        // The text for an empty password is handed in by the caller, so the "empty" row gets back
        // exactly this argument.
        QCOMPARE(PasswordRules::check(password, QStringLiteral("Bitte Passwort eingeben")), message);
    }

    void loginListsAccountsAndRemembersTheAddress()
    {
        AppFixture f;
        AppFixture::await(f.auth().registerAccount(QStringLiteral("erste@example.de"), kPassword, QStringLiteral("Erste")));
        f.auth().logout();
        // Set before start() so the login screen finds it. The capitals differ from the stored
        // address, which lets the checks below tell the remembered text from the account's own.
        f.platform.preferences.setString(SessionService::kLastEmailKey, QStringLiteral("Erste@Example.de"));
        f.app->start();
        QTRY_VERIFY(currentScreen<LoginSeite>(f));
        auto *login = currentScreen<LoginSeite>(f);
        QTRY_COMPARE(login->emailField()->text(), QStringLiteral("Erste@Example.de"));
        QCOMPARE(login->focusProxy(), login->passwordField());  // the keyboard goes to the password
        QTRY_COMPARE(login->accounts().size(), 1);
        QVERIFY(!login->registerButton()->isVisibleTo(login));
        const auto cards = login->findChildren<AccountCard *>();
        QCOMPARE(cards.size(), 1);
        // Emptied first, so the address compared below can only come from the click on the card.
        login->emailField()->setText(QString());
        QTest::mouseClick(cards.first(), Qt::LeftButton);
        QCOMPARE(login->emailField()->text(), QStringLiteral("erste@example.de"));
    }

    void loginFailureThenSuccess()
    {
        AppFixture f;
        dismissSetupForFirstAccount(f);
        AppFixture::await(f.auth().registerAccount(QStringLiteral("anna@example.de"), kPassword, QStringLiteral("Anna")));
        f.auth().logout();
        f.app->start();
        QTRY_VERIFY(currentScreen<LoginSeite>(f));
        auto *login = currentScreen<LoginSeite>(f);

        login->loginButton()->click();
        QCOMPARE(login->emailField()->error(), QStringLiteral("Bitte E-Mail eingeben"));
        QCOMPARE(login->passwordField()->error(), QStringLiteral("Bitte Passwort eingeben"));

        QTest::keyClicks(login->emailField()->lineEdit(), QStringLiteral(" Anna@Example.de"));
        // This password would pass the registration rules, so the refusal comes from the mismatch
        // with the account and not from a rule.
        QTest::keyClicks(login->passwordField()->lineEdit(), QStringLiteral("falsch123A"));
        // Return in the password field has to submit the form just as the button does.
        QTest::keyClick(login->passwordField()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(!login->isBusy());
        QTRY_COMPARE(login->errorLabel()->text(), QStringLiteral("Ungültige E-Mail oder Passwort"));
        QVERIFY(login->errorLabel()->isVisibleTo(login));
        QVERIFY(login->loginButton()->isEnabled());
        QCOMPARE(f.navigator().currentRouteName(), QStringLiteral("/login"));
        QCOMPARE(login->emailField()->text(), QStringLiteral(" Anna@Example.de"));  // fields keep their contents

        login->passwordField()->lineEdit()->setText(kPassword);
        login->loginButton()->click();
        QTRY_COMPARE(f.navigator().currentRouteName(), QStringLiteral("/home"));
        // The message of the failed attempt must not outlive the successful one.
        QVERIFY(!f.auth().state().error);
        // Remembered as typed, without the blank, with its capitals.
        QCOMPARE(f.platform.preferences.string(SessionService::kLastEmailKey),
                 std::optional<QString>(QStringLiteral("Anna@Example.de")));
    }

    void brokenStoredHashIsReported()
    {
        AppFixture f;
        AppFixture::await(f.auth().registerAccount(QStringLiteral("anna@example.de"), kPassword, QStringLiteral("Anna")));
        f.auth().logout();
        // Done after registration, so the account exists and only its hash is unreadable. The
        // right password is entered below, and the expected prefix differs from the text for wrong
        // credentials.
        f.database.exec(QStringLiteral("UPDATE app_user_table SET password_hash = 'AAAA:zwanzig:BBBB'"));
        f.app->start();
        QTRY_VERIFY(currentScreen<LoginSeite>(f));
        auto *login = currentScreen<LoginSeite>(f);
        login->emailField()->setText(QStringLiteral("anna@example.de"));
        login->passwordField()->setText(kPassword);
        login->loginButton()->click();
        QTRY_VERIFY(login->errorLabel()->text().startsWith(QStringLiteral("Login fehlgeschlagen: ")));
        QVERIFY(!f.auth().state().user);
    }

    void homeChoice_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("error");
        // The enum travels as int, a type QtTest can store and print without further registration.
        QTest::addColumn<int>("choice");
        QTest::newRow("loading") << false << true << QString() << int(HomeSeite::Choice::Progress);
        // The register view hangs on this exact wording: the next row also carries an error
        // without a user, but leads to the login view.
        QTest::newRow("no accounts") << false << false << "Keine Benutzer vorhanden" << int(HomeSeite::Choice::Register);
        QTest::newRow("other error") << false << false << "Login fehlgeschlagen: x" << int(HomeSeite::Choice::Login);
        QTest::newRow("signed out") << false << false << QString() << int(HomeSeite::Choice::Login);
        QTest::newRow("signed in") << true << false << QString() << int(HomeSeite::Choice::Main);
    }

    void homeChoice()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, loading);
        QFETCH(QString, error);
        QFETCH(int, choice);
        AuthState state;
        if (signedIn)
            state.user = AppUser{};
        state.isLoading = loading;
        // An empty text in the row means no error, so the optional stays unset instead of holding
        // an empty string.
        if (!error.isEmpty())
            state.error = error;
        QCOMPARE(int(HomeSeite::buildHome(state)), choice);
    }

    void helpDialogOfTheLoginScreen()
    {
        AppFixture f;
        f.app->start();
        QTRY_VERIFY(currentScreen<LoginSeite>(f));
        QString title;
        QString seen;
        // Set up before the click, since the title is compared straight after click() returns: by
        // then the dialog must have opened, been read and been closed. The line break after each
        // label keeps a match from running across two labels.
        whenDialogShows([&](QDialog *d) {
            title = d->windowTitle();
            for (QLabel *l : d->findChildren<QLabel *>())
                seen += l->text() + QLatin1Char('\n');
            buttonWithText(d, QStringLiteral("Schließen"))->click();
        });
        QToolButton *help = nullptr;
        for (QToolButton *b : currentScreen<LoginSeite>(f)->findChildren<QToolButton *>()) {
            if (b->accessibleName() == QStringLiteral("Hilfe"))
                help = b;
        }
        // Stops the test here if no button carries the accessible name; the lines below would
        // otherwise use a null pointer.
        QVERIFY(help);
        QCOMPARE(help->toolTip(), QStringLiteral("Hilfe"));
        help->click();
        QCOMPARE(title, QStringLiteral("Hilfe – Gemeinde"));
        QVERIFY(seen.contains(QStringLiteral("Die App läuft lokal auf Ihrem Gerät. Alle Daten bleiben auf Ihrem Rechner.")));
        QVERIFY(seen.contains(QStringLiteral("Geben Sie Ihre E-Mail und Ihr Passwort ein, um sich anzumelden.")));
    }
};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAuthScreens)
#include "tst_auth_screens.moc"
