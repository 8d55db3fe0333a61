/*
 * Tests AuthNotifier against a real repository, DAO and test database, which init() builds anew
 * for each run of a test. Most tests seed accounts through the repository, let startNotifier()
 * finish the start-up check, and then call the notifier and compare its answer, its state and the
 * stored rows. Login and self-registration answer through a future and need a running event loop,
 * which loginNow() and registerNow() provide; the administrator's operations answer directly or
 * throw. Some tests damage the table after the start, so that the failure hits the operation under
 * test.
 */
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <stdexcept>

#include "database/daos/app_user_dao.h"
#include "providers/auth_notifier.h"
#include "repositories/auth_repository.h"
#include "support/test_database.h"

namespace {

const QString kAdminEmail = QStringLiteral("kantor@example.de");
const QString kUserEmail = QStringLiteral("organistin@example.de");
const QString kPassword = QStringLiteral("Kantorei2024");
// Compared word for word: alone as the text of the thrown exception, and behind "Fehler: " as the
// answer of registerUser().
const QString kAdminOnly = QStringLiteral("Nur ein Administrator darf Benutzer verwalten.");
const QString kAlreadyRegistered =
    QStringLiteral("Es besteht bereits ein Konto. Weitere Benutzer legt ein Administrator an.");

// Turns an answer into a plain string for QCOMPARE. An answer without a message, which means
// success, becomes a placeholder, so a failed comparison shows that no message came.
QString shown(const std::optional<QString> &message)
{
    return message.value_or(QStringLiteral("<keine Meldung>"));
}

}  // namespace

class TestAuthNotifier : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void build_startsLoadingAndChecksOnTheNextTurn_data();
    void build_startsLoadingAndChecksOnTheNextTurn();
    void login_failedThenSuccessfulLeavesNoError();
    void login_blockedAccountIsRefusedUntilUnblocked();
    void login_failureBecomesTheMessage_data();
    void login_failureBecomesTheMessage();
    void register_firstAccountIsSignedInAsAdministrator();
    void register_refusedOnceAnAccountExists_data();
    void register_refusedOnceAnAccountExists();
    void register_databaseFailureBecomesTheMessage();
    void registerUser_keepsTheAdministratorSignedIn();
    void registerUser_answers_data();
    void registerUser_answers();
    void adminOperations_refusedUnlessAdministrator_data();
    void adminOperations_refusedUnlessAdministrator();
    void adminOperations_forwardForAdministrator();
    void logout_signsOutWithoutError();
    void stateChanged_onlyOnRealChanges();

private:
    void startNotifier();
    std::optional<QString> loginNow(const QString &email, const QString &password);
    std::optional<QString> registerNow(const QString &email, const QString &password, const QString &name);
    AppUser seed(const QString &email, const QString &role);

    // Each object is built on those declared above it. Members are destroyed in reverse order, so
    // this order also holds if cleanup() does not run.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<AppUserDao> m_dao;
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<AuthRepository> m_repo;
    std::unique_ptr<AuthNotifier> m_auth;
};

// Qt Test calls this before each test function and again before each data row, so no account or
// sign-in carries over from one row to the next.
void TestAuthNotifier::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_dao = std::make_unique<AppUserDao>(m_db->db());
    m_context = std::make_unique<QObject>();
    m_repo = std::make_unique<AuthRepository>(*m_dao, m_context.get());
    // The notifier gets a function instead of the repository itself; it reads m_repo at the moment
    // of the call, so m_repo has to be set whenever the notifier may ask for it.
    m_auth = std::make_unique<AuthNotifier>([this]() -> IAuthRepository & { return *m_repo; });
}

void TestAuthNotifier::cleanup()
{
    // Users go before what they use: the notifier before the repository, the repository before its
    // context and DAO, the database last.
    m_auth.reset();
    m_repo.reset();
    m_context.reset();
    m_dao.reset();
    m_db.reset();
}

// Runs the start-up check to its end. Tests that are not about the check itself call this first,
// since the state is still loading until then.
void TestAuthNotifier::startNotifier()
{
    m_auth->build();
    // qWaitFor() runs the event loop, without which the check would never finish. qFatal() ends
    // the whole program, whereas a QVERIFY would only leave this helper and let the test go on.
    if (!QTest::qWaitFor([this] { return !m_auth->state().isLoading; }, 5000))
        qFatal("start-up check did not finish");
}

