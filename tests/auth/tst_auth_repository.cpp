/*
 * Tests registration, sign-in and account administration against a database that is set up anew
 * for each test. Database, DAO, context object and repository are stacked on one another, and
 * cleanup() takes them down in reverse. The tests act mostly through the repository and then read
 * the row back through the DAO or plain SQL, so an answer is checked against what was really
 * stored. Sign-in answers through a QFuture and needs the event loop while waiting; the other
 * calls answer or throw directly. Raw SQL brings about states such as an odd is_active value,
 * refused writes or a missing table.
 */
#include <QtTest>
#include <memory>
#include <stdexcept>
#include "database/sql/sql_error.h"

#include "database/daos/app_user_dao.h"
#include "repositories/auth_repository.h"
#include "services/auth/auth_service.h"
#include "support/test_database.h"

namespace {

// Global because a Qt message handler is a plain function and cannot carry state of its own. It
// outlives a single test, so whoever installs captureLog has to clear it first.
QStringList g_log;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message);
}

// The capital K matters: the wrong-password test types the same word with a small k.
const QString kPassword = QStringLiteral("Kantorei2024");
// The role for which isAdmin() has to answer true, and the one registerFirstAdmin() must assign by
// itself.
const QString kAdmin = QStringLiteral("gemeinde_admin");
const QString kUser = QStringLiteral("gemeinde_user");

}  // namespace

// QtTest runs the private slots as tests and pairs each one with the slot of the same name plus
// "_data", if there is one. Renaming a test therefore means renaming its data slot too.
class TestAuthRepository : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, so rows of one table never
    // see each other's accounts.
    void init();
    void cleanup();

    void register_normalisesEmailAndStoresTheAccount();
    void register_takenEmailAnswersNone_data();
    void register_takenEmailAnswersNone();
    void register_twoAccountsWithOnePasswordGetDifferentHashes();
    void registerFirstAdmin_onlyWhileNoAccountExists();
    void login_findsAccountWhateverTheCase_data();
    void login_findsAccountWhateverTheCase();
    void login_answersNoneForWrongPasswordUnknownOrBlocked();
    void login_writesLastLoginAndReturnsTheRecordAsRead();
    void login_goesOnWhenTheStoreRefusesWrites_data();
    void login_goesOnWhenTheStoreRefusesWrites();
    void login_carriesFailuresInTheFuture_data();
    void login_carriesFailuresInTheFuture();
    void resetPassword_keepsBlockedAccountBlocked();
    void deleteUser_removesOnlyThatAccount();
    void hasUsersAndGetAllUsers();
    void dao_rowRoundTripAndUniqueEmail();
    void dao_inTransactionRollsBackWhenWorkThrows();
    void dao_failuresReachTheCaller();

private:
    std::optional<AppUser> loginNow(const QString &email, const QString &password);
    AppUser registered(const QString &email, const QString &role = kUser);
    qint64 activeFlag(qint64 id);

    // Each member relies on the ones above it. Keep this order: members are destroyed from the
    // bottom up, which matches cleanup().
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<AppUserDao> m_dao;
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<AuthRepository> m_repo;
};

void TestAuthRepository::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_dao = std::make_unique<AppUserDao>(m_db->db());
    m_context = std::make_unique<QObject>();
    // The repository gets the DAO by reference and the context as a raw pointer, so both must
    // exist before it and stay alive until it is gone.
    m_repo = std::make_unique<AuthRepository>(*m_dao, m_context.get());
}

void TestAuthRepository::cleanup()
{
    // Reverse order of init(): the repository goes first because it refers to the DAO and the
    // context, and the database goes last because the DAO was built on it.
    m_repo.reset();
    m_context.reset();
    m_dao.reset();
    m_db.reset();
}

// Signs in and waits up to 10 seconds for the answer. qWaitFor keeps processing events; calling
// result() at once would block this thread and with it anything that has to run here. A failure
// held in the future is thrown again by result().
std::optional<AppUser> TestAuthRepository::loginNow(const QString &email, const QString &password)
{
    QFuture<std::optional<AppUser>> future = m_repo->login(email, password);
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000))
        qFatal("login did not finish");
    return future.result();
}

