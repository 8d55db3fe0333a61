/*
 * Runs the PDF export screen inside a complete application fixture and checks what the user sees:
 * the choices offered, the refusals, the file written and the messages. A test first creates the
 * accounts and signs one in, then stores a musician with three services where it needs data, and
 * only then opens the screen, which must find that state when it loads. The export tests set the
 * answer of the fake file dialog before they press the button, and afterwards read the snack bar
 * history and what the dialog recorded. All of this hangs on one fixture that is rebuilt around
 * each test.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "app/navigator.h"
#include "pdf_quellfurt_export.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "services/pdf/pdf_service.h"
#include "support/app_fixture.h"
#include "support/quellfurt_fixture.h"
#include "widgets/busy_button.h"
#include "widgets/export_auswahl.h"
#include "widgets/snack_bar_host.h"
#include "widgets/title_bar.h"

// QtTest runs the private slots as tests, while the helpers under the plain private section are
// left alone. A slot whose name ends in _data fills the table for the slot of the same name, and
// init() and cleanup() run around every row of that table, so no row sees the accounts or services
// of another.
class TestPdfQuellfurtExport : public QObject
{
    Q_OBJECT

private:
    // Filled by init() and emptied by cleanup(). The helpers dereference it without a check, so
    // they may only be called while a test runs.
    std::unique_ptr<AppFixture> m_f;

    Registry &registry() { return m_f->registry; }
    SnackBarHost &snackBar() { return m_f->app->snackBar(); }

    // The login yields an empty optional on success and the error text otherwise. A failing
    // QVERIFY2 marks the test as failed but returns only from this helper, so the calling test
    // goes on to its next line.
    void signIn(const QString &email)
    {
        const auto error = AppFixture::await(m_f->auth().login(email, QStringLiteral("Geheim123")));
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
    }

    // An administrator and two normal accounts; the first normal account stays signed in.
    void createAccounts()
    {
        const auto error = AppFixture::await(m_f->auth().registerAccount(
            QStringLiteral("kantorin@example.de"), QStringLiteral("Geheim123"), QStringLiteral("Kantorin")));
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        for (const QString &name : {QStringLiteral("erste"), QStringLiteral("zweite")}) {
            QVERIFY(!m_f->auth().registerUser(name + QStringLiteral("@example.de"), QStringLiteral("Geheim123"), name,
                                              AppUser::kRoleUser));
        }
        // The session is ended before the first normal account signs in, so that the tests see the
        // screen as a normal user and not as the administrator.
        m_f->auth().logout();
        signIn(QStringLiteral("erste@example.de"));
    }

    // A musician with services from 2023 to 2025 at two employers; the musician becomes current.
    qint64 addMusicianWithServices(const QString &name)
    {
        Benutzer b;
        b.name = name;
        b.vorname = QStringLiteral("Anna");
        b.nachname = QStringLiteral("Weber");
        b.strasse = QStringLiteral("Kirchgasse 3");
        b.ort = QStringLiteral("12345 Quellfurt");
        const qint64 m = registry().benutzerRepositoryProvider().insert(b);
        Gemeinde g1;
        g1.name = QStringLiteral("St. Jürgen");
        g1.km = QStringLiteral("12,5");
        Gemeinde g2;
        g2.name = QStringLiteral("Hainau");
        const qint64 gemeinde1 = registry().gemeindeRepositoryProvider().insert(g1);
        const qint64 gemeinde2 = registry().gemeindeRepositoryProvider().insert(g2);
        Entgelt a;
        a.gruppe = QStringLiteral("A");
        a.artDesDienstes = QStringLiteral("Hauptgottesdienst mit Abendmahl");
        a.stundenFaktor = 3.0;
        Entgelt v;
        v.gruppe = QStringLiteral("V");
        v.artDesDienstes = QStringLiteral("Chorprobe besonderer Länge");
        // This factor is chosen so that the service fits no line of the form.
        // saveOutcomesAreReported() relies on it for the note about exactly one service left out;
        // with a factor that the form knows, the note would not be as expected.
        v.stundenFaktor = 2.75;
        const qint64 entgeltA = registry().entgeltRepositoryProvider().insert(a);
        const qint64 entgeltV = registry().entgeltRepositoryProvider().insert(v);
        // The end lies 3600 seconds after the start, and stundenGenau holds the same hour in
        // milliseconds: 3600 * 1000 = 3'600'000. Changing one of the two without the other would
        // make the service contradict itself.
        const auto add = [&](qint64 gemeinde, qint64 entgelt, const QDateTime &von) {
            Dienst d;
            d.benutzerId = m;
            d.gemeindeId = gemeinde;
            d.entgeltId = entgelt;
            d.datumVon = von.toMSecsSinceEpoch();
            d.datumBis = von.addSecs(3600).toMSecsSinceEpoch();
            d.stundenGenau = 3'600'000;
            // An id below 1 counts as a failed insert. QVERIFY would leave only this lambda and
            // let the test go on with a service missing, whereas qFatal ends the whole run.
            if (registry().diensteRepositoryProvider().insert(d) < 1)
                qFatal("service not stored");
        };
        add(gemeinde1, entgeltA, QDateTime(QDate(2023, 5, 7), QTime(10, 0)));
        // The only service of group V, and the only one in 2024. choiceIsCheckedBeforeExport()
        // uses this very start, 8 May 2024 at 19:00, as the beginning of its period.
        add(gemeinde1, entgeltV, QDateTime(QDate(2024, 5, 8), QTime(19, 0)));
        add(gemeinde2, entgeltA, QDateTime(QDate(2025, 5, 9), QTime(10, 0)));
        registry().aktuellerBenutzerProvider().update(m);
        return m;
    }

    // Opens the screen by its route and returns it once its data is there. Since it returns a
    // pointer, the QVERIFY macros, which expand to a plain return, cannot be used here; qFatal
    // takes their place, so callers never get a null pointer.
    PdfQuellfurtExport *openScreen()
    {
        auto *seite = qobject_cast<PdfQuellfurtExport *>(
            m_f->navigator().pushNamed(QStringLiteral("/goto_pdf_quellfurt_export")));
        if (!seite)
            qFatal("export screen not built");
        // Keeps the event loop running for up to five seconds, so that loading can go on while the
        // test waits.
        if (!QTest::qWaitFor([seite] { return seite->isLoaded(); }, 5000))
            qFatal("export screen did not load");
        return seite;
    }

    // Presses "Daten exportieren" and waits until the export has ended (or was refused at once).
    void exportieren(PdfQuellfurtExport *seite)
    {
        // The spy has to exist before the click, because a signal emitted during the click would
        // otherwise be lost.
        QSignalSpy finished(seite, &PdfQuellfurtExport::exportFinished);
        QTest::mouseClick(seite->exportButton(), Qt::LeftButton);
        // Waiting is right only while the export is still running. After a refusal the screen is
        // no longer busy, and wait(), which looks for a new signal, would sit out its 30 seconds
        // and fail.
        if (seite->isBusy())
            QVERIFY(finished.wait(30000));
        QVERIFY(!seite->isBusy());
    }

private slots:
    // The services and periods are built as local times and turned into milliseconds since the
    // epoch, so a fixed zone gives the same numbers on every machine. It runs once, before the
    // first init().
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }

    void init()
    {
        m_f = std::make_unique<AppFixture>();
        m_f->app->window()->show();
        // The tests ask for isVisible(), compare laid-out widths and send mouse clicks, all of
        // which need a window that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(m_f->app->window()));
    }

    // QtTest calls this after a failed test too, so the next test starts with a new fixture in any
    // case.
    void cleanup() { m_f.reset(); }

    // The accounts exist but no musician was added, which is the case in which the screen has
    // nothing to export. Even then the selection widget exists and is merely hidden, and the help
    // button stays within reach.
    void withoutMusicianOnlyTheNoDataPageShows()
    {
        createAccounts();
        PdfQuellfurtExport *seite = openScreen();
        QVERIFY(seite->showsNoData());
        QCOMPARE(seite->findChild<TitleBar *>()->title(), QStringLiteral("Erstellen von Export => PDF"));
        QVERIFY(!seite->auswahl()->isVisible());
        QVERIFY(seite->helpButton()->isVisible());
        QCOMPARE(seite->helpButton()->accessibleName(), QStringLiteral("Hilfe"));
    }

    void showsMusicianEmployersAndYears()
    {
        createAccounts();
        addMusicianWithServices(QStringLiteral("Kantorin Weber"));
        PdfQuellfurtExport *seite = openScreen();
        QVERIFY(!seite->showsNoData());
        QCOMPARE(seite->findChild<TitleBar *>()->title(), QStringLiteral("Erstellen von PDF"));
        ExportAuswahl *auswahl = seite->auswahl();
        QCOMPARE(auswahl->benutzerZeilen(),
                 (QStringList{QStringLiteral("Kantorin Weber"), QStringLiteral("Kirchgasse 3"),
                              QStringLiteral("12345 Quellfurt")}));
        QCOMPARE(auswahl->gemeindeAnzahl(), 2);
        // No employer is ticked at first, which is why the export tests tick theirs explicitly
        // before they press the button.
        QCOMPARE(auswahl->auswahl(), (QList<bool>{false, false}));
        QCOMPARE(auswahl->gemeindeCheckBox(0)->accessibleName(), QStringLiteral("St. Jürgen"));
        // The services lie in 2023, 2024 and 2025; the list is expected to offer 2026 as well,
        // although no service falls in it.
        QCOMPARE(auswahl->angeboteneJahre(), (QList<int>{2023, 2024, 2025, 2026}));
        QCOMPARE(auswahl->umschaltregel(), ExportAuswahl::Umschaltregel::GrenzenLeeren);
        QCOMPARE(seite->findChild<QLabel *>(QStringLiteral("hinweis"))->text(),
                 QStringLiteral(" - Hinweis: Punkte 5. Fortbildung und 6. Krankheit werden für die PDF-Ausgabe "
                                "(Quellfurt-Hainau) noch nicht unterstüzt"));
        QCOMPARE(seite->exportButton()->text(), QStringLiteral("Daten exportieren"));
        QCOMPARE(seite->exportButton()->accessibleName(), QStringLiteral("Daten exportieren"));
        // As on the workbook screens, the button runs across the column of the selection.
        QCOMPARE(seite->exportButton()->width(), auswahl->width());
    }

    void choiceIsCheckedBeforeExport_data()
    {
        QTest::addColumn<bool>("ticked");
        // With a start at 19:00, 60 gives an end at 20:00, -1 gives 18:59 and 0 gives 19:00 again.
        // An empty message stands for a choice that must be accepted and exported.
        QTest::addColumn<int>("endMinusStartMinutes");
        QTest::addColumn<QString>("message");
        QTest::newRow("no employer ticked") << false << 60 << QStringLiteral("Es wurde kein Dienstgeber ausgewählt.");
        QTest::newRow("end one minute before start") << true << -1 << QStringLiteral("Zeitraum ist ungültig !!");
        QTest::newRow("equal bounds are a period") << true << 0 << QString();
    }

    void choiceIsCheckedBeforeExport()
    {
        QFETCH(bool, ticked);
        QFETCH(int, endMinusStartMinutes);
        QFETCH(QString, message);
        createAccounts();
        addMusicianWithServices(QStringLiteral("Kantorin Weber"));
        PdfQuellfurtExport *seite = openScreen();
        const QString pfad = QDir(m_f->platform.documentsPath()).filePath(QStringLiteral("form.pdf"));
        // The dialog is given a usable path in the refused rows as well. If the check let a wrong
        // choice through, a file would be saved and the messages would differ, so the refusal
        // cannot be mistaken for a cancelled dialog.
        m_f->platform.fileDialogs.nextSavePath = pfad;
        seite->auswahl()->setAusgewaehlt(0, ticked);
        const QDateTime ab(QDate(2024, 5, 8), QTime(19, 0));
        seite->auswahl()->setAb(ab);
        seite->auswahl()->setBis(ab.addSecs(endMinusStartMinutes * 60));
        exportieren(seite);
        if (message.isEmpty()) {
            // Only the first message is compared here, so a further note after it does not fail
            // the row. value(0) yields an empty string for an empty history instead of asserting.
            QCOMPARE(snackBar().history().value(0),
                     QStringLiteral("PDF-Datei in ") + pfad + QStringLiteral(" gespeichert."));
            QVERIFY(QFile::exists(pfad));
        } else {
            QCOMPARE(snackBar().history(), QStringList{message});
            // An empty suggested name shows that the dialog was never asked: the choice has to be
            // refused before the user is bothered with a file name.
            QVERIFY(m_f->platform.fileDialogs.lastSuggestedName.isEmpty());
        }
    }

    void switchingFromYearToPeriodClearsTheFields()
    {
        createAccounts();
        addMusicianWithServices(QStringLiteral("Kantorin Weber"));
        PdfQuellfurtExport *seite = openScreen();
        ExportAuswahl *auswahl = seite->auswahl();
        QTest::mouseClick(auswahl->jahrButton(), Qt::LeftButton);
        auswahl->jahrAuswahl()->setCurrentIndex(1);
        // setCurrentIndex() called from code does not emit activated(), which Qt reserves for a
        // choice made by the user, so the signal is sent by hand. Index 1 is the second offered
        // year, 2024, hence the start on 1 January 2024.
        emit auswahl->jahrAuswahl()->activated(1);
        QCOMPARE(auswahl->ab(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        QVERIFY(auswahl->bisAufBeginn());
        QTest::mouseClick(auswahl->zeitraumButton(), Qt::LeftButton);
        QVERIFY(!auswahl->ab() && !auswahl->bis() && !auswahl->jahr());
        QVERIFY(auswahl->abFeld()->text().isEmpty());
        QVERIFY(auswahl->bisFeld()->text().isEmpty());
    }

    void saveOutcomesAreReported_data()
    {
        QTest::addColumn<QString>("ziel");  // "" cancels, "-" cannot be written, else a file name
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancelled") << QString() << QStringLiteral("Abbruch") << false;
        // The expected text ends where the path would begin, so the messages are compared by their
        // beginnings only.
        QTest::newRow("write fails") << QStringLiteral("-") << QStringLiteral("Export fehlgeschlagen: cannot write ")
                                     << false;
        QTest::newRow("saved") << QStringLiteral("vestra_dienst.pdf") << QStringLiteral("PDF-Datei in ") << true;
    }

    void saveOutcomesAreReported()
    {
        QFETCH(QString, ziel);
        QFETCH(QString, message);
        QFETCH(bool, written);
        createAccounts();
        addMusicianWithServices(QStringLiteral("Kantorin Weber"));
        PdfQuellfurtExport *seite = openScreen();
        const QDir dir(m_f->platform.documentsPath());
        // No value stands for a cancelled dialog. The "-" row points into a subfolder "fehlt" that
        // the test does not create, so opening the file for writing fails there.
        std::optional<QString> pfad;
        if (ziel == QLatin1String("-"))
            pfad = dir.filePath(QStringLiteral("fehlt/vestra_dienst.pdf"));
        else if (!ziel.isEmpty())
            pfad = dir.filePath(ziel);
        m_f->platform.fileDialogs.nextSavePath = pfad;
        seite->auswahl()->setAusgewaehlt(0, true);
        seite->auswahl()->setAusgewaehlt(1, true);
        exportieren(seite);

        QCOMPARE(m_f->platform.fileDialogs.lastSuggestedName, QStringLiteral("vestra_dienst.pdf"));
        QCOMPARE(m_f->platform.fileDialogs.lastSaveTitle, QStringLiteral("Dateinamen auswählen:"));
        // Holds in all three rows, even the cancelled one: the finished PDF is handed to the
        // dialog together with the suggested name, so it has to be built before the outcome is
        // known.
        QVERIFY(m_f->platform.fileDialogs.lastSavedBytes.startsWith("%PDF-"));
        const QStringList shown = snackBar().history();
        QVERIFY2(shown.value(0).startsWith(message), qPrintable(shown.join(QLatin1Char('|'))));
        // Reads as "if the message speaks of saving, a file was written"; the cancelled and the
        // failed export must not claim success.
        QVERIFY(!shown.value(0).contains(QStringLiteral("gespeichert")) || written);
        QCOMPARE(pfad && QFile::exists(*pfad), written);
        // The rehearsal with factor 2.75 stands in no line of the form; only a saved file mentions it.
        if (written)
            QCOMPARE(shown.value(1),
                     QStringLiteral("Hinweis: 1 Dienst des Zeitraums steht in keiner Zeile des Formulars (seine "
                                    "Gruppe oder sein Stundenfaktor kommt darin nicht vor)."));
        else
            QCOMPARE(shown.size(), 1);
    }

    void aSecondOpeningShowsNothingOfAnotherAccount()
    {
        createAccounts();
        addMusicianWithServices(QStringLiteral("Kantorin Weber"));
        PdfQuellfurtExport *erste = openScreen();
        // Makes sure that the first account really had data loaded. Without it, the empty lists
        // checked below would prove nothing.
        QCOMPARE(erste->excelGemeindeList().size(), 2);

        m_f->auth().logout();
        // The second account gets no musician of its own, so whatever its screen showed could only
        // be left over from the first one.
        signIn(QStringLiteral("zweite@example.de"));
        PdfQuellfurtExport *zweite = openScreen();
        QVERIFY(zweite->excelList().isEmpty());
        QVERIFY(zweite->excelGemeindeList().isEmpty());
        QVERIFY(zweite->excelBenutzerList().isEmpty());
        QVERIFY(zweite->showsNoData());
        QCOMPARE(zweite->auswahl()->gemeindeAnzahl(), 0);
        QVERIFY(!zweite->auswahl()->benutzerZeilen().contains(QStringLiteral("Kantorin Weber")));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it.
QTEST_MAIN(TestPdfQuellfurtExport)
#include "tst_pdf_quellfurt_export.moc"