// Logs in and waits for the answer: no value means success, otherwise it is the message for the
// user. Tests therefore write QVERIFY(!loginNow(...)) where the login has to succeed.
std::optional<QString> TestAuthNotifier::loginNow(const QString &email, const QString &password)
{
    QFuture<std::optional<QString>> future = m_auth->login(email, password);
    // result() would block this thread, and with it the event loop, if the future were not
    // finished; so the wait comes first.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000))
        qFatal("login did not finish");
    return future.result();
}

// Self-registration, with the same answer as loginNow(): no value means the account was created.
// There is no parameter for a role, because the notifier chooses it.
std::optional<QString> TestAuthNotifier::registerNow(const QString &email, const QString &password, const QString &name)
{
    QFuture<std::optional<QString>> future = m_auth->registerAccount(email, password, name);
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000))
        qFatal("registration did not finish");
    return future.result();
}

// Creates an account past the notifier, so nobody is signed in and no administrator is needed. The
// result is dereferenced unchecked, so the registration has to succeed. Called before
// startNotifier(), it makes the start-up check end in signedOut() instead of noAccounts().
AppUser TestAuthNotifier::seed(const QString &email, const QString &role)
{
    return *m_repo->registerAccount(QStringLiteral("Konto"), email, kPassword, role);
}

void TestAuthNotifier::build_startsLoadingAndChecksOnTheNextTurn_data()
{
    // The column holds nothing, the word "seed" for one account, or an SQL statement to run.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("expectNoAccounts");
    QTest::newRow("empty table") << QString() << true;
    QTest::newRow("accounts present") << QStringLiteral("seed") << false;
    // An unreadable table must not pass for an empty one: the expected state is signed out,
    // without the hint that there are no users.
    QTest::newRow("table unreadable") << QStringLiteral("DROP TABLE app_user_table") << false;
}

void TestAuthNotifier::build_startsLoadingAndChecksOnTheNextTurn()
{
    QFETCH(QString, setup);
    QFETCH(bool, expectNoAccounts);
    if (setup == QStringLiteral("seed"))
        seed(kAdminEmail, AppUser::kRoleAdmin);
    else if (!setup.isEmpty())
        m_db->exec(setup);

    // The spy is attached before build(), so a signal sent during the call itself would be counted
    // too.
    QSignalSpy changes(m_auth.get(), &AuthNotifier::stateChanged);
    m_auth->build();
    // No event loop has run since build(), so the state still has to be the initial one; the check
    // reaches the table only on a later turn.
    QCOMPARE(m_auth->state(), AuthState::initial());
    QVERIFY(!m_auth->state().isAdmin());

    const AuthState expected = expectNoAccounts ? AuthState::noAccounts() : AuthState::signedOut();
    QTRY_COMPARE(m_auth->state(), expected);
    // One signal in total: build() announces nothing for the initial state, and the check reports
    // its result once.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).value<AuthState>(), expected);
    if (expectNoAccounts)
        QVERIFY(m_auth->state().error->contains(QStringLiteral("Keine Benutzer")));
}

void TestAuthNotifier::login_failedThenSuccessfulLeavesNoError()
{
    // The returned account is kept because its id is compared with the signed-in user at the end.
    const AppUser user = seed(kUserEmail, AppUser::kRoleUser);
    startNotifier();

    QCOMPARE(shown(loginNow(kUserEmail, QStringLiteral("falsch"))), QStringLiteral("Ungültige E-Mail oder Passwort"));
    // The message reaches callers in two ways, as the result of the future and as the error in the
    // state; both have to agree.
    QCOMPARE(m_auth->state().error, std::optional<QString>(QStringLiteral("Ungültige E-Mail oder Passwort")));
    QVERIFY(!m_auth->state().isLoading);
    QVERIFY(!m_auth->state().user);
    // An unknown address gets the same answer as a wrong password, so the message does not tell
    // whether an account exists.
    QCOMPARE(shown(loginNow(QStringLiteral("niemand@example.de"), kPassword)),
             QStringLiteral("Ungültige E-Mail oder Passwort"));

    // While the key is derived the state is loading, and the old error is already gone.
    QFuture<std::optional<QString>> future = m_auth->login(QStringLiteral(" OrganistIN@Example.DE"), kPassword);
    // These two checks run before the event loop gets a turn, so login() itself has to set the
    // loading state and clear the old error before it returns.
    QVERIFY(m_auth->state().isLoading);
    QVERIFY(!m_auth->state().error);
    QTRY_VERIFY(future.isFinished());
    QVERIFY(!future.result());
    QVERIFY(!m_auth->state().isLoading);
    QVERIFY(!m_auth->state().error);
    QVERIFY(m_auth->state().user);
    // The address was given with a leading blank and in mixed case, yet it has to find the seeded
    // account.
    QCOMPARE(m_auth->state().user->userId, user.userId);
    QVERIFY(!m_auth->state().isAdmin());
}

