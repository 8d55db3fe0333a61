/*
 * Operates the export screens in an app window and opens the files they produce, with a scripted
 * file dialog that supplies the save path and keeps the bytes. init() signs in an account and
 * shows the window; stammdaten() then stores one musician, two employers and four services, from
 * which the expected cells can be worked out by hand. A test ticks employers by index, chooses a
 * period or a year, starts the export and waits for its end signal, since the work is done in the
 * background. Two tests change to a normal account to find out which settings row an export may
 * use.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "excel_export.h"
#include "exports/xlsx_reader.h"
#include "models/app_user.h"
#include "models/benutzer.h"
#include "models/dienst.h"
#include "models/entgelt.h"
#include "models/gemeinde.h"
#include "pdf_quellfurt_export.h"
#include "providers/theme_mode.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "screens/dienste/excel_verguetung_seite.h"
#include "support/app_fixture.h"
#include "widgets/busy_button.h"
#include "widgets/busy_overlay.h"
#include "widgets/export_auswahl.h"
#include "widgets/export_seite.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

// Takes local time, so the result depends on the time zone that initTestCase() sets. It must not
// be called earlier, for instance from a static initialiser.
qint64 ms(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

}  // namespace

class TestExportScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppFixture> m_f;
    // The ids are 0 until stammdaten() has run; a service stored before that would belong to
    // nobody.
    qint64 m_benutzer = 0;
    qint64 m_marien = 0;
    qint64 m_dorf = 0;
    // Lives as long as the test object, so files written by one test are still there for the next;
    // only the app is new each time.
    QTemporaryDir m_dir;

    Registry &registry() { return m_f->registry; }
    SnackBarHost &snackBar() { return m_f->app->snackBar(); }
    ScriptedFileDialogs &dialogs() { return m_f->platform.fileDialogs; }

    // Registers the first account and stays signed in with it. For a normal account a second one
    // with kRoleUser is created, the first logs out and the second logs in, so afterwards both
    // exist and the later one is active.
    void signIn(bool normalAccount)
    {
        const auto error = AppFixture::await(m_f->auth().registerAccount(
            QStringLiteral("kantorin@example.de"), QStringLiteral("Geheim123"), QStringLiteral("Kantorin")));
        // A failed QVERIFY leaves only this helper; the calling test is marked as failed but runs
        // on.
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        if (!normalAccount)
            return;
        // An empty result means success here, as with the other calls, hence the negation.
        QVERIFY(!m_f->auth().registerUser(QStringLiteral("organist@example.de"), QStringLiteral("Geheim123"),
                                          QStringLiteral("Organist"), AppUser::kRoleUser));
        m_f->auth().logout();
        const auto login =
            AppFixture::await(m_f->auth().login(QStringLiteral("organist@example.de"), QStringLiteral("Geheim123")));
        QVERIFY2(!login, qPrintable(login.value_or(QString())));
    }

    qint64 entgelt(const QString &gruppe, const QString &art, double faktor)
    {
        Entgelt e;
        e.gruppe = gruppe;
        e.artDesDienstes = art;
        e.stundenFaktor = faktor;
        return registry().entgeltRepositoryProvider().insert(e);
    }

    // m_benutzer must be set already. An empty km means that the service has no distance of its
    // own.
    void dienst(qint64 gemeinde, qint64 entgeltId, qint64 von, qint64 bis, const QString &km = QString())
    {
        Dienst d;
        d.benutzerId = m_benutzer;
        d.gemeindeId = gemeinde;
        d.entgeltId = entgeltId;
        d.datumVon = von;
        d.datumBis = bis;
        // The duration is kept in milliseconds: a service from 10:00 to 11:30 gets 5,400,000.
        d.stundenGenau = bis - von;
        d.km = km;
        QVERIFY(registry().diensteRepositoryProvider().insert(d) > 0);
    }

    // A musician with services at two employers; one rehearsal of group V has a factor the
    // remuneration form has no row for.
    void stammdaten()
    {
        Benutzer b;
        b.name = QStringLiteral("Anna Berg");
        b.vorname = QStringLiteral("Anna");
        b.nachname = QStringLiteral("Berg");
        b.strasse = QStringLiteral("Kirchweg 3");
        b.ort = QStringLiteral("12345 Quellfurt");
        b.stundenSatz = 20.0;
        m_benutzer = registry().benutzerRepositoryProvider().insert(b);
        // The same object is filled twice, so a field that is not set again carries over to the
        // second employer. The tests rely on the order in the selection: St. Marien is entry 0,
        // Dorfkirche entry 1.
        Gemeinde g;
        g.name = QStringLiteral("St. Marien (Nord)");
        g.km = QStringLiteral("25");
        // The two distances differ in form on purpose of the checks: "25" is a whole number, and
        // "12,5" with its comma must arrive in the workbook as 12.5.
        m_marien = registry().gemeindeRepositoryProvider().insert(g);
        g.name = QStringLiteral("Dorfkirche");
        g.km = QStringLiteral("12,5");
        m_dorf = registry().gemeindeRepositoryProvider().insert(g);
        const qint64 a = entgelt(QStringLiteral("A"), QStringLiteral("Hauptgottesdienst mit Abendmahl"), 3.0);
        const qint64 v = entgelt(QStringLiteral("V"), QStringLiteral("Vokalchor"), 1.5);
        // Crosses the year: it starts in 2023 and ends at 01:00 on 1 January 2024. The tests of
        // year mode turn on which of the two dates counts. Its own distance of 12,5 also differs
        // from the 25 km of the employer.
        dienst(m_marien, a, ms(2023, 12, 31, 23, 0), ms(2024, 1, 1, 1, 0), QStringLiteral("12,5"));
        dienst(m_marien, a, ms(2024, 3, 10, 10, 0), ms(2024, 3, 10, 11, 30));
        dienst(m_marien, v, ms(2024, 4, 2, 19, 0), ms(2024, 4, 2, 20, 0));
        dienst(m_dorf, a, ms(2025, 5, 1, 10, 0), ms(2025, 5, 1, 11, 0));
        // Comes last, so that whatever follows the current musician finds the employers and
        // services already stored.
        registry().aktuellerBenutzerProvider().update(m_benutzer);
    }

    // Screen may be the concrete class or a common base such as ExportSeite, as long as
    // qobject_cast can reach it. A route that builds something else ends the whole run, because
    // the callers use the pointer unchecked.
    template <typename Screen>
    Screen *open(const QString &route)
    {
        auto *screen = qobject_cast<Screen *>(m_f->navigator().pushNamed(route));
        if (!screen)
            qFatal("export screen not built");
        QCoreApplication::processEvents();  // the data is read after the first drawing
        return screen;
    }

    // A fresh program with a normal account signed in, and its musician with services.
    void alsNormalesKonto()
    {
        // Reset first, so that the old app is gone before the new one is built. A bare assignment
        // would construct the second app while the first still exists.
        m_f.reset();
        m_f = std::make_unique<AppFixture>();
        // An empty widget takes the place of the start screen at the bottom of the stack.
        m_f->navigator().pushScreen(QStringLiteral("/"), new QWidget);
        signIn(true);
        stammdaten();
    }

    // The travel figure B47 of St. Marien in a remuneration workbook of all services; -1 when no
    // workbook was made.
    double marienB47(const QString &datei)
    {
        auto *seite = open<ExcelVerguetungSeite>(QStringLiteral("/excel_verguetung"));
        seite->auswahl()->setAusgewaehlt(0, true);
        dialogs().nextSavePath = QDir(m_dir.path()).filePath(datei);
        // Set up before the export starts; a spy sees only the signals sent after its creation.
        QSignalSpy beendet(seite, &ExcelVerguetungSeite::exportBeendet);
        seite->exportStarten();
        // The -1 cannot be mistaken for a result, since 0 is a real one when the kilometre filter
        // excludes the employer.
        if (!beendet.wait(20000))
            return -1;
        const QJsonObject book = XlsxReader::dump(dialogs().lastSavedBytes);
        return XlsxReader::value(XlsxReader::sheet(book, QStringLiteral("St. Marien (Nord)")), QStringLiteral("B47"))
            .toDouble();
    }

    // Goes through m_f directly because the snackBar() helper is not const. An empty history gives
    // an empty string, not an assertion.
    QString lastMessage() const
    {
        return m_f->app->snackBar().history().value(m_f->app->snackBar().history().size() - 1);
    }

private slots:
    void initTestCase()
    {
        // Set before any date is converted. Bounds of years and days are local times, so a fixed
        // zone gives the same cells on every machine: 23:00 on 31 December is 22:00 UTC in Berlin,
        // but still the old year.
        qputenv("TZ", "Europe/Berlin");
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_f = std::make_unique<AppFixture>();
        m_f->navigator().pushScreen(QStringLiteral("/"), new QWidget);
        m_f->app->window()->resize(1024, 700);
        // The tests check isVisible() and the keyboard focus, and both need a window that is
        // really shown.
        m_f->app->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f->app->window()));
        signIn(false);
    }

    void cleanup() { m_f.reset(); }

    void listeOhneDaten()
    {
        // Without a current musician there is nothing to choose from. The title differs as well:
        // "=> Excel" here, "> Excel.xlsx" in listeSpeichern().
        registry().aktuellerBenutzerProvider().update(std::nullopt);
        auto *seite = open<ExcelExport>(QStringLiteral("/goto_excelexport"));
        QCOMPARE(seite->scaffold()->titleBar()->title(), QStringLiteral("Erstellen von Export => Excel"));
        QVERIFY(!seite->auswahl()->isVisibleTo(seite));
        QVERIFY(seite->findChild<QWidget *>(QStringLiteral("keineDaten"))->isVisibleTo(seite));

        // The orange information sign follows a change of the theme.
        QLabel *symbol = nullptr;
        // The sign has no object name to search for; it is recognised as the label that carries a
        // picture.
        for (QLabel *label : seite->findChild<QWidget *>(QStringLiteral("keineDaten"))->findChildren<QLabel *>())
            if (!label->pixmap().isNull())
                symbol = label;
        QVERIFY(symbol);
        // Returns the first fully opaque pixel from the top left. Half-transparent pixels at the
        // smoothed edges are passed over, since their colour may be off by rounding. If none is
        // found, the result is 0 with alpha 0, which cannot equal QColor::rgb(), whose alpha is
        // 255.
        const auto farbe = [symbol] {
            const QImage bild = symbol->pixmap().toImage();
            for (int y = 0; y < bild.height(); ++y)
                for (int x = 0; x < bild.width(); ++x)
                    if (bild.pixelColor(x, y).alpha() == 255)
                        return bild.pixelColor(x, y).rgb();
            return QRgb(0);
        };
        QCOMPARE(farbe(), ThemeColors::light().warning.rgb());
        registry().themeModeProvider().update(ThemeMode::Dark);
        // Retried, as the new picture may come a little later. The same label is read again, so a
        // theme change has to replace its picture and not the label.
        QTRY_COMPARE(farbe(), ThemeColors::darkTheme().warning.rgb());
    }

    void verguetungOhneDaten()
    {
        registry().aktuellerBenutzerProvider().update(std::nullopt);
        auto *seite = open<ExcelVerguetungSeite>(QStringLiteral("/excel_verguetung"));
        QCOMPARE(seite->scaffold()->titleBar()->title(), QStringLiteral("Vergütungs-Export Excel-Muster Quellfurt"));
        // Here the object of this name is the label itself; on the list screen it is a container
        // with the sign inside.
        const auto *leer = seite->findChild<QLabel *>(QStringLiteral("keineDaten"));
        QVERIFY(leer->isVisibleTo(seite));
        QCOMPARE(leer->text(), QStringLiteral("-- Meldung --\nKeine Daten vorhanden!"));
    }

    // The checks before any work: nothing ticked, and an end before the start.
    void pruefungen_data()
    {
        // Also supplies the rows for bedienelementeHabenNamen(), so a route added here is run
        // through both tests.
        QTest::addColumn<QString>("route");
        QTest::newRow("list workbook") << QStringLiteral("/goto_excelexport");
        QTest::newRow("remuneration workbook") << QStringLiteral("/excel_verguetung");
    }

    void pruefungen()
    {
        QFETCH(QString, route);
        stammdaten();
        QWidget *seite = m_f->navigator().pushNamed(route);
        QCoreApplication::processEvents();
        // Found by type and object name, so that one test body serves both screens.
        auto *auswahl = seite->findChild<ExportAuswahl *>();
        auto *knopf = seite->findChild<BusyButton *>(QStringLiteral("exportButton"));
        QCOMPARE(auswahl->benutzerZeilen(), QStringList({QStringLiteral("Anna Berg"), QStringLiteral("Kirchweg 3"),
                                                         QStringLiteral("12345 Quellfurt")}));
        QCOMPARE(auswahl->gemeindeAnzahl(), 2);
        // The services start in 2023, 2024 and 2025. 2026 is offered as well, although no service
        // falls into it.
        QCOMPARE(auswahl->angeboteneJahre(), QList<int>({2023, 2024, 2025, 2026}));

        QTest::mouseClick(knopf, Qt::LeftButton);
        QCOMPARE(lastMessage(), QStringLiteral("Es wurde kein Dienstgeber ausgewählt."));
        // One employer has to be ticked now, otherwise the first check would answer again and the
        // period would not be reached.
        auswahl->setAusgewaehlt(0, true);
        auswahl->setAb(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
        // One minute before the start at 12:00 on the same day, so a comparison of the dates alone
        // would let it pass.
        auswahl->setBis(QDateTime(QDate(2024, 6, 1), QTime(11, 59)));
        QTest::mouseClick(knopf, Qt::LeftButton);
        QCOMPARE(lastMessage(), QStringLiteral("Zeitraum ist ungültig !!"));
        QVERIFY(!knopf->isBusy());
        // The suggested name is set when the file dialog is asked, so an empty one shows that
        // neither attempt got that far.
        QVERIFY(dialogs().lastSuggestedName.isEmpty());
    }

    void listeSpeichern_data()
    {
        QTest::addColumn<int>("ausgang");  // 0 saved, 1 cancelled, 2 write failure
        QTest::newRow("saved") << 0;
        QTest::newRow("cancelled") << 1;
        QTest::newRow("cannot write") << 2;
    }

    void listeSpeichern()
    {
        QFETCH(int, ausgang);
        stammdaten();
        auto *seite = open<ExcelExport>(QStringLiteral("/goto_excelexport"));
        QCOMPARE(seite->scaffold()->titleBar()->title(), QStringLiteral("Erstellen von Export > Excel.xlsx"));
        // The name of the employer toggles its tick, as the box does.
        QTest::mouseClick(seite->auswahl()->gemeindeLabel(0), Qt::LeftButton);
        // One entry for each employer in the order shown; the click on the name of the first must
        // leave the second alone.
        QCOMPARE(seite->auswahl()->auswahl(), QList<bool>({true, false}));
        // Mode "Jahr" 2024: the New Year's Eve service starting in 2023 is not in it.
        QTest::mouseClick(seite->auswahl()->jahrButton(), Qt::LeftButton);
        seite->auswahl()->setJahr(2024);

        // The cancelled case sets no path at all, and the dialog then answers as if dismissed. In
        // the failing case the folder "fehlt" does not exist, so the file cannot be created there.
        const QString pfad = QDir(m_dir.path()).filePath(QStringLiteral("liste.xlsx"));
        if (ausgang == 0)
            dialogs().nextSavePath = pfad;
        else if (ausgang == 2)
            dialogs().nextSavePath = QDir(m_dir.path()).filePath(QStringLiteral("fehlt/liste.xlsx"));
        // Has to exist before the click, as the end of the export is awaited through it.
        QSignalSpy beendet(seite, &ExcelExport::exportBeendet);
        QTest::mouseClick(seite->exportButton(), Qt::LeftButton);
        // Busy while the worker writes: the button shows its ring and cannot be pressed again.
        QVERIFY(seite->isBusy());
        QVERIFY(seite->exportButton()->isBusy());
        QVERIFY(!seite->exportButton()->isEnabled());
        QVERIFY(beendet.wait(20000));
        QVERIFY(!seite->exportButton()->isBusy());
        QCOMPARE(dialogs().lastSuggestedName, QStringLiteral("vestra_dienst.xlsx"));
        QCOMPARE(dialogs().lastSaveTitle, QStringLiteral("Dateinamen auswählen:"));

        // Checked for all three outcomes: the workbook is complete before the dialog is asked, so
        // its bytes are there even when nothing is saved.
        const QJsonObject book = XlsxReader::dump(dialogs().lastSavedBytes);
        // The list workbook turns the parentheses of the employer's name into blanks, which gives
        // two blanks before "Nord" and one after it. The remuneration workbook keeps the
        // parentheses.
        QCOMPARE(XlsxReader::sheetNames(book), QStringList{QStringLiteral("St. Marien  Nord ")});
        const QJsonObject s = XlsxReader::sheet(book, QStringLiteral("St. Marien  Nord "));
        QCOMPARE(XlsxReader::value(s, QStringLiteral("G2")).toDouble(), 2024.0);
        // The services begin in row 12. St. Marien has two that start in 2024, on 10 March and 2
        // April, so they fill rows 12 and 13 and the total stands in row 14. If New Year's Eve
        // were counted too, A12 would show 2023 and the total would move down.
        QCOMPARE(XlsxReader::value(s, QStringLiteral("A12")).toString(), QStringLiteral("2024-03-10T00:00:00"));
        QCOMPARE(XlsxReader::value(s, QStringLiteral("D14")).toString(), QStringLiteral("Summe:"));

        switch (ausgang) {
            case 0:
                QCOMPARE(lastMessage(), QStringLiteral("Excel-Datei nach %1 gespeichert.").arg(pfad));
                QVERIFY(QFile::exists(pfad));
                break;
            case 1:
                QCOMPARE(lastMessage(), QStringLiteral("Abbruch."));
                break;
            default:
                QVERIFY2(lastMessage().startsWith(QStringLiteral("Export fehlgeschlagen: ")),
                         qPrintable(lastMessage()));
                // The whole history is searched, because a wrong success message could stand
                // before the last one.
                for (const QString &text : snackBar().history())
                    QVERIFY(!text.contains(QStringLiteral("gespeichert")));
                break;
        }
    }

    // The three export screens end in the same button: green as every button that saves, across
    // the column of the selection.
    void einheitlicherExportKnopf_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<ThemeMode>("thema");
        // Two themes times three routes give six rows; the theme in the name keeps them apart in
        // the report.
        for (const ThemeMode thema : {ThemeMode::Light, ThemeMode::Dark}) {
            const char *name = thema == ThemeMode::Dark ? "dark" : "light";
            QTest::addRow("list workbook, %s", name) << QStringLiteral("/goto_excelexport") << thema;
            QTest::addRow("remuneration workbook, %s", name) << QStringLiteral("/excel_verguetung") << thema;
            QTest::addRow("office form, %s", name) << QStringLiteral("/goto_pdf_quellfurt_export") << thema;
        }
    }

    void einheitlicherExportKnopf()
    {
        QFETCH(QString, route);
        QFETCH(ThemeMode, thema);
        stammdaten();
        // Set before the screen is built, so this test is about a screen opened in that theme and
        // not about one that changes while open.
        registry().themeModeProvider().update(thema);
        QWidget *seite = m_f->navigator().pushNamed(route);
        auto *auswahl = seite->findChild<ExportAuswahl *>();
        BusyButton *knopf = seite->findChild<BusyButton *>();
        // Waits because a screen may read its data only after its first drawing; the width
        // compared below needs both widgets laid out.
        QTRY_VERIFY(auswahl->isVisible() && knopf->isVisible());
        QCOMPARE(knopf->text(), QStringLiteral("Daten exportieren"));
        QCOMPARE(knopf->width(), auswahl->width());
        // Left of the label, away from the rounded ends: the button's own colour.
        const QImage bild = knopf->grab().toImage();
        // The sample lies at one eighth of the width and half the height, for example x = 50 in a
        // picture 400 pixels wide. ThemeColors::current() follows the theme set above, so one line
        // covers both.
        QCOMPARE(bild.pixelColor(bild.width() / 8, bild.height() / 2).rgb(), ThemeColors::current().save.rgb());
    }

    // Every control a screen reader reaches carries a name.
    void bedienelementeHabenNamen_data() { pruefungen_data(); }

    void bedienelementeHabenNamen()
    {
        QFETCH(QString, route);
        stammdaten();
        QWidget *seite = m_f->navigator().pushNamed(route);
        QCoreApplication::processEvents();
        // Guards against a loop that passes because it found nothing. The minimum is 1 back + 1
        // help + 2 ticks + 2 segments + 2 date fields + 1 button = 9.
        int geprueft = 0;
        for (QWidget *w : seite->findChildren<QWidget *>()) {
            const bool bedienelement =
                qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w);
            // Hidden controls and those that cannot take the focus are left out, for instance the
            // fields of the mode that is not selected.
            if (!bedienelement || !w->isVisibleTo(seite) || w->focusPolicy() == Qt::NoFocus)
                continue;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            // The message gives class and object name, since a control without a name could hardly
            // be found otherwise.
            QVERIFY2(
                !a->text(QAccessible::Name).trimmed().isEmpty(),
                qPrintable(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()));
            ++geprueft;
        }
        // Back, help, two ticks, two segments, two date fields, the button.
        QVERIFY(geprueft >= 9);
    }

    // Tab from the title bar runs through the ticks, the segments and the fields to the button.
    void tabReihenfolge()
    {
        stammdaten();
        auto *seite = open<ExcelExport>(QStringLiteral("/goto_excelexport"));
        // Tab moves the focus only within the active window.
        QApplication::setActiveWindow(m_f->app->window());
        auto *hilfe = seite->findChild<QWidget *>(QStringLiteral("helpButton"));
        hilfe->setFocus();
        // The two segments are one stop, like radio buttons; the arrow keys switch between them.
        const QList<QWidget *> erwartet{seite->auswahl()->gemeindeCheckBox(0), seite->auswahl()->gemeindeCheckBox(1),
                                        seite->auswahl()->zeitraumButton(),    seite->auswahl()->abFeld(),
                                        seite->auswahl()->bisFeld(),           seite->exportButton()};
        // Each key goes to the widget that has the focus at that moment, so a stop too many or too
        // few fails at its place in the list.
        for (QWidget *naechstes : erwartet) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), naechstes);
        }
        seite->auswahl()->zeitraumButton()->setFocus();
        // The arrow must switch the mode as well as the focus. After that the choice of the year
        // stands where the two date fields were, and Tab has to reach it directly.
        QTest::keyClick(seite->auswahl()->zeitraumButton(), Qt::Key_Right);
        QCOMPARE(seite->auswahl()->modus(), ExportAuswahl::Modus::Jahr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), seite->auswahl()->jahrAuswahl());
    }

    void kopfJahr_data()
    {
        // 0 and an invalid date stand for "not given" in the table; the test turns them into
        // std::nullopt before the call.
        QTest::addColumn<int>("jahr");  // 0: none
        QTest::addColumn<QDateTime>("ab");
        QTest::addColumn<int>("erwartet");
        QTest::newRow("chosen year") << 2022 << QDateTime(QDate(2019, 5, 1), QTime(0, 0)) << 2022;
        QTest::newRow("year of the start") << 0 << QDateTime(QDate(2019, 5, 1), QTime(0, 0)) << 2019;
        QTest::newRow("current year") << 0 << QDateTime() << 2031;
    }

    void kopfJahr()
    {
        QFETCH(int, jahr);
        QFETCH(QDateTime, ab);
        QFETCH(int, erwartet);
        // The order of precedence is chosen year, year of the start, current year: 2022 wins over
        // a start in 2019. The current year is handed in as 2031, so the result does not depend on
        // the clock.
        QCOMPARE(ExcelExport::kopfJahr(jahr ? std::optional<int>(jahr) : std::nullopt,
                                       ab.isValid() ? std::optional<QDateTime>(ab) : std::nullopt, 2031),
                 erwartet);
    }

    void verguetungSpeichern()
    {
        stammdaten();
        auto *seite = open<ExcelVerguetungSeite>(QStringLiteral("/excel_verguetung"));
        const auto *hinweis = seite->findChild<QLabel *>(QStringLiteral("hinweis"));
        QVERIFY(hinweis->isVisibleTo(seite));
        QCOMPARE(hinweis->text(), QStringLiteral("Hinweis:\nDas Musterformular der Verwaltungsstelle Quellfurt "
                                                 "verarbeitet noch keine „Mehrarbeit bei Kasualien“"));
        seite->auswahl()->setAusgewaehlt(0, true);
        seite->auswahl()->setAusgewaehlt(1, true);
        const QString pfad = QDir(m_dir.path()).filePath(QStringLiteral("verguetung.xlsx"));
        dialogs().nextSavePath = pfad;
        QSignalSpy beendet(seite, &ExcelVerguetungSeite::exportBeendet);
        QTest::mouseClick(seite->exportButton(), Qt::LeftButton);
        // Busy: the button's ring and the progress card over the screen.
        QVERIFY(seite->isBusy());
        QVERIFY(seite->exportButton()->isBusy());
        // Can be checked right after the click, because the work goes on in the background and its
        // end is reported through the event loop.
        QVERIFY(seite->fortschritt()->isVisible());
        QVERIFY(beendet.wait(20000));
        QVERIFY(!seite->isBusy());
        QVERIFY(!seite->fortschritt()->isVisible());

        QCOMPARE(dialogs().lastSaveTitle, QStringLiteral("Vergütungs-Excel speichern"));
        // The name holds the time of the export to the minute, which the test cannot know, so only
        // its form is checked. The call of dateiname() below checks the digits with a fixed time.
        QVERIFY2(QRegularExpression(QStringLiteral("^Vergütung_[0-9]{8}_[0-9]{4}\\.xlsx$"))
                     .match(dialogs().lastSuggestedName)
                     .hasMatch(),
                 qPrintable(dialogs().lastSuggestedName));
        QCOMPARE(ExcelVerguetungSeite::dateiname(QDateTime(QDate(2024, 3, 21), QTime(14, 30))),
                 QStringLiteral("Vergütung_20240321_1430.xlsx"));
        // More than one message is expected, so the history is searched and no order is demanded.
        const QStringList verlauf = snackBar().history();
        QVERIFY(verlauf.contains(QStringLiteral("Excel-Datei gespeichert: ") + pfad));
        // The rehearsal with a factor the form has no row for is reported, not dropped silently.
        QVERIFY2(verlauf.contains(QStringLiteral(
                     "1 Diensteinsatz des Zeitraums passt in keine Zeile des Musters und wurde nicht gezählt.")),
                 qPrintable(verlauf.join('|')));

        const QJsonObject book = XlsxReader::dump(dialogs().lastSavedBytes);
        QCOMPARE(XlsxReader::sheetNames(book),
                 QStringList({QStringLiteral("St. Marien (Nord)"), QStringLiteral("Dorfkirche")}));
        const QJsonObject marien = XlsxReader::sheet(book, QStringLiteral("St. Marien (Nord)"));
        // St. Marien has three services, two of group A and the rehearsal of group V with factor
        // 1.5. Only the two of group A may appear in this row, New Year's Eve among them, as no
        // period is set.
        QCOMPARE(XlsxReader::value(marien, QStringLiteral("B21")).toDouble(), 2.0);
        // The distance of the employer counts, not the 12,5 entered at one of the services.
        QCOMPARE(XlsxReader::value(marien, QStringLiteral("B47")).toDouble(), 25.0);
        QCOMPARE(
            XlsxReader::value(XlsxReader::sheet(book, QStringLiteral("Dorfkirche")), QStringLiteral("B47")).toDouble(),
            12.5);
    }

    // Mode "Jahr": a service belongs to the year it starts in, New Year's Eve included.
    void verguetungJahr()
    {
        stammdaten();
        auto *seite = open<ExcelVerguetungSeite>(QStringLiteral("/excel_verguetung"));
        seite->auswahl()->setAusgewaehlt(0, true);
        QTest::mouseClick(seite->auswahl()->jahrButton(), Qt::LeftButton);
        // Index 0 is the earliest offered year, 2023. Setting the index from code does not send
        // activated(), which Qt reserves for a choice by the user, so the signal is sent by hand.
        seite->auswahl()->jahrAuswahl()->setCurrentIndex(0);
        emit seite->auswahl()->jahrAuswahl()->activated(0);
        QCOMPARE(seite->auswahl()->jahr(), std::optional<int>(2023));
        dialogs().nextSavePath = QDir(m_dir.path()).filePath(QStringLiteral("jahr.xlsx"));
        QSignalSpy beendet(seite, &ExcelVerguetungSeite::exportBeendet);
        seite->exportStarten();
        QVERIFY(beendet.wait(20000));
        const QJsonObject s =
            XlsxReader::sheet(XlsxReader::dump(dialogs().lastSavedBytes), QStringLiteral("St. Marien (Nord)"));
        // Just the New Year's Eve service starts in 2023. The one of 10 March 2024 would make it
        // 2.
        QCOMPARE(XlsxReader::value(s, QStringLiteral("B21")).toDouble(), 1.0);
        QCOMPARE(XlsxReader::value(s, QStringLiteral("B29")).toDouble(), 0.0);
    }

    void verguetungAbbruchUndFehler_data()
    {
        QTest::addColumn<bool>("vorlageFehlt");
        QTest::newRow("cancelled") << false;
        QTest::newRow("template missing") << true;
    }

    void verguetungAbbruchUndFehler()
    {
        QFETCH(bool, vorlageFehlt);
        stammdaten();
        auto *seite = open<ExcelVerguetungSeite>(QStringLiteral("/excel_verguetung"));
        // Has to be set before the export starts. No file of that name is ever put into the
        // directory.
        if (vorlageFehlt)
            seite->setVorlagePfad(QDir(m_dir.path()).filePath(QStringLiteral("keine_vorlage.xlsx")));
        seite->auswahl()->setAusgewaehlt(1, true);
        QSignalSpy beendet(seite, &ExcelVerguetungSeite::exportBeendet);
        QTest::mouseClick(seite->exportButton(), Qt::LeftButton);
        // The end may already be reported during the click. wait() would then look for a further
        // signal and run into its limit, so the count is checked first.
        QVERIFY(beendet.count() == 1 || beendet.wait(20000));
        // However the export ends, the screen must be usable again: no progress card, and a button
        // that can be pressed.
        QVERIFY(!seite->isBusy());
        QVERIFY(!seite->fortschritt()->isVisible());
        QVERIFY(seite->exportButton()->isEnabled());
        if (vorlageFehlt) {
            QVERIFY2(lastMessage().startsWith(QStringLiteral("Export fehlgeschlagen: ")), qPrintable(lastMessage()));
            // A missing template must be noticed before the user is asked for a file name.
            QVERIFY(dialogs().lastSuggestedName.isEmpty());
        } else {
            QCOMPARE(lastMessage(), QStringLiteral("Abbruch."));
        }
    }

    // Switching from "Jahr" back to "Zeitraum": the list workbook keeps the year's bounds (and shows
    // them), the remuneration workbook clears them; neither keeps the year's rule that the end bound
    // belongs to a service's start.
    void zeitraumNachJahr_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("grenzenBleiben");
        // Cells are compared as text, so that one column can hold the date of the list workbook
        // and the count of the other; the number 1 reads as "1".
        QTest::addColumn<QString>("zelle");
        QTest::addColumn<QString>("imJahr");
        QTest::addColumn<QString>("danach");
        // The New Year's Eve service (31 December 2023 23:00 to 1 January 2024 01:00) belongs to 2023
        // by its start; with the same bounds as a period its end lies outside.
        QTest::newRow("list workbook") << QStringLiteral("/goto_excelexport") << true << QStringLiteral("A12")
                                       << QStringLiteral("2023-12-31T00:00:00") << QString();
        // With the bounds cleared, both services of group A at St. Marien count.
        QTest::newRow("remuneration workbook") << QStringLiteral("/excel_verguetung") << false << QStringLiteral("B21")
                                               << QStringLiteral("1") << QStringLiteral("2");
    }

    void zeitraumNachJahr()
    {
        QFETCH(QString, route);
        QFETCH(bool, grenzenBleiben);
        QFETCH(QString, zelle);
        QFETCH(QString, imJahr);
        QFETCH(QString, danach);
        stammdaten();
        // Opened through the common base, because the two routes build different classes.
        auto *seite = open<ExportSeite>(route);
        ExportAuswahl *auswahl = seite->auswahl();
        auswahl->setAusgewaehlt(0, true);
        // Runs one export and returns the chosen cell of the first sheet. The spy is local, so the
        // second run does not count the signal of the first. When no export ends, the text in
        // angle brackets matches none of the expected values.
        const auto exportiere = [&](const QString &name) {
            dialogs().nextSavePath = QDir(m_dir.path()).filePath(name);
            QSignalSpy beendet(seite, &ExportSeite::exportBeendet);
            QTest::mouseClick(seite->exportButton(), Qt::LeftButton);
            if (!beendet.wait(20000))
                return QString(QStringLiteral("<kein Export>"));
            const QJsonObject book = XlsxReader::dump(dialogs().lastSavedBytes);
            return XlsxReader::value(XlsxReader::sheet(book, XlsxReader::sheetNames(book).value(0)), zelle)
                .toVariant()
                .toString();
        };

        QTest::mouseClick(auswahl->jahrButton(), Qt::LeftButton);
        // Looked up by its text, so the test does not depend on the position of the year;
        // activated() is sent by hand again.
        auswahl->jahrAuswahl()->setCurrentIndex(auswahl->jahrAuswahl()->findText(QStringLiteral("2023")));
        emit auswahl->jahrAuswahl()->activated(auswahl->jahrAuswahl()->currentIndex());
        QCOMPARE(auswahl->jahr(), std::optional<int>(2023));
        QCOMPARE(exportiere(QStringLiteral("jahr.xlsx")), imJahr);

        QTest::mouseClick(auswahl->zeitraumButton(), Qt::LeftButton);
        QCOMPARE(auswahl->modus(), ExportAuswahl::Modus::Zeitraum);
        QVERIFY(!auswahl->jahr());
        // In year mode the end bound is held against the start of a service. Back in period mode
        // it has to apply to the end again, otherwise New Year's Eve would still be listed.
        QVERIFY(!auswahl->bisAufBeginn());
        if (grenzenBleiben) {
            QCOMPARE(auswahl->ab(), std::optional<QDateTime>(QDateTime(QDate(2023, 1, 1), QTime(0, 0))));
            // The bound is the last millisecond of the year and belongs to it, so a service that
            // starts at 23:59 still counts.
            QCOMPARE(auswahl->bis(), std::optional<QDateTime>(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999))));
            QVERIFY(auswahl->abFeld()->text().contains(QStringLiteral("2023")));
            QVERIFY(auswahl->bisFeld()->text().contains(QStringLiteral("23:59")));
        } else {
            QVERIFY(!auswahl->ab() && !auswahl->bis());
            QVERIFY(auswahl->abFeld()->text().isEmpty() && auswahl->bisFeld()->text().isEmpty());
        }
        QCOMPARE(exportiere(QStringLiteral("zeitraum.xlsx")), danach);
    }

    // Both workbook and office form use the settings row the settings screen shows for the musician:
    // one an administrator saved for it (without owner) counts, another account's never does.
    void beideExporteNehmenDieselbenEinstellungen_data()
    {
        QTest::addColumn<QString>("zeilenBesitzer");  // owner_id of the musician's row: NULL or another account
        QTest::addColumn<double>("b47");
        QTest::addColumn<bool>("kmAufFormular");
        // The row without owner applies: 25 km lie outside 30 to 40, so B47 is 0 and the form
        // shows no distance.
        QTest::newRow("saved by an administrator") << QStringLiteral("NULL") << 0.0 << false;
        // Must differ from the id of the account that signs in. The row is then ignored, no filter
        // applies, and the 25 km appear in both files.
        QTest::newRow("another account's") << QStringLiteral("3") << 25.0 << true;
    }

    void beideExporteNehmenDieselbenEinstellungen()
    {
        QFETCH(QString, zeilenBesitzer);
        QFETCH(double, b47);
        QFETCH(bool, kmAufFormular);
        alsNormalesKonto();
        // Read from the session after the change of account, since alsNormalesKonto() has built a
        // new app with new ids.
        const qint64 konto = *m_f->auth().state().user->userId;
        // The musician's row: the kilometre filter 30 to 40 leaves nothing of St. Marien's 25 km.
        // And the account's own row without musician, without a filter.
        m_f->database.exec(QStringLiteral("INSERT INTO einstellungen_table (benutzer_id, kmFilterAktiv, kmAb, kmBis, "
                                          "themeMode, owner_id) VALUES (%1, 1, 30, 40, 0, %2)")
                               .arg(m_benutzer)
                               .arg(zeilenBesitzer));
        m_f->database.exec(QStringLiteral("INSERT INTO einstellungen_table (benutzer_id, kmFilterAktiv, kmAb, kmBis, "
                                          "themeMode, owner_id) VALUES (NULL, 0, 0, 0, 0, %1)")
                               .arg(konto));

        // Exported first, from the same rows the form reads next, so any difference between the
        // two comes from the exports and not from the data.
        QCOMPARE(marienB47(QStringLiteral("km.xlsx")), b47);

        auto *formular = qobject_cast<PdfQuellfurtExport *>(
            m_f->navigator().pushNamed(QStringLiteral("/goto_pdf_quellfurt_export")));
        QVERIFY(formular);
        // The form reads its data on its own time; a tick set before that would have no employer
        // to apply to.
        QTRY_VERIFY(formular->isLoaded());
        formular->auswahl()->setAusgewaehlt(0, true);
        const QString pfad = QDir(m_dir.path()).filePath(QStringLiteral("km.pdf"));
        dialogs().nextSavePath = pfad;
        QSignalSpy fertig(formular, &PdfQuellfurtExport::exportFinished);
        QTest::mouseClick(formular->exportButton(), Qt::LeftButton);
        QVERIFY(fertig.count() == 1 || fertig.wait(30000));
        QProcess pdftotext;
        // pdftotext has to be installed and in the PATH. -layout keeps the text of one printed
        // line together, so the distance stands beside its label, and "-" sends the result to
        // standard output.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pfad, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        QString entfernung;
        for (const QString &zeile : QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            // simplified() trims the line and reduces runs of blanks to one, which the comparisons
            // with startsWith() need after -layout.
            if (zeile.contains(QStringLiteral("Einfache Entfernung")))
                entfernung = zeile.simplified();
        }
        // Kept apart from the checks below, so that a form without this line is not taken for one
        // without a distance.
        QVERIFY2(!entfernung.isEmpty(), "no line of the distance on the form");
        // The distance stands on the form, or the line to write it on.
        QCOMPARE(entfernung.startsWith(QStringLiteral("25 km")), kmAufFormular);
        // Needed besides the check for "25 km": with that alone, any other distance would pass as
        // an empty line.
        QCOMPARE(entfernung.startsWith(QStringLiteral("_____ km")), !kmAufFormular);
    }

    // A normal account never works with the settings of another account.
    void verguetungNimmtNurEigeneEinstellungen()
    {
        alsNormalesKonto();
        // The administrator's settings row: kilometre filter 10 to 40.
        SQLite::Statement q(m_f->database.sqlite(),
                            "INSERT INTO einstellungen_table (benutzer_id, kmFilterAktiv, kmAb, kmBis, themeMode, "
                            "owner_id) VALUES (NULL, 1, 10, 40, 0, 1)");
        // The insert sets owner_id to 1 while the normal account is signed in, so the row belongs
        // to someone other than the account that exports.
        q.exec();
        QCOMPARE(marienB47(QStringLiteral("eigene.xlsx")), 25.0);
    }
};

// The macro creates a QApplication before the test object, which every widget used here needs.
QTEST_MAIN(TestExportScreens)
#include "tst_export_screens.moc"
