/*
 * Tests the update check from its pure parts up to real requests: comparing versions, reading the
 * version file, judging the address, building the dialog text, and then asking a local HTTPS
 * server. The network tests share one set of certificates, made before the first test; each starts
 * its own server, registers answers by path and runs the check with options that trust those
 * certificates. A failed check shows up as an empty optional, so these tests also look at the
 * requests or connections the server saw to tell why nothing came back.
 */
#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>
#include <optional>

#include "services/update/update_service.h"
#include "support/app_fixture.h"
#include "support/test_https_server.h"

// QTest::addColumn and QFETCH need the type known to Qt's meta-type system. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::optional<UpdateInfo>)

namespace {

// JSON written with single quotes, read with double quotes.
QByteArray json(const char *text)
{
    // Every single quote is replaced, so the text itself cannot contain an apostrophe.
    return QByteArray(text).replace('\'', '"');
}

// Leaving out notes means that the file had no releaseNotes, which is different from notes that
// are an empty string.
UpdateInfo info(const QString &version, std::optional<QString> notes = std::nullopt)
{
    return UpdateInfo{version, std::move(notes)};
}

}  // namespace

class TestUpdateService : public QObject
{
    Q_OBJECT

private:
    // Empty until initTestCase fills it; servers and options must come from the same set, or the
    // TLS handshake fails.
    TestCertificates m_certificates;

    // Options that accept the test server's certificate. The limit in milliseconds keeps tests
    // with a silent or endless server short.
    UpdateService::Options trusting(int limitMs = 3000) const
    {
        return TestHttpsServer::trusting(m_certificates, limitMs);
    }

    // Waits for the asynchronous check and hands back its result, so that tests can read it like a
    // plain call.
    static std::optional<UpdateInfo> ask(const QString &address, const UpdateService::Options &options)
    {
        return AppFixture::await(UpdateService::checkForUpdate(address, options));
    }

private slots:
    // Qt Test runs this slot once before all other tests, so the certificates are made a single
    // time.
    void initTestCase() { m_certificates = TestCertificates::make(); }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");  // -1, 0, 1