// Creates an account with a fixed name and kPassword, for tests that need one to exist. The
// address must still be free: a refusal ends the whole run through qFatal, because QVERIFY returns
// without a value and cannot be used in a function that has to return one.
AppUser TestAuthRepository::registered(const QString &email, const QString &role)
{
    const std::optional<AppUser> user = m_repo->registerAccount(QStringLiteral("Kantor"), email, kPassword, role);
    if (!user)
        qFatal("registration refused");
    return *user;
}

// Reads the stored number with plain SQL, so the check does not depend on how the DAO maps the
// column.
qint64 TestAuthRepository::activeFlag(qint64 id)
{
    return m_db->scalar(QStringLiteral("SELECT is_active FROM app_user_table WHERE user_id = %1").arg(id));
}

void TestAuthRepository::register_normalisesEmailAndStoresTheAccount()
{
    // The clock is read on both sides of the call, so createdAt can be checked as a range in
    // milliseconds without knowing the exact value.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const std::optional<AppUser> user = m_repo->registerAccount(
        QStringLiteral("Anna Orgel"), QStringLiteral("  Anna.Orgel@Example.DE \t"), kPassword, kUser);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(user);
    QVERIFY(user->userId);
    // Outer blanks and the tab are cut off and capitals lowered, while the display name below
    // keeps its capitals.
    QCOMPARE(user->email, QStringLiteral("anna.orgel@example.de"));
    QCOMPARE(user->displayName, std::optional<QString>(QStringLiteral("Anna Orgel")));
    QCOMPARE(user->role, kUser);
    QCOMPARE(user->isActive, 1);
    QVERIFY(user->createdAt >= before && user->createdAt <= after);
    QVERIFY(!user->lastLogin);
    QVERIFY(!user->isAdmin());

    // The returned record is the row as read back from the table.
    QCOMPARE(m_dao->getById(*user->userId), user);
    // The stored text is salt:count:key. Base64 turns every 3 bytes, or a started group of 3, into
    // 4 characters: a 32-byte salt gives 11 groups and 44 characters, a 64-byte key 22 groups and
    // 88 characters.
    const QStringList parts = user->passwordHash.split(u':');
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts.at(0).size(), 44);
    QCOMPARE(parts.at(1), QStringLiteral("20000"));
    QCOMPARE(parts.at(2).size(), 88);

    // The display name is optional; a missing one must come back as none and not as an empty text.
    const std::optional<AppUser> admin =
        m_repo->registerAccount(std::nullopt, QStringLiteral("pfarramt@example.de"), kPassword, kAdmin);
    QVERIFY(admin);
    QVERIFY(admin->isAdmin());
    QVERIFY(!admin->displayName);
}

void TestAuthRepository::register_takenEmailAnswersNone_data()
{
    QTest::addColumn<QString>("second");
    QTest::newRow("same address") << QStringLiteral("kantor@example.de");
    QTest::newRow("other case") << QStringLiteral("Kantor@EXAMPLE.de");
    QTest::newRow("blanks around") << QStringLiteral("  kantor@example.de  ");
}

void TestAuthRepository::register_takenEmailAnswersNone()
{
    QFETCH(QString, second);
    const AppUser first = registered(QStringLiteral("Kantor@Example.de"));
    // A taken address is answered with none, not with an exception. Name, password and role all
    // differ from the first account, so an overwrite of any of them would show in the comparison
    // below.
    QVERIFY(!m_repo->registerAccount(QStringLiteral("Zweiter"), second, QStringLiteral("anders"), kAdmin));
    QCOMPARE(m_dao->count(), 1);
    // Nothing of the first account changed.
    QCOMPARE(m_dao->getById(*first.userId), first);
}

void TestAuthRepository::register_twoAccountsWithOnePasswordGetDifferentHashes()
{
    const AppUser a = registered(QStringLiteral("a@example.de"));
    const AppUser b = registered(QStringLiteral("b@example.de"));
    QVERIFY(a.passwordHash != b.passwordHash);
    // Section 0 is the salt. Different salts are what make the hashes differ although the password
    // is the same; the two sign-ins then show that each hash is checked with its own salt.
    QVERIFY(a.passwordHash.section(u':', 0, 0) != b.passwordHash.section(u':', 0, 0));
    QVERIFY(loginNow(QStringLiteral("a@example.de"), kPassword));
    QVERIFY(loginNow(QStringLiteral("b@example.de"), kPassword));
}

