/*
 * Runs the version check that the main screen starts when it initialises against a local HTTPS
 * server and looks at what the snack bar says afterwards. init() supplies a signed-in app with
 * enough data for the screen; a server test then stores the settings row, opens the main screen
 * with options that trust the test certificates, and calls startFullInitialisation(). That order
 * matters, because the mode, the address and the options must be in place when the check starts.
 * The evidence is the snack bar's history together with the requests the server recorded, so
 * silence counts only next to proof of whether the server was asked. The two layout and queueing
 * tests need no server and put the announcement up themselves.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "alle_dienste_seite.h"
#include "app/my_app.h"
#include "app/navigator.h"
#include "models/benutzer.h"
#include "models/entgelt.h"
#include "models/gemeinde.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "screens/settings/automatische_update_pruefung.h"
#include "support/app_fixture.h"
#include "support/gui_helpers.h"
#include "support/signed_in_app.h"
#include "support/test_https_server.h"
#include "widgets/dialog_driver.h"
#include "widgets/snack_bar_host.h"

class TestAutomatischeUpdatePruefung : public QObject
{
    Q_OBJECT

private:
    // Owns the whole app of one test. init() and cleanup() run around each data row as well, so a
    // row never sees the snack bar history or settings of the one before.
    std::unique_ptr<AppFixture> m_f;
    // Made once for the class. The servers present these certificates and trusting() accepts the
    // same set, so both sides must use this one member.
    TestCertificates m_certificates;
    // Id of the signed-in user, needed as benutzer_id so that the settings row belongs to the
    // person whose screen runs the check.
    qint64 m_musiker = 0;

    Registry &registry() { return m_f->registry; }
    SnackBarHost &snackBar() { return m_f->app->snackBar(); }

    UpdateService::Options trusting() const { return TestHttpsServer::trusting(m_certificates); }

    // Must run before startFullInitialisation(). The tests use mode 0 where no request may go out
    // and mode 1 where one is expected.
    void addEinstellungen(qint64 updateModus, const QString &url)
    {
        SQLite::Statement q(m_f->database.sqlite(),
                            "INSERT INTO einstellungen_table (benutzer_id, updateModus, updateUrl) VALUES (?, ?, ?)");
        // SQLiteCpp counts parameters from 1. The casts select the int64_t overload exactly;
        // qint64 is long long, which is a different type from int64_t on platforms where that is
        // long.
        q.bind(1, static_cast<int64_t>(m_musiker));
        q.bind(2, static_cast<int64_t>(updateModus));
        q.bind(3, url.toStdString());
        q.exec();
    }

    // The main screen, with the check of its first initialisation already behind it; the check
    // under test is the one of the next initialisation, which trusts the test's server.
    AlleDiensteSeite *openMainScreen()
    {
        // The cast gives null when the route leads to another screen. The helper returns a value,
        // so it cannot use QVERIFY, which contains a plain return, and aborts instead.
        auto *seite = qobject_cast<AlleDiensteSeite *>(m_f->navigator().pushNamed(QStringLiteral("/home")));
        if (!seite)
            qFatal("main screen not built");
        seite->setUpdateCheckOptions(trusting());
        return seite;
    }

    // Counts in the history rather than looking at the current text, so a repeat that was already
    // replaced or closed would still be found.
    int shown(const QString &text) { return int(snackBar().history().count(text)); }

private slots:
    void initTestCase() { m_certificates = TestCertificates::make(); }

    void init()
    {
        SignedInApp signedIn;
        // The app is moved out of the helper, so it lives on in m_f after signedIn goes out of
        // scope at the end of init().
        m_f = std::move(signedIn.app);
        m_musiker = signedIn.musiker;
        // With an employer and a pay entry the main screen finishes its initialisation at once.
        Gemeinde g;
        g.name = QStringLiteral("St. Marien");
        registry().gemeindeRepositoryProvider().insert(g);
        Entgelt e;
        e.gruppe = QStringLiteral("B");
        e.artDesDienstes = QStringLiteral("Hauptgottesdienst");
        registry().entgeltRepositoryProvider().insert(e);
    }

    void cleanup() { m_f.reset(); }

    void manualModeSendsNothing()
    {
        TestHttpsServer server(m_certificates);
        // 9.0.0 would be worth announcing, so the silence below comes from mode 0 and not from a
        // lack of news.
        server.answer("/version.json", {200, "{\"version\":\"9.0.0\"}", {}, TestHttpsServer::Behaviour::Normal});
        addEinstellungen(0, server.origin());
        AlleDiensteSeite *seite = openMainScreen();
        seite->startFullInitialisation();
        // An absent connection gives no event to wait for, so the test allows a fixed time.
        // Counting connections is stricter than counting requests, as it also catches a contact
        // that sent nothing.
        QTest::qWait(300);
        QCOMPARE(server.connections(), 0);
        QVERIFY(snackBar().history().isEmpty());
    }

    // A newer version is announced once, by a snack bar that stays until it is closed; "Details"
    // shows the dialog, whose text ends after the two line breaks when the server sent no notes.
    void automaticModeAnnouncesANewerVersion()
    {
        TestHttpsServer server(m_certificates);
        server.answer("/vestra/version.json", {200, "{\"version\":\"7.1.0\"}", {}, TestHttpsServer::Behaviour::Normal});
        // The stored address has a path and a closing slash, and the answer is registered under
        // "/vestra/version.json". The other tests store the bare origin and serve "/version.json",
        // so both forms of address are covered.
        addEinstellungen(1, server.origin() + QStringLiteral("/vestra/"));
        AlleDiensteSeite *seite = openMainScreen();
        seite->startFullInitialisation();

        const QString text = QStringLiteral("Update verfügbar: Version 7.1.0");
        QTRY_COMPARE(snackBar().currentText(), text);
        QVERIFY(snackBar().closeButton()->isVisible());
        QCOMPARE(snackBar().closeButton()->text(), QStringLiteral("Schließen"));
        QCOMPARE(snackBar().actionButton()->text(), QStringLiteral("Details"));
        QCOMPARE(server.requests().value(server.requests().size() - 1).userAgent, QByteArray("VestraDienst"));

        // Without time limit: still there long after the usual four seconds would have passed.
        QTest::qWait(SnackBarHost::kDefaultDurationMs + 300);
        QCOMPARE(snackBar().currentText(), text);

        // The next initialisation asks again but announces the same version no second time.
        const int requests = int(server.requests().size());
        seite->startFullInitialisation();
        // Waiting for exactly one more request proves that the second check took place; otherwise
        // a count of 1 below could just mean that nobody asked again. The short wait after it lets
        // the answer arrive.
        QTRY_COMPARE(int(server.requests().size()), requests + 1);
        QTest::qWait(100);
        QCOMPARE(shown(text), 1);

        // Has to exist before the click on "Details", because the titles are compared as soon as
        // click() returns, when the dialog has already been answered.
        DialogDriver driver(QStringLiteral("Schließen"));
        QString dialogText;
        driver.action = [&dialogText](QDialog *dialog) {
            dialogText = dialog->findChild<QLabel *>(QStringLiteral("updateText"))->text();
            buttonWithText(dialog, QStringLiteral("Schließen"))->click();
        };
        snackBar().actionButton()->click();
        QCOMPARE(driver.titles, QStringList{QStringLiteral("Update verfügbar")});
        QCOMPARE(dialogText, QStringLiteral("Version 7.1.0 ist verfügbar.\nAktuelle Version: Version: 2.0.0-dev.1 Beta "
                                            "· 2026-07-16\n\n"));
        QCOMPARE(snackBar().currentText(), QString());
    }

    void olderOrEqualVersionsAreNotAnnounced_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The running version is 2.0.0-dev.1, as the dialog text in the test above shows. 2.0.0
        // agrees with it in the three numbers, and the suffix alone does not make it newer.
        QTest::newRow("equal in the first three parts") << QByteArray("{\"version\":\"2.0.0\"}");
        QTest::newRow("older") << QByteArray("{\"version\":\"1.9.9\"}");
        QTest::newRow("no version") << QByteArray("{}");
        // Valid JSON, but the version is a number and not a string; it must be passed over
        // quietly, without an error message.
        QTest::newRow("unreadable") << QByteArray("{\"version\":3}");
    }

    void olderOrEqualVersionsAreNotAnnounced()
    {
        QFETCH(QByteArray, body);
        TestHttpsServer server(m_certificates);
        server.answer("/version.json", {200, body, {}, TestHttpsServer::Behaviour::Normal});
        addEinstellungen(1, server.origin());
        AlleDiensteSeite *seite = openMainScreen();
        seite->startFullInitialisation();
        // Waits for the request first, so that the empty history says something about how the
        // answer was judged and not about a check that had not begun.
        QTRY_VERIFY(!server.requests().isEmpty());
        QTest::qWait(200);
        QVERIFY(snackBar().history().isEmpty());
    }

    // The waiting announcement never holds back a later message, and comes back after it.
    void theAnnouncementNeverHoldsBackLaterMessages()
    {
        SnackBarHost::Message announcement;
        announcement.text = AutomatischeUpdatePruefung::snackBarText(QStringLiteral("8.0.0"));
        announcement.durationMs = SnackBarHost::kUntilClosed;
        announcement.actionLabel = AutomatischeUpdatePruefung::kDetails;
        snackBar().showMessage(announcement);
        QCOMPARE(snackBar().currentText(), announcement.text);

        // A timed message of 150 ms takes the place of the announcement and has no close button.
        // When its time is up the announcement returns by itself, with its button.
        snackBar().showMessage(AlleDiensteSeite::kGespeichert, 150);
        QCOMPARE(snackBar().currentText(), AlleDiensteSeite::kGespeichert);
        QVERIFY(!snackBar().closeButton()->isVisible());
        QTRY_COMPARE(snackBar().currentText(), announcement.text);
        QVERIFY(snackBar().closeButton()->isVisible());

        // Closing is final: the text is empty and the bar hidden, so the announcement is not put
        // back a second time.
        snackBar().closeButton()->click();
        QCOMPARE(snackBar().currentText(), QString());
        QVERIFY(!snackBar().isVisible());
    }

    // The longest version a server can offer shows in full, also in the smallest window.
    void theLongestVersionIsNotCutOff_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1024x700") << QSize(1024, 700);
        QTest::newRow("smallest window") << QSize(640, 480);
    }

    void theLongestVersionIsNotCutOff()
    {
        QFETCH(QSize, window);
        m_f->app->window()->resize(window);
        // A minimum size of the window could override the resize; the comparison makes sure the
        // row really tests the size it names.
        QCOMPARE(m_f->app->window()->size(), window);
        // A run of nines at the maximum length contains no blank at which the label could break
        // it, so it has to fit on one line.
        const QString version(UpdateService::kMaxVersionLength, u'9');
        SnackBarHost::Message announcement;
        announcement.text = AutomatischeUpdatePruefung::snackBarText(version);
        announcement.durationMs = SnackBarHost::kUntilClosed;
        announcement.actionLabel = AutomatischeUpdatePruefung::kDetails;
        snackBar().showMessage(announcement);

        const auto *label = snackBar().findChild<QLabel *>();
        QTRY_VERIFY(label->isVisible());
        // Only the version itself must fit the label's width; the words before it may wrap. The
        // measured width is printed on failure.
        QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(version),
                 qPrintable(QString::number(label->contentsRect().width())));
        // QRect::right() is left + width - 1, so a bar that ends inside a 640 pixel window has a
        // right edge of at most 639.
        QVERIFY(snackBar().geometry().right() < m_f->app->window()->width());
        QVERIFY(snackBar().closeButton()->geometry().right() <= snackBar().contentsRect().right());
    }

    // Once the main screen is closed, its answer shows nothing, even while the closed screen is
    // not destroyed yet (as when it closes within a dialog's event loop).
    void aClosedMainScreenShowsNothing()
    {
        TestHttpsServer server(m_certificates);
        server.answer("/version.json", {200, "{\"version\":\"6.0.0\"}", {}, TestHttpsServer::Behaviour::Normal});
        addEinstellungen(1, server.origin());
        AlleDiensteSeite *seite = openMainScreen();
        seite->startFullInitialisation();
        // Closes the screen straight after the start, before this test has let the event loop
        // deliver an answer. 6.0.0 is newer, so an open screen would announce it.
        QVERIFY(m_f->navigator().popScreen(seite));
        const QPointer<AlleDiensteSeite> closed(seite);
        // Events only: the deferred deletion of the closed screen waits meanwhile.
        QElapsedTimer clock;
        clock.start();
        // QTest::qWait would carry out deferred deletions itself and destroy the screen, which
        // would hide the case under test.
        while (clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The QPointer turns null on destruction, so this confirms that the closed screen existed
        // during the whole wait. The single request below shows that the check had really gone
        // out.
        QVERIFY(closed);
        QCOMPARE(server.requests().size(), 1);
        QVERIFY2(snackBar().history().isEmpty(), qPrintable(snackBar().history().join(QLatin1Char('|'))));
    }
};

// Supplies main() with the application object. The .moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestAutomatischeUpdatePruefung)
#include "tst_automatische_update_pruefung.moc"