        QTest::newRow("newer third part") << "2.0.1"
                                          << "2.0.0.1" << 1;
        QTest::newRow("fourth part never compared") << "2.0.0"
                                                    << "2.0.0.1" << 0;
        QTest::newRow("fourth part larger still equal") << "2.0.0.9"
                                                        << "2.0.0.1" << 0;
        QTest::newRow("suffix counts as 0") << "3.0.0-beta"
                                            << "2.0.0.1" << 1;
        QTest::newRow("letters only are 0.0.0") << "neu"
                                                << "2.0.0.1" << -1;
        QTest::newRow("older minor") << "1.9.9"
                                     << "2.0.0.1" << -1;
        QTest::newRow("missing parts are 0") << "2"
                                             << "2.0.0" << 0;
        QTest::newRow("empty text") << ""
                                    << "0.0.0" << 0;
        // A version file without a version is read as an empty text, which therefore compares as
        // older than the current version.
        QTest::newRow("empty against current") << ""
                                               << "2.0.0.1" << -1;
        // As text "10" would sort before "9"; as numbers 10 is larger.
        QTest::newRow("numbers, not text") << "2.10.0"
                                           << "2.9.0" << 1;
        QTest::newRow("leading zeros") << "2.01.0"
                                       << "2.1.0" << 0;
        // Both values lie above the signed 64-bit range and differ by 1, so they need an unsigned
        // type and a real comparison.
        QTest::newRow("largest 64-bit part") << "18446744073709551615"
                                             << "18446744073709551614" << 1;
        QTest::newRow("part beyond 64 bits counts as 0") << "18446744073709551616.0.0"
                                                         << "0.0.0" << 0;
        // Clamping an overflowing part to the largest value would make this side newer; counting
        // it as 0 makes it older than 1.
        QTest::newRow("very long part counts as 0") << QString(400, QLatin1Char('9')) << "1" << -1;
        // Common number parsers accept a leading plus or blank. Here either one turns the part
        // into 0, so the 3 is lost.
        QTest::newRow("sign is no digit") << "+3.0.0"
                                          << "0.0.0" << 0;
        QTest::newRow("blank is no digit") << " 3.0.0"
                                           << "0.0.0" << 0;
        // U+0663 is the Arabic-Indic digit three. QChar::isDigit accepts it, so a test for digits
        // has to be limited to 0 to 9.
        QTest::newRow("non-ASCII digits count as 0") << QStringLiteral("\u0663.0.0") << "0.0.0" << 0;
        // Empty parts keep their place: the 5 stays the third part and does not move to the front.
        QTest::newRow("empty parts") << "..5"
                                     << "0.0.5" << 0;
    }

    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        const int result = UpdateService::compareVersions(a, b);
        // Only the sign of the result matters; this expression reduces any int to -1, 0 or 1.
        QCOMPARE((result > 0) - (result < 0), expected);
        // Swapping the arguments must flip the sign, so each row also covers the opposite
        // direction.
        const int reverse = UpdateService::compareVersions(b, a);
        QCOMPARE((reverse > 0) - (reverse < 0), -expected);
    }

    // The expected text is a literal and has to change along with the program's version. The
    // dialog shows a different, longer version text.
    void currentVersionIsDigitsAndPoints() { QCOMPARE(UpdateService::currentVersion(), QStringLiteral("2.0.0.1")); }

    // Each of the three keys may be missing, but one that is present must hold a string, even
    // downloadUrl, which the result does not carry. Anything else rejects the whole file instead
    // of dropping the one value.
    void parseVersionFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<UpdateInfo>>("expected");

        const std::optional<UpdateInfo> none;
        QTest::newRow("all three") << json(
                                          "{'version':'2.1.0','releaseNotes':'Neu: Export','downloadUrl':'https://x/'}")
                                   << std::optional(info("2.1.0", QStringLiteral("Neu: Export")));
        QTest::newRow("downloadUrl missing")
            << json("{'version':'2.1.0','releaseNotes':'x'}") << std::optional(info("2.1.0", QStringLiteral("x")));
        QTest::newRow("notes missing") << json("{'version':'2.1.0'}") << std::optional(info("2.1.0"));
        // A missing version still gives a result, with an empty version text, unlike a version of
        // the wrong type.
        QTest::newRow("version missing") << json("{'releaseNotes':'n'}")
                                         << std::optional(info(QString(), QStringLiteral("n")));
        QTest::newRow("empty object") << QByteArray("{}") << std::optional(info(QString()));
        // The final e is written as \x65 because a hex escape takes in all hex digits that follow:
        // \x9F and a plain e would be read as one number.
        QTest::newRow("umlauts") << QByteArray("{\"version\":\"2.1\",\"releaseNotes\":\"Gr\xC3\xBC\xC3\x9F\x65\"}")
                                 << std::optional(info(QStringLiteral("2.1"), QStringLiteral("Grüße")));
        QTest::newRow("downloadUrl a number") << json("{'version':'2.1.0','downloadUrl':5}") << none;
        QTest::newRow("version a number") << json("{'version':2.1}") << none;
        // A null value is not the same as a missing key and is refused.
        QTest::newRow("version null") << json("{'version':null}") << none;
        QTest::newRow("notes an array") << json("{'version':'2.1','releaseNotes':['a']}") << none;
        QTest::newRow("notes an object") << json("{'version':'2.1','releaseNotes':{}}") << none;
        QTest::newRow("array, no object") << json("[{'version':'2.1'}]") << none;
        QTest::newRow("string, no object") << json("'2.1'") << none;
        QTest::newRow("empty text") << QByteArray() << none;
        QTest::newRow("not JSON") << QByteArray("<html>Wartung</html>") << none;
        QTest::newRow("cut JSON") << json("{'version':'2.1'") << none;
        // A byte that is not valid UTF-8 must reject the file; quietly putting a replacement
        // character in its place would let it through.
        QTest::newRow("bad UTF-8 byte") << QByteArray("{\"version\":\"2.1\",\"releaseNotes\":\"\xFF\"}") << none;
        // C0 AE is a two-byte form of the point, which UTF-8 allows only as the single byte 2E.
        QTest::newRow("overlong UTF-8") << QByteArray("{\"version\":\"2.1\xC0\xAE\"}") << none;
        // ED A0 80 would encode U+D800, half of a surrogate pair, which is no character of its
        // own.
        QTest::newRow("UTF-8 surrogate") << QByteArray("{\"version\":\"\xED\xA0\x80\"}") << none;
        // The object is complete, but the first two bytes of a three-byte character follow it.
        QTest::newRow("UTF-8 cut at the end") << QByteArray("{\"version\":\"2.1\"}\xE2\x82") << none;

        const QString longVersion(80, QLatin1Char('7'));
        // The note sign takes two UTF-16 units, the 4000th and 4001st. A cut after 4000 would
        // leave half a character, so the expected text ends after the 3999 letters. The version is
        // cut from 80 to 50 digits.
        const QString longNotes =
            QString(3999, QLatin1Char('n')) + QStringLiteral("\U0001F3B5") + QStringLiteral("rest");
        QTest::newRow("long texts are cut")
            << QStringLiteral("{\"version\":\"%1\",\"releaseNotes\":\"%2\"}").arg(longVersion, longNotes).toUtf8()
            << std::optional(info(QString(50, QLatin1Char('7')), QString(3999, QLatin1Char('n'))));
    }

    void parseVersionFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<UpdateInfo>, expected);
        const std::optional<UpdateInfo> result = UpdateService::parseVersionFile(bytes);
        // Compared first because a failed QCOMPARE leaves the slot; below, result has a value
        // whenever expected has one.
        QCOMPARE(result.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(result->version, expected->version);
            // value_or turns missing notes into an empty text, so the next line alone could not
            // tell the two apart.
            QCOMPARE(result->releaseNotes.has_value(), expected->releaseNotes.has_value());
            QCOMPARE(result->releaseNotes.value_or(QString()), expected->releaseNotes.value_or(QString()));
        }
    }

    // The enum travels as int, so it needs no meta-type of its own. Blanks around the address are
    // ignored, which is why blanks alone count as Empty and not as Invalid.
    void addressProblem_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("problem");
        using P = UpdateService::AddressProblem;
        QTest::newRow("https") << "https://updates.example.org/vestra/" << int(P::None);
        QTest::newRow("upper-case scheme") << "HTTPS://updates.example.org/" << int(P::None);
        QTest::newRow("blanks around") << "  https://updates.example.org  " << int(P::None);
        QTest::newRow("empty") << "" << int(P::Empty);
        QTest::newRow("only blanks") << "   " << int(P::Empty);
        QTest::newRow("bare host") << "updates.example.org" << int(P::Invalid);
        // With a single slash the address has a scheme but no host, so it is Invalid although it
        // begins with https.
        QTest::newRow("no authority") << "https:/pfad" << int(P::Invalid);
        QTest::newRow("blank inside") << "https://upd ates.example.org/" << int(P::Invalid);
        QTest::newRow("http") << "http://updates.example.org/" << int(P::NotHttps);
        QTest::newRow("ftp") << "ftp://updates.example.org/" << int(P::NotHttps);
    }

    void addressProblem()
    {
        QFETCH(QString, address);
        QFETCH(int, problem);
        QCOMPARE(int(UpdateService::addressProblem(address)), problem);
    }

    void dialogText()
    {
        QCOMPARE(UpdateService::dialogText(info(QStringLiteral("2.1.0"), QStringLiteral("Neu"))),
                 QStringLiteral("Version 2.1.0 ist verfügbar.\nAktuelle Version: Version: 2.0.0-dev.1 Beta · "
                                "2026-07-16\n\nNeu"));
        // Without notes the text still ends with the blank line that would separate them.
        QVERIFY(UpdateService::dialogText(info(QStringLiteral("2.1.0"))).endsWith(QStringLiteral("2026-07-16\n\n")));
    }

    // Both forms of the address ask the same file, with the program's User-Agent.
    void bothAddressFormsRequestTheSameFile()
    {
        TestHttpsServer server(m_certificates);
        server.answer("/vestra/version.json",
                      {200, json("{'version':'2.1.0','releaseNotes':'Neu'}"), {}, TestHttpsServer::Behaviour::Normal});

        // Resolving a relative name against the form without the final slash would replace the
        // last path part and ask for /version.json; both forms must lead to /vestra/version.json.
        for (const QString &address :
             {server.origin() + QStringLiteral("/vestra/"), server.origin() + QStringLiteral("/vestra")}) {
            const std::optional<UpdateInfo> offer = ask(address, trusting());
            QVERIFY2(offer, qPrintable(address));
            QCOMPARE(offer->version, QStringLiteral("2.1.0"));
            QCOMPARE(offer->releaseNotes, std::optional<QString>(QStringLiteral("Neu")));
        }
        const QList<TestHttpsServer::SeenRequest> seen = server.requests();
        // One request for each address: no retry and no second try at another path.
        QCOMPARE(seen.size(), 2);
        for (const TestHttpsServer::SeenRequest &request : seen) {
            QCOMPARE(request.method, QByteArray("GET"));
            QCOMPARE(request.path, QByteArray("/vestra/version.json"));
            QCOMPARE(request.userAgent, QByteArray("VestraDienst"));
        }
    }

    void failuresGiveNone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QByteArray>("body");

        using B = TestHttpsServer::Behaviour;
        // A valid body, so a row that uses it can fail only through its status or the server's
        // behaviour.
        const QByteArray good = json("{'version':'2.1.0'}");
        QTest::newRow("404") << 404 << int(B::Normal) << good;
        QTest::newRow("204 is not 200") << 204 << int(B::Normal) << QByteArray();
        QTest::newRow("500") << 500 << int(B::Normal) << good;
        QTest::newRow("stalled head") << 200 << int(B::NoAnswer) << good;
        QTest::newRow("endless body") << 200 << int(B::EndlessBody) << good;
        QTest::newRow("body never complete") << 200 << int(B::Trickle) << good;
        // The letters alone fill 1 MiB and the JSON around them goes beyond it. The body is
        // otherwise valid and long notes would merely be cut, so only the size limit can refuse
        // it.
        QTest::newRow("body over 1 MiB") << 200 << int(B::Normal)
                                         << json("{'version':'2.1.0','releaseNotes':'") + QByteArray(1024 * 1024, 'n') +
                                                json("'}");
        QTest::newRow("not a version file") << 200 << int(B::Normal) << QByteArray("<html></html>");
    }

    void failuresGiveNone()
    {
        QFETCH(int, status);
        QFETCH(int, behaviour);
        QFETCH(QByteArray, body);

        TestHttpsServer server(m_certificates);
        server.answer("/version.json", {status, body, {}, TestHttpsServer::Behaviour(behaviour)});
        // Started after the server is set up, so that only the check itself is measured.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!ask(server.origin(), trusting(1500)));
        // Shows that the check did reach the server and did not ask again after the failure.
        QCOMPARE(server.requests().size(), 1);
        // Bounded by the limits handed in, not by the server.
        QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    }

    void untrustedCertificateGivesNone()
    {
        TestHttpsServer server(m_certificates);
        server.answer("/version.json", {200, json("{'version':'2.1.0'}"), {}, TestHttpsServer::Behaviour::Normal});
        // The system's authorities alone do not know the test's authority.
        UpdateService::Options options = trusting();
        // Everything else stays as in a successful check, so the refusal can only come from the
        // certificate.
        options.extraCaCertificates.clear();
        QVERIFY(!ask(server.origin(), options));
        // The handshake fails before any HTTP is sent, so the server must not have seen a request.
        QVERIFY(server.requests().isEmpty());
    }

    // The rows use %1 where the test server's port belongs, so a check that wrongly went ahead
    // would find a server listening.
    void onlyHttpsIsAsked_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("http") << "http://127.0.0.1:%1/";
        QTest::newRow("file") << "file:///etc/";
        QTest::newRow("no scheme") << "127.0.0.1:%1";
        QTest::newRow("empty") << "";
        QTest::newRow("blank inside") << "https://127.0.0.1:%1/ver sion/";
    }

    void onlyHttpsIsAsked()
    {
        QFETCH(QString, address);
        TestHttpsServer server(m_certificates);
        server.answer("/version.json", {200, json("{'version':'2.1.0'}"), {}, TestHttpsServer::Behaviour::Normal});
        // The future is kept instead of using ask, because waiting would hide whether it was
        // finished at once. QString::arg warns when a text has no place for its argument, hence
        // the test for %1.
        const QFuture<std::optional<UpdateInfo>> future = UpdateService::checkForUpdate(
            address.contains(QLatin1String("%1")) ? address.arg(server.port()) : address, trusting());
        // Refused at once, without a request.
        QVERIFY(future.isFinished());
        QVERIFY(!future.result());
        // Lets the event loop run, so that a connection opened late would still be counted.
        // Connections are checked rather than requests, as even a bare connection would be wrong.
        QTest::qWait(100);
        QCOMPARE(server.connections(), 0);
    }

    void redirects_data()
    {
        QTest::addColumn<int>("hops");     // redirects before the file
        QTest::addColumn<bool>("toHttp");  // the last redirect leads to http
        QTest::addColumn<bool>("answered");

        QTest::newRow("one https redirect") << 1 << false << true;
        QTest::newRow("five https redirects") << 5 << false << true;
        QTest::newRow("six redirects are too many") << 6 << false << false;
        QTest::newRow("redirect to http") << 1 << true << false;
    }

    // Builds a chain of redirects that ends at /final.json. With five hops it runs /version.json,
    // /hop1, /hop2, /hop3, /hop4, /final.json; a sixth hop goes over the limit.
    void redirects()
    {
        QFETCH(int, hops);
        QFETCH(bool, toHttp);
        QFETCH(bool, answered);

        TestHttpsServer server(m_certificates);
        // A plain server that would take the request if a redirect to http were followed.
        QTcpServer plain;
        // Port 0 lets the system pick a free port, which serverPort returns below.
        QVERIFY(plain.listen(QHostAddress::LocalHost, 0));
        int plainConnections = 0;
        connect(&plain, &QTcpServer::newConnection, this, [&plainConnections] { ++plainConnections; });
        for (int i = 0; i < hops; ++i) {
            const QByteArray from = i == 0 ? QByteArray("/version.json") : "/hop" + QByteArray::number(i);
            const QByteArray to = i + 1 == hops ? QByteArray("/final.json") : "/hop" + QByteArray::number(i + 1);
            // Only the last redirect changes the origin, so the steps before it stay on https. The
            // target is always an absolute address.
            const QByteArray origin = (toHttp && i + 1 == hops)
                                          ? QStringLiteral("http://127.0.0.1:%1").arg(plain.serverPort()).toLatin1()
                                          : server.origin().toLatin1();
            server.answer(from, {302, QByteArray(), origin + to, TestHttpsServer::Behaviour::Normal});
        }
        server.answer("/final.json", {200, json("{'version':'2.2.0'}"), {}, TestHttpsServer::Behaviour::Normal});

        const std::optional<UpdateInfo> offer = ask(server.origin(), trusting());
        // Checked before the version is read, since a check that gave nothing has no value to
        // dereference.
        QCOMPARE(offer.has_value(), answered);
        if (answered)
            QCOMPARE(offer->version, QStringLiteral("2.2.0"));
        // Gives a late connection to the plain server time to arrive before the count is checked.
        QTest::qWait(50);
        QCOMPARE(plainConnections, 0);
    }
};

// Creates the application object whose event loop the network checks and the waits depend on.
QTEST_MAIN(TestUpdateService)
#include "tst_update_service.moc"