void TestAuthRepository::registerFirstAdmin_onlyWhileNoAccountExists()
{
    // The role is not passed in; the call sets it. The address is normalised as in
    // registerAccount().
    const std::optional<AppUser> first =
        m_repo->registerFirstAdmin(QStringLiteral("Chorleiterin"), QStringLiteral(" Chor@Example.de"), kPassword);
    QVERIFY(first);
    QCOMPARE(first->role, kAdmin);
    QCOMPARE(first->email, QStringLiteral("chor@example.de"));

    // A second self-registration is refused with a reason, whatever the address, and adds nothing.
    for (const QString &email : {QStringLiteral("neu@example.de"), QStringLiteral("chor@example.de")}) {
        // One address is free and one is taken, yet both must give the same message: the refusal
        // depends on an account existing, not on the address. Unlike registerAccount(), this call
        // throws instead of answering none.
        try {
            m_repo->registerFirstAdmin(QStringLiteral("Eindringling"), email, kPassword);
            QFAIL("a second self-registration was accepted");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Es besteht bereits ein Konto. Weitere Benutzer legt ein Administrator an."));
        }
        QCOMPARE(m_dao->count(), 1);
    }
    QCOMPARE(m_dao->getAll().constFirst(), *first);
}

void TestAuthRepository::login_findsAccountWhateverTheCase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("as registered") << QStringLiteral("organist@example.de");
    QTest::newRow("capitals") << QStringLiteral("ORGANIST@Example.DE");
    QTest::newRow("blanks") << QStringLiteral(" organist@example.de  ");
}

void TestAuthRepository::login_findsAccountWhateverTheCase()
{
    QFETCH(QString, typed);
    const AppUser user = registered(QStringLiteral("Organist@Example.de"));
    const std::optional<AppUser> signedIn = loginNow(typed, kPassword);
    QVERIFY(signedIn);
    QCOMPARE(signedIn->userId, user.userId);
}

void TestAuthRepository::login_answersNoneForWrongPasswordUnknownOrBlocked()
{
    const AppUser user = registered(QStringLiteral("organist@example.de"));

    // Differs from kPassword only in its first letter, so the comparison must respect case.
    QVERIFY(!loginNow(QStringLiteral("organist@example.de"), QStringLiteral("kantorei2024")));
    QVERIFY(!loginNow(QStringLiteral("niemand@example.de"), kPassword));
    // A failed sign-in writes nothing.
    QVERIFY(!m_dao->getById(*user.userId)->lastLogin);

    // The password is right this time, so only the flag can cause the refusal. Setting it back and
    // signing in again confirms that nothing else about the account changed.
    m_repo->setUserActive(*user.userId, false);
    QCOMPARE(activeFlag(*user.userId), 0);
    QVERIFY(!loginNow(QStringLiteral("organist@example.de"), kPassword));

    m_repo->setUserActive(*user.userId, true);
    QCOMPARE(activeFlag(*user.userId), 1);
    QVERIFY(loginNow(QStringLiteral("organist@example.de"), kPassword));

    // Only exactly 1 means "may sign in".
    m_db->exec(QStringLiteral("UPDATE app_user_table SET is_active = 2"));
    QVERIFY(!loginNow(QStringLiteral("organist@example.de"), kPassword));
}