void TestAuthNotifier::login_blockedAccountIsRefusedUntilUnblocked()
{
    seed(kAdminEmail, AppUser::kRoleAdmin);
    const AppUser user = seed(kUserEmail, AppUser::kRoleUser);
    startNotifier();
    // Blocking an account is reserved for administrators, so one has to be signed in before
    // setUserActive().
    QVERIFY(!loginNow(kAdminEmail, kPassword));
    m_auth->setUserActive(*user.userId, false);
    m_auth->logout();

    // The password is right, but a blocked account gets the same message as a wrong one.
    QCOMPARE(shown(loginNow(kUserEmail, kPassword)), QStringLiteral("Ungültige E-Mail oder Passwort"));
    QVERIFY(!loginNow(kAdminEmail, kPassword));
    m_auth->setUserActive(*user.userId, true);
    // This login happens while the administrator is still signed in; it has to replace that user
    // without a logout in between.
    QVERIFY(!loginNow(kUserEmail, kPassword));
    QCOMPARE(m_auth->state().user->userId, user.userId);
}

void TestAuthNotifier::login_failureBecomesTheMessage_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("expected");
    // A stored hash has three parts separated by colons, and each of the first two rows spoils a
    // single part. Here the iteration count in the middle is a word, which the message has to
    // quote.
    QTest::newRow("bad iteration part")
        << QStringLiteral("UPDATE app_user_table SET password_hash = 'AAAA:zwanzig:AAAA'")
        << QStringLiteral("Login fehlgeschlagen: Ungültige Iterationszahl im gespeicherten Passwort-Hash: \"zwanzig\"");
    // The count is a number here, but the salt "AAA" has three characters where padded Base64
    // needs a multiple of four.
    QTest::newRow("salt not Base64")
        << QStringLiteral("UPDATE app_user_table SET password_hash = 'AAA:20000:AAAA'")
        << QStringLiteral("Login fehlgeschlagen: Ungültiger Salt im Passwort-Hash: kein gültiges Base64");
    QTest::newRow("table missing") << QStringLiteral("DROP TABLE app_user_table")
                                   << QStringLiteral("Login fehlgeschlagen: no such table: app_user_table");
}

void TestAuthNotifier::login_failureBecomesTheMessage()
{
    QFETCH(QString, breakage);
    QFETCH(QString, expected);
    seed(kUserEmail, AppUser::kRoleUser);
    startNotifier();
    // The damage comes after the start-up check, so the login is the first to meet it. The UPDATE
    // rows need the account seeded above, or they would change nothing.
    m_db->exec(breakage);

    QCOMPARE(shown(loginNow(kUserEmail, kPassword)), expected);
    // A technical failure ends like a refused login: message in the state, loading over, nobody
    // signed in. A state stuck in loading would show up here.
    QCOMPARE(m_auth->state().error, std::optional<QString>(expected));
    QVERIFY(!m_auth->state().isLoading);
    QVERIFY(!m_auth->state().user);
}

// On an empty table self-registration creates the administrator and signs them in at once, without
// a separate login.
void TestAuthNotifier::register_firstAccountIsSignedInAsAdministrator()
{
    startNotifier();
    QCOMPARE(m_auth->state(), AuthState::noAccounts());

    // Blanks around the address and its capitals have to be gone afterwards: the check below
    // expects kAdminEmail exactly.
    QVERIFY(!registerNow(QStringLiteral(" Kantor@Example.DE "), kPassword, QStringLiteral("Kantor")));
    // A reference is enough here, because nothing changes the state until the test ends.
    const AuthState &state = m_auth->state();
    QVERIFY(state.user);
    QCOMPARE(state.user->email, kAdminEmail);
    QCOMPARE(state.user->role, AppUser::kRoleAdmin);
    QVERIFY(state.isAdmin());
    QVERIFY(!state.isLoading);
    QVERIFY(!state.error);
    QCOMPARE(m_dao->count(), 1);
}

