/*
 * Checks that SessionService keeps the last email in the preference store it is given and lets
 * errors of that store through. Each test builds an in-memory store, hands it to the service and
 * then looks at the service's answers, in the first test also at the stored entries.
 */
#include <QtTest>
#include <stdexcept>

#include "services/auth/session_service.h"
#include "support/test_platform.h"

class TestSessionService : public QObject
{
    Q_OBJECT

private slots:
    void lastEmail_roundTripUnderItsKey();
    void storeFailuresReachTheCaller();
};

void TestSessionService::lastEmail_roundTripUnderItsKey()
{
    MemoryPreferenceStore store;
    SessionService session(store);
    QVERIFY(!session.getLastEmail());

    session.saveLastEmail(QStringLiteral("Kantor@Example.de"));
    session.saveLastEmail(QStringLiteral("Organistin@Example.de"));
    // Stored as given (the login screen keeps the capitals), replacing the old value.
    QCOMPARE(store.values.value(QStringLiteral("last_email")).toString(), QStringLiteral("Organistin@Example.de"));
    QCOMPARE(store.values.size(), 1);
    QCOMPARE(session.getLastEmail(), std::optional<QString>(QStringLiteral("Organistin@Example.de")));
}

void TestSessionService::storeFailuresReachTheCaller()
{
    MemoryPreferenceStore store;
    // With failAll set, both the read and the write must throw; an empty result would look like
    // "no email saved yet".
    store.failAll = true;
    SessionService session(store);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, session.getLastEmail());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, session.saveLastEmail(QStringLiteral("a@example.de")));
}

QTEST_GUILESS_MAIN(TestSessionService)
#include "tst_session_service.moc"