void TestAuthRepository::login_writesLastLoginAndReturnsTheRecordAsRead()
{
    const AppUser user = registered(QStringLiteral("organist@example.de"));

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const std::optional<AppUser> first = loginNow(QStringLiteral("organist@example.de"), kPassword);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(first);
    QVERIFY(!first->lastLogin);  // the value from before this sign-in
    // The returned record still holds the old state, so the new sign-in time has to be read from
    // the table. Clearing that time with copyWith() then allows all other fields to be compared
    // with the registered record at once.
    const std::optional<AppUser> stored = m_dao->getById(*user.userId);
    QVERIFY(stored->lastLogin);
    QVERIFY(*stored->lastLogin >= before && *stored->lastLogin <= after);
    // Only last_login changed; the hash is never rewritten on sign-in.
    QCOMPARE(stored->copyWith(std::nullopt), user);

    // A known time in the past replaces the one just written, so the value returned by the second
    // sign-in can only be the stored one from before it.
    m_db->exec(QStringLiteral("UPDATE app_user_table SET last_login = 1700000000000"));
    const std::optional<AppUser> second = loginNow(QStringLiteral("organist@example.de"), kPassword);
    QVERIFY(second);
    QCOMPARE(second->lastLogin, std::optional<qint64>(1700000000000));
    // The planted time lies before "after", so this holds only if the second sign-in wrote a new
    // time.
    QVERIFY(*m_dao->getById(*user.userId)->lastLogin >= after);
}

void TestAuthRepository::login_goesOnWhenTheStoreRefusesWrites_data()
{
    QTest::addColumn<QString>("refusal");
    // The trigger aborts each UPDATE on the account table but leaves reading alone, so the
    // password can still be checked.
    QTest::newRow("full disk") << QStringLiteral(
        "CREATE TRIGGER voll BEFORE UPDATE ON app_user_table BEGIN SELECT RAISE(ABORT, 'database or disk is full'); "
        "END");
    // With query_only set, SQLite refuses writes on this connection while SELECT goes on working.
    QTest::newRow("read-only store") << QStringLiteral("PRAGMA query_only = 1");
}

void TestAuthRepository::login_goesOnWhenTheStoreRefusesWrites()
{
    QFETCH(QString, refusal);
    const AppUser user = registered(QStringLiteral("organist@example.de"));
    // Has to come before the refusal, which would otherwise stop this UPDATE as well.
    m_db->exec(QStringLiteral("UPDATE app_user_table SET last_login = 1700000000000"));
    m_db->exec(refusal);

    g_log.clear();
    // The handler is in place only during the sign-in, so the messages counted below come from
    // that step. It is removed before the checks, because a failing QVERIFY leaves the function at
    // once.
    qInstallMessageHandler(captureLog);
    const std::optional<AppUser> signedIn = loginNow(QStringLiteral("organist@example.de"), kPassword);
    qInstallMessageHandler(nullptr);
    QVERIFY(signedIn);
    QCOMPARE(signedIn->userId, user.userId);
    // The failed write of the sign-in time is logged once, and the stored time stays as it was.
    QCOMPARE(g_log.size(), 1);
    QVERIFY(g_log.first().startsWith(QStringLiteral("Database error: ")));
    QCOMPARE(m_dao->getById(*user.userId)->lastLogin, std::optional<qint64>(1700000000000));
    // A wrong password is still refused.
    QVERIFY(!loginNow(QStringLiteral("organist@example.de"), QStringLiteral("Falsch123")));
}

void TestAuthRepository::login_carriesFailuresInTheFuture_data()
{
    QTest::addColumn<QString>("breakage");
    // The first two rows break the stored hash, in its count and in its salt; the last one already
    // breaks the lookup of the account. The caller must meet all of them in the same way, as a
    // std::runtime_error.
    QTest::newRow("bad iteration part") << QStringLiteral(
        "UPDATE app_user_table SET password_hash = 'AAAA:zwanzigtausend:AAAA'");
    QTest::newRow("salt not Base64") << QStringLiteral("UPDATE app_user_table SET password_hash = 'A$AA:20000:AAAA'");
    QTest::newRow("table missing") << QStringLiteral("DROP TABLE app_user_table");
}

void TestAuthRepository::login_carriesFailuresInTheFuture()
{
    QFETCH(QString, breakage);
    // Must come before the breakage: the UPDATE rows need an account to damage, and without the
    // table registration itself would fail.
    registered(QStringLiteral("organist@example.de"));
    m_db->exec(breakage);
    QFuture<std::optional<AppUser>> future;
    // The call itself does not throw; the failure is in the future.
    future = m_repo->login(QStringLiteral("organist@example.de"), kPassword);
    // Keeps the event loop running until the future is done; result() then throws the stored
    // failure again.
    QTRY_VERIFY(future.isFinished());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, future.result());
}