void TestAuthNotifier::register_refusedOnceAnAccountExists_data()
{
    QTest::addColumn<QString>("email");
    // Both rows expect the same answer: once an account exists, it makes no difference whether the
    // address is new or taken.
    QTest::newRow("new address") << QStringLiteral("eindringling@example.de");
    QTest::newRow("taken address") << QStringLiteral("Kantor@example.de");
}

void TestAuthNotifier::register_refusedOnceAnAccountExists()
{
    QFETCH(QString, email);
    startNotifier();
    QVERIFY(!registerNow(kAdminEmail, kPassword, QStringLiteral("Kantor")));
    // Registering has signed the first account in, so the signed-out case needs a logout first.
    m_auth->logout();

    // Self-registration cannot add a second administrator, neither signed out nor signed in.
    const QString expected = QStringLiteral("Registrierung fehlgeschlagen: ") + kAlreadyRegistered;
    QCOMPARE(shown(registerNow(email, kPassword, QStringLiteral("Zweiter"))), expected);
    QCOMPARE(m_auth->state().error, std::optional<QString>(expected));
    QVERIFY(!m_auth->state().user);
    QVERIFY(!m_auth->state().isLoading);
    // The message alone would not prove the refusal; the count shows that no row was written.
    QCOMPARE(m_dao->count(), 1);

    // Second round, now with the administrator signed in. The refusal must neither add an account
    // nor end the session.
    QVERIFY(!loginNow(kAdminEmail, kPassword));
    QCOMPARE(shown(registerNow(email, kPassword, QStringLiteral("Zweiter"))), expected);
    QCOMPARE(m_auth->state().user->email, kAdminEmail);  // still the administrator
    QCOMPARE(m_dao->count(), 1);
}

void TestAuthNotifier::register_databaseFailureBecomesTheMessage()
{
    startNotifier();
    // Dropped after the start-up check, which still found an empty table; the registration is what
    // fails.
    m_db->exec(QStringLiteral("DROP TABLE app_user_table"));
    const std::optional<QString> result = registerNow(kAdminEmail, kPassword, QStringLiteral("Kantor"));
    QVERIFY(shown(result).startsWith(QStringLiteral("Registrierung fehlgeschlagen: ")));
    // Only the prefix and the table name are checked, so the test does not depend on which
    // statement fails first.
    QVERIFY(shown(result).contains(QStringLiteral("app_user_table")));
    QCOMPARE(m_auth->state().error, result);
    QVERIFY(!m_auth->state().user);
    QVERIFY(!m_auth->state().isLoading);
}

void TestAuthNotifier::registerUser_keepsTheAdministratorSignedIn()
{
    seed(kAdminEmail, AppUser::kRoleAdmin);
    startNotifier();
    QVERIFY(!loginNow(kAdminEmail, kPassword));
    // Taken after the login, as the state that creating other accounts must leave alone. The spy
    // below starts at the same point and so does not count the signals of the login.
    const AuthState signedIn = m_auth->state();
    QSignalSpy changes(m_auth.get(), &AuthNotifier::stateChanged);

    // Unlike registerAccount(), this returns its answer directly rather than through a future, so
    // nothing has to be waited for.
    QCOMPARE(
        m_auth->registerUser(QStringLiteral("Chor@Example.de"), kPassword, QStringLiteral("Chor"), AppUser::kRoleUser),
        std::optional<QString>());
    // An administrator may create further administrators; only self-registration is closed once an
    // account exists.
    QCOMPARE(m_auth->registerUser(QStringLiteral("vertretung@example.de"), kPassword, QString(), AppUser::kRoleAdmin),
             std::optional<QString>());
    QCOMPARE(m_auth->state(), signedIn);
    QCOMPARE(changes.size(), 0);

    const std::optional<AppUser> chor = m_dao->getByEmail(QStringLiteral("chor@example.de"));
    QVERIFY(chor);
    QCOMPARE(chor->role, AppUser::kRoleUser);
    QCOMPARE(chor->displayName, std::optional<QString>(QStringLiteral("Chor")));
    // An empty name means "no name": lists then show the address.
    const std::optional<AppUser> vertretung = m_dao->getByEmail(QStringLiteral("vertretung@example.de"));
    QVERIFY(vertretung);
    QVERIFY(vertretung->isAdmin());
    QVERIFY(!vertretung->displayName);
}