void TestAuthRepository::resetPassword_keepsBlockedAccountBlocked()
{
    const AppUser user = registered(QStringLiteral("organist@example.de"));
    m_repo->setUserActive(*user.userId, false);
    // The reset happens while the account is blocked. It must replace the hash and leave is_active
    // at 0.
    m_repo->resetPassword(*user.userId, QStringLiteral("NeuesPasswort1"));

    const AppUser after = *m_dao->getById(*user.userId);
    QCOMPARE(after.isActive, 0);
    QVERIFY(after.passwordHash != user.passwordHash);
    QCOMPARE(after.passwordHash.section(u':', 1, 1), QStringLiteral("20000"));
    // The new password is right, but the account is still blocked.
    QVERIFY(!loginNow(QStringLiteral("organist@example.de"), QStringLiteral("NeuesPasswort1")));

    // Once unblocked, the old password must fail and the new one work, which shows that the reset
    // took effect during the block.
    m_repo->setUserActive(*user.userId, true);
    QVERIFY(!loginNow(QStringLiteral("organist@example.de"), kPassword));
    QVERIFY(loginNow(QStringLiteral("organist@example.de"), QStringLiteral("NeuesPasswort1")));
}

void TestAuthRepository::deleteUser_removesOnlyThatAccount()
{
    const AppUser a = registered(QStringLiteral("a@example.de"));
    const AppUser b = registered(QStringLiteral("b@example.de"));
    // Gives account a a row in another table, so a delete that spread to owned rows would be
    // noticed.
    m_db->exec(
        QStringLiteral("INSERT INTO benutzer_table (vorname, nachname, name, owner_id) VALUES ('A', 'B', 'AB', %1)")
            .arg(*a.userId));
    m_repo->deleteUser(*a.userId);
    QVERIFY(!m_dao->getById(*a.userId));
    QCOMPARE(m_dao->getById(*b.userId), b);
    // Rows owned by the account stay.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table WHERE owner_id = %1").arg(*a.userId)), 1);
}

void TestAuthRepository::hasUsersAndGetAllUsers()
{
    QVERIFY(!m_repo->hasUsers());
    QVERIFY(m_repo->getAllUsers().isEmpty());

    const AppUser a = registered(QStringLiteral("a@example.de"), kAdmin);
    QVERIFY(m_repo->hasUsers());
    // Has no display name, so the short list is also checked for passing on a missing name.
    const AppUser b = *m_repo->registerAccount(std::nullopt, QStringLiteral("b@example.de"), kPassword, kUser);
    const AppUser c = registered(QStringLiteral("c@example.de"));
    // Blocking c and signing in with a give the full list values that differ from the fillers.
    // Without that, isActive 1 and an empty lastLogin in the short list could be mistaken for
    // stored data.
    m_repo->setUserActive(*c.userId, false);
    QVERIFY(loginNow(QStringLiteral("a@example.de"), kPassword));

    // Records from the short list must not be used to decide on rights: the role is empty and
    // isActive is 1 even for the blocked account c.
    const QList<AppUser> basic = m_repo->getAllUsers();
    QCOMPARE(basic.size(), 3);
    const QList<AppUser> full = m_repo->getAllUsersFull();
    QCOMPARE(full.size(), 3);
    // Comparing by index requires both lists to come in the same order; the checks after the loop
    // expect a, b, c, the order of registration.
    for (int i = 0; i < 3; ++i) {
        // Identity from the row, fixed fillers for everything else.
        QCOMPARE(basic[i].userId, full[i].userId);
        QCOMPARE(basic[i].email, full[i].email);
        QCOMPARE(basic[i].displayName, full[i].displayName);
        QCOMPARE(basic[i].passwordHash, QString());
        QCOMPARE(basic[i].role, QString());
        QCOMPARE(basic[i].isActive, 1);
        QCOMPARE(basic[i].createdAt, qint64(0));
        QVERIFY(!basic[i].lastLogin);
    }
    QCOMPARE(basic[1].displayName, std::optional<QString>());
    QCOMPARE(full[0].role, kAdmin);
    QVERIFY(full[0].lastLogin);
    QCOMPARE(full[1], b);
    QCOMPARE(full[2].isActive, 0);
    QCOMPARE(full[0].userId, a.userId);
}

void TestAuthRepository::dao_rowRoundTripAndUniqueEmail()
{
    AppUser user;
    // An id given by the caller is kept, and insert() returns it.
    user.userId = 42;
    user.email = QStringLiteral("küster@example.de");
    user.displayName = QStringLiteral("Küster Jöran");
    user.passwordHash = QStringLiteral("s:1:k");
    user.role = kUser;
    // The values are picked so that losses show: 0 instead of the usual 1, times with odd
    // milliseconds, and umlauts in address and name.
    user.isActive = 0;
    user.createdAt = 1700000000123;
    user.lastLogin = 1700000009999;
    QCOMPARE(m_dao->insert(user), qint64(42));
    QCOMPARE(m_dao->getById(42), user);
    QCOMPARE(m_dao->getByEmail(QStringLiteral("küster@example.de")), user);
    // Exact comparison: the repository normalises before asking.
    QVERIFY(!m_dao->getByEmail(QStringLiteral("Küster@example.de")));

    AppUser changed = user;
    // Clearing optional fields must reach the table as well; an update that skipped empty values
    // would leave the old name and time in place.
    changed.displayName = std::nullopt;
    changed.lastLogin = std::nullopt;
    changed.role = kAdmin;
    QCOMPARE(m_dao->update(changed), 1);
    QCOMPARE(m_dao->getById(42), changed);
    // No account has id 43. The DAO reports the number of rows changed, so a missing account gives
    // 0 and no exception.
    QCOMPARE(m_dao->updatePasswordHash(43, QStringLiteral("x")), 0);
    QCOMPARE(m_dao->updateIsActive(42, true), 1);
    QCOMPARE(m_dao->getById(42)->isActive, 1);

    // The UNIQUE column is the last guard against two registrations racing past the lookup.
    AppUser twin = user;
    // Without an id the row cannot clash on user_id, which leaves the address as the cause of the
    // error.
    twin.userId = std::nullopt;
    QVERIFY_THROWS_EXCEPTION(Sql::Error, m_dao->insert(twin));
    QCOMPARE(m_dao->count(), 1);
    QCOMPARE(m_dao->deleteUser(42), 1);
    QCOMPARE(m_dao->count(), 0);
}

void TestAuthRepository::dao_inTransactionRollsBackWhenWorkThrows()
{
    // The account is written before the exception is thrown, so a count of 0 proves the rollback.
    // The exception itself must also get out to the caller.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_dao->inTransaction([this] {
        registered(QStringLiteral("a@example.de"));
        throw std::runtime_error("abgebrochen");
    }));
    QCOMPARE(m_dao->count(), 0);

    // A normal return keeps the row, and the earlier rollback must not have left a transaction
    // open that would hinder this one.
    m_dao->inTransaction([this] { registered(QStringLiteral("b@example.de")); });
    QCOMPARE(m_dao->count(), 1);
}

void TestAuthRepository::dao_failuresReachTheCaller()
{
    // With the table gone, each call has to throw. If hasUsers() answered false instead, a broken
    // store would look like an empty one, and none from registerAccount() would look like a taken
    // address.
    m_db->exec(QStringLiteral("DROP TABLE app_user_table"));
    QVERIFY_THROWS_EXCEPTION(Sql::Error, m_repo->hasUsers());
    QVERIFY_THROWS_EXCEPTION(Sql::Error, m_repo->getAllUsers());
    QVERIFY_THROWS_EXCEPTION(Sql::Error,
                             m_repo->registerAccount(std::nullopt, QStringLiteral("a@example.de"), kPassword, kUser));
    QVERIFY_THROWS_EXCEPTION(Sql::Error, m_repo->setUserActive(1, false));
    QVERIFY_THROWS_EXCEPTION(Sql::Error,
                             m_repo->registerFirstAdmin(std::nullopt, QStringLiteral("a@example.de"), kPassword));
}

// Provides an application object without a GUI, so the waits have an event loop and no display is
// needed.
QTEST_GUILESS_MAIN(TestAuthRepository)
#include "tst_auth_repository.moc"