void TestAuthNotifier::registerUser_answers_data()
{
    QTest::addColumn<QString>("signedInAs");  // empty: nobody
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("expected");
    // registerUser() does not throw for a missing right as the other administrator operations do;
    // it returns the same text behind "Fehler: ".
    const QString refused = QStringLiteral("Fehler: ") + kAdminOnly;
    // The address differs from the seeded kUserEmail only in its capitals and still counts as
    // taken.
    QTest::newRow("taken, other case") << kAdminEmail << QStringLiteral("ORGANISTIN@example.de") << AppUser::kRoleUser
                                       << QStringLiteral("E-Mail bereits vergeben");
    // The caller has the right and the address is free, so the refusal can come only from the
    // role.
    QTest::newRow("unknown role") << kAdminEmail << QStringLiteral("neu@example.de") << QStringLiteral("superuser")
                                  << QStringLiteral("Fehler: Unbekannte Rolle \"superuser\"");
    // A normal account tries to create an administrator, which would be a way to gain rights it
    // does not have.
    QTest::newRow("normal account") << kUserEmail << QStringLiteral("neu@example.de") << AppUser::kRoleAdmin << refused;
    QTest::newRow("nobody") << QString() << QStringLiteral("neu@example.de") << AppUser::kRoleUser << refused;
}

void TestAuthNotifier::registerUser_answers()
{
    QFETCH(QString, signedInAs);
    QFETCH(QString, email);
    QFETCH(QString, role);
    QFETCH(QString, expected);
    seed(kAdminEmail, AppUser::kRoleAdmin);
    // Both accounts exist in every row, so the count at the end is 2 whoever is signed in.
    seed(kUserEmail, AppUser::kRoleUser);
    startNotifier();
    if (!signedInAs.isEmpty())
        QVERIFY(!loginNow(signedInAs, kPassword));
    // Compared again after the call: the refusal is only returned and does not enter the state as
    // an error, unlike a failed login.
    const AuthState before = m_auth->state();

    QCOMPARE(shown(m_auth->registerUser(email, kPassword, QStringLiteral("Neu"), role)), expected);
    QCOMPARE(m_auth->state(), before);
    QCOMPARE(m_dao->count(), 2);
}

void TestAuthNotifier::adminOperations_refusedUnlessAdministrator_data()
{
    QTest::addColumn<QString>("signedInAs");
    QTest::addColumn<QString>("operation");
    // Two callers times four operations give eight rows, named like "nobody, deleteUser". The
    // empty string stands for nobody signed in.
    for (const QString &who : {QString(), kUserEmail}) {
        const char *whoName = who.isEmpty() ? "nobody" : "normal account";
        for (const char *op : {"resetPassword", "setUserActive", "deleteUser", "getAllUsersFull"})
            QTest::addRow("%s, %s", whoName, op) << who << QString::fromLatin1(op);
    }
}

void TestAuthNotifier::adminOperations_refusedUnlessAdministrator()
{
    QFETCH(QString, signedInAs);
    QFETCH(QString, operation);
    seed(kAdminEmail, AppUser::kRoleAdmin);
    // The target is a third account, so a signed-in normal user acts on someone else's account and
    // not on their own.
    const AppUser target = seed(QStringLiteral("ziel@example.de"), AppUser::kRoleUser);
    seed(kUserEmail, AppUser::kRoleUser);
    startNotifier();
    if (!signedInAs.isEmpty())
        QVERIFY(!loginNow(signedInAs, kPassword));
    const qint64 id = *target.userId;

    // These operations report a refusal by throwing, so the test goes on in the catch block. The
    // last branch takes every name not listed before it; a new operation in the data needs its own
    // branch.
    try {
        if (operation == QStringLiteral("resetPassword"))
            m_auth->resetPassword(id, QStringLiteral("Uebernommen1"));
        else if (operation == QStringLiteral("setUserActive"))
            m_auth->setUserActive(id, false);
        else if (operation == QStringLiteral("deleteUser"))
            m_auth->deleteUser(id);
        else
            m_auth->getAllUsersFull();
        // Reached only when the call came back without an exception, which is the failure this
        // test looks for.
        QFAIL("the operation was not refused");
    } catch (const std::runtime_error &e) {
        // The text is compared too, because a database failure may also arrive as a runtime_error
        // and must not pass for a refusal.
        QCOMPARE(QString::fromUtf8(e.what()), kAdminOnly);
    }
    // The target account is untouched.
    QCOMPARE(m_dao->getById(id), target);
}

void TestAuthNotifier::adminOperations_forwardForAdministrator()
{
    seed(kAdminEmail, AppUser::kRoleAdmin);
    const AppUser target = seed(kUserEmail, AppUser::kRoleUser);
    startNotifier();
    QVERIFY(!loginNow(kAdminEmail, kPassword));
    const qint64 id = *target.userId;

    const QList<AppUser> all = m_auth->getAllUsersFull();
    // The list is expected in the order of seeding: the administrator first, then the target, with
    // their password hashes filled in.
    QCOMPARE(all.size(), 2);
    QVERIFY(!all.at(0).passwordHash.isEmpty());
    QCOMPARE(all.at(1), target);

    m_auth->setUserActive(id, false);
    QCOMPARE(m_dao->getById(id)->isActive, 0);
    m_auth->resetPassword(id, QStringLiteral("Uebernommen1"));
    // A new password must not unblock the account: it was blocked two lines earlier and has to
    // stay so.
    QCOMPARE(m_dao->getById(id)->isActive, 0);
    QVERIFY(m_dao->getById(id)->passwordHash != target.passwordHash);
    m_auth->deleteUser(id);
    // After the deletion the DAO finds no row; the administrator who did it stays signed in.
    QVERIFY(!m_dao->getById(id));
    QVERIFY(m_auth->state().isAdmin());

    // Failures of the store reach the administration screen.
    m_db->exec(QStringLiteral("DROP TABLE app_user_table"));
    // The administrator is still signed in, so the right is there and the exception comes from the
    // missing table. These calls let it through, while registerUser() below turns it into a
    // message.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_auth->getAllUsersFull());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_auth->setUserActive(id, true));
    QCOMPARE(shown(m_auth->registerUser(QStringLiteral("neu@example.de"), kPassword, QString(), AppUser::kRoleUser)),
             QStringLiteral("Fehler: no such table: app_user_table"));
}

void TestAuthNotifier::logout_signsOutWithoutError()
{
    seed(kAdminEmail, AppUser::kRoleAdmin);
    startNotifier();
    // The failed attempt puts an error into the state; neither the login after it nor the logout
    // may leave that error behind.
    QCOMPARE(shown(loginNow(kAdminEmail, QStringLiteral("falsch"))), QStringLiteral("Ungültige E-Mail oder Passwort"));
    QVERIFY(!loginNow(kAdminEmail, kPassword));
    QVERIFY(m_auth->state().isAdmin());

    m_auth->logout();
    // Compared as a whole state, so a leftover user or error would be noticed as well.
    QCOMPARE(m_auth->state(), AuthState::signedOut());
    QVERIFY(!m_auth->state().isAdmin());
    // Signed out means no administrator rights either.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_auth->getAllUsersFull());
}

void TestAuthNotifier::stateChanged_onlyOnRealChanges()
{
    seed(kAdminEmail, AppUser::kRoleAdmin);
    startNotifier();
    // Attached after the start-up check, whose own signal would otherwise shift the counts below.
    QSignalSpy changes(m_auth.get(), &AuthNotifier::stateChanged);

    m_auth->logout();  // already signed out
    QCOMPARE(changes.size(), 0);

    QVERIFY(!loginNow(kAdminEmail, kPassword));
    // signed out -> loading -> signed in
    QCOMPARE(changes.size(), 2);
    // The signal carries the state as its argument, so the state in between can still be examined
    // after the login has finished.
    QVERIFY(changes.at(0).at(0).value<AuthState>().isLoading);
    QCOMPARE(changes.at(1).at(0).value<AuthState>(), m_auth->state());

    m_auth->logout();
    // The logout adds exactly one signal to the two of the login, straight from signed in to
    // signed out, without a loading state.
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes.at(2).at(0).value<AuthState>(), AuthState::signedOut());
}

// Runs the tests with a QCoreApplication: there is an event loop for the futures and waits, but no
// display is needed.
QTEST_GUILESS_MAIN(TestAuthNotifier)
#include "tst_auth_notifier.moc"
