#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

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
    qint64 m_benutzer = 0;
    qint64 m_marien = 0;
    qint64 m_dorf = 0;
    QTemporaryDir m_dir;

    Registry &registry() { return m_f->registry; }
    SnackBarHost &snackBar() { return m_f->app->snackBar(); }
    ScriptedFileDialogs &dialogs() { return m_f->platform.fileDialogs; }

    void signIn(bool normalAccount)
    {
        const auto error = AppFixture::await(m_f->auth().registerAccount(
            QStringLiteral("kantorin@example.de"), QStringLiteral("Geheim123"), QStringLiteral("Kantorin")));
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        if (!normalAccount)
            return;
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

    void dienst(qint64 gemeinde, qint64 entgeltId, qint64 von, qint64 bis, const QString &km = QString())
    {
        Dienst d;
        d.benutzerId = m_benutzer;
        d.gemeindeId = gemeinde;
        d.entgeltId = entgeltId;
        d.datumVon = von;
        d.datumBis = bis;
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
        Gemeinde g;
        g.name = QStringLiteral("St. Marien (Nord)");
        g.km = QStringLiteral("25");
        m_marien = registry().gemeindeRepositoryProvider().insert(g);
        g.name = QStringLiteral("Dorfkirche");
        g.km = QStringLiteral("12,5");
        m_dorf = registry().gemeindeRepositoryProvider().insert(g);
        const qint64 a = entgelt(QStringLiteral("A"), QStringLiteral("Hauptgottesdienst mit Abendmahl"), 3.0);
        const qint64 v = entgelt(QStringLiteral("V"), QStringLiteral("Vokalchor"), 1.5);
        dienst(m_marien, a, ms(2023, 12, 31, 23, 0), ms(2024, 1, 1, 1, 0), QStringLiteral("12,5"));
        dienst(m_marien, a, ms(2024, 3, 10, 10, 0), ms(2024, 3, 10, 11, 30));
        dienst(m_marien, v, ms(2024, 4, 2, 19, 0), ms(2024, 4, 2, 20, 0));
        dienst(m_dorf, a, ms(2025, 5, 1, 10, 0), ms(2025, 5, 1, 11, 0));
        registry().aktuellerBenutzerProvider().update(m_benutzer);
    }

    template <typename Screen>
    Screen *open(const QString &route)
    {
        auto *screen = qobject_cast<Screen *>(m_f->navigator().pushNamed(route));
        if (!screen)
            qFatal("export screen not built");
        QCoreApplication::processEvents();  // the data is read after the first drawing
        return screen;
    }

    QString lastMessage() const
    {
        return m_f->app->snackBar().history().value(m_f->app->snackBar().history().size() - 1);
    }

private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_f = std::make_unique<AppFixture>();
        m_f->navigator().pushScreen(QStringLiteral("/"), new QWidget);
        m_f->app->window()->resize(1024, 700);
        m_f->app->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f->app->window()));
        signIn(false);
    }

    void cleanup() { m_f.reset(); }

    void listeOhneDaten()
    {
        registry().aktuellerBenutzerProvider().update(std::nullopt);
        auto *seite = open<ExcelExport>(QStringLiteral("/goto_excelexport"));
        QCOMPARE(seite->scaffold()->titleBar()->title(), ExcelExport::kTitelOhneDaten);
        QVERIFY(!seite->auswahl()->isVisibleTo(seite));
        QVERIFY(seite->findChild<QWidget *>(QStringLiteral("keineDaten"))->isVisibleTo(seite));

        // The orange information sign follows a change of the theme.
        QLabel *symbol = nullptr;
        for (QLabel *label : seite->findChild<QWidget *>(QStringLiteral("keineDaten"))->findChildren<QLabel *>())
            if (!label->pixmap().isNull())
                symbol = label;
        QVERIFY(symbol);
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
        QTRY_COMPARE(farbe(), ThemeColors::darkTheme().warning.rgb());
    }

    void verguetungOhneDaten()
    {
        registry().aktuellerBenutzerProvider().update(std::nullopt);
        auto *seite = open<ExcelVerguetungSeite>(QStringLiteral("/excel_verguetung"));
        QCOMPARE(seite->scaffold()->titleBar()->title(), ExcelVerguetungSeite::kTitel);
        const auto *leer = seite->findChild<QLabel *>(QStringLiteral("keineDaten"));
        QVERIFY(leer->isVisibleTo(seite));
        QCOMPARE(leer->text(), QStringLiteral("-- Meldung --\nKeine Daten vorhanden!"));
    }

    // The checks before any work: nothing ticked, and an end before the start.
    void pruefungen_data()
    {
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
        auto *auswahl = seite->findChild<ExportAuswahl *>();
        auto *knopf = seite->findChild<BusyButton *>(QStringLiteral("exportButton"));
        QCOMPARE(auswahl->benutzerZeilen(), QStringList({QStringLiteral("Anna Berg"), QStringLiteral("Kirchweg 3"),
                                                         QStringLiteral("12345 Quellfurt")}));
        QCOMPARE(auswahl->gemeindeAnzahl(), 2);
        QCOMPARE(auswahl->angeboteneJahre(), QList<int>({2023, 2024, 2025, 2026}));

        QTest::mouseClick(knopf, Qt::LeftButton);
        QCOMPARE(lastMessage(), QStringLiteral("Es wurde kein Dienstgeber ausgewählt."));
        auswahl->setAusgewaehlt(0, true);
        auswahl->setAb(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
        auswahl->setBis(QDateTime(QDate(2024, 6, 1), QTime(11, 59)));
        QTest::mouseClick(knopf, Qt::LeftButton);
        QCOMPARE(lastMessage(), QStringLiteral("Zeitraum ist ungültig !!"));
        QVERIFY(!knopf->isBusy());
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
        QCOMPARE(seite->scaffold()->titleBar()->title(), ExcelExport::kTitel);
        // The name of the employer toggles its tick, as the box does.
        QTest::mouseClick(seite->auswahl()->gemeindeLabel(0), Qt::LeftButton);
        QCOMPARE(seite->auswahl()->auswahl(), QList<bool>({true, false}));
        // Mode "Jahr" 2024: the New Year's Eve service starting in 2023 is not in it.
        QTest::mouseClick(seite->auswahl()->jahrButton(), Qt::LeftButton);
        seite->auswahl()->setJahr(2024);

        const QString pfad = QDir(m_dir.path()).filePath(QStringLiteral("liste.xlsx"));
        if (ausgang == 0)
            dialogs().nextSavePath = pfad;
        else if (ausgang == 2)
            dialogs().nextSavePath = QDir(m_dir.path()).filePath(QStringLiteral("fehlt/liste.xlsx"));
        QSignalSpy beendet(seite, &ExcelExport::exportBeendet);
        QTest::mouseClick(seite->exportButton(), Qt::LeftButton);
        // Busy while the worker writes: the button shows its ring and cannot be pressed again.
        QVERIFY(seite->isBusy());
        QVERIFY(seite->exportButton()->isBusy());
        QVERIFY(!seite->exportButton()->isEnabled());
        QVERIFY(beendet.wait(20000));
        QVERIFY(!seite->exportButton()->isBusy());
        QCOMPARE(dialogs().lastSuggestedName, QStringLiteral("vestra_dienst.xlsx"));

        const QJsonObject book = XlsxReader::dump(dialogs().lastSavedBytes);
        QCOMPARE(XlsxReader::sheetNames(book), QStringList{QStringLiteral("St. Marien  Nord ")});
        const QJsonObject s = XlsxReader::sheet(book, QStringLiteral("St. Marien  Nord "));
        QCOMPARE(XlsxReader::value(s, QStringLiteral("G2")).toDouble(), 2024.0);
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
        registry().themeModeProvider().update(thema);
        QWidget *seite = m_f->navigator().pushNamed(route);
        auto *auswahl = seite->findChild<ExportAuswahl *>();
        BusyButton *knopf = seite->findChild<BusyButton *>();
        QTRY_VERIFY(auswahl->isVisible() && knopf->isVisible());
        QCOMPARE(knopf->text(), QStringLiteral("Daten exportieren"));
        QCOMPARE(knopf->width(), auswahl->width());
        // Left of the label, away from the rounded ends: the button's own colour.
        const QImage bild = knopf->grab().toImage();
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
        int geprueft = 0;
        for (QWidget *w : seite->findChildren<QWidget *>()) {
            const bool bedienelement =
                qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w);
            if (!bedienelement || !w->isVisibleTo(seite) || w->focusPolicy() == Qt::NoFocus)
                continue;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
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
        QApplication::setActiveWindow(m_f->app->window());
        auto *hilfe = seite->findChild<QWidget *>(QStringLiteral("helpButton"));
        hilfe->setFocus();
        // The two segments are one stop, like radio buttons; the arrow keys switch between them.
        const QList<QWidget *> erwartet{seite->auswahl()->gemeindeCheckBox(0), seite->auswahl()->gemeindeCheckBox(1),
                                        seite->auswahl()->zeitraumButton(),    seite->auswahl()->abFeld(),
                                        seite->auswahl()->bisFeld(),           seite->exportButton()};
        for (QWidget *naechstes : erwartet) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), naechstes);
        }
        seite->auswahl()->zeitraumButton()->setFocus();
        QTest::keyClick(seite->auswahl()->zeitraumButton(), Qt::Key_Right);
        QCOMPARE(seite->auswahl()->modus(), ExportAuswahl::Modus::Jahr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), seite->auswahl()->jahrAuswahl());
    }

    void kopfJahr_data()
    {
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
        QCOMPARE(ExcelExport::kopfJahr(jahr ? std::optional<int>(jahr) : std::nullopt,
                                       ab.isValid() ? std::optional<QDateTime>(ab) : std::nullopt, 2031),
                 erwartet);
    }

    void verguetungSpeichern()
    {
        stammdaten();
        auto *seite = open<ExcelVerguetungSeite>(QStringLiteral("/excel_verguetung"));
        QVERIFY(seite->findChild<QLabel *>(QStringLiteral("hinweis"))->isVisibleTo(seite));
        seite->auswahl()->setAusgewaehlt(0, true);
        seite->auswahl()->setAusgewaehlt(1, true);
        const QString pfad = QDir(m_dir.path()).filePath(QStringLiteral("verguetung.xlsx"));
        dialogs().nextSavePath = pfad;
        QSignalSpy beendet(seite, &ExcelVerguetungSeite::exportBeendet);
        QTest::mouseClick(seite->exportButton(), Qt::LeftButton);
        // Busy: the button's ring and the progress card over the screen.
        QVERIFY(seite->isBusy());
        QVERIFY(seite->exportButton()->isBusy());
        QVERIFY(seite->fortschritt()->isVisible());
        QVERIFY(beendet.wait(20000));
        QVERIFY(!seite->isBusy());
        QVERIFY(!seite->fortschritt()->isVisible());

        QVERIFY2(QRegularExpression(QStringLiteral("^Vergütung_[0-9]{8}_[0-9]{4}\\.xlsx$"))
                     .match(dialogs().lastSuggestedName)
                     .hasMatch(),
                 qPrintable(dialogs().lastSuggestedName));
        QCOMPARE(ExcelVerguetungSeite::dateiname(QDateTime(QDate(2024, 3, 21), QTime(14, 30))),
                 QStringLiteral("Vergütung_20240321_1430.xlsx"));
        const QStringList verlauf = snackBar().history();
        QVERIFY(verlauf.contains(QStringLiteral("Excel-Datei gespeichert: ") + pfad));
        // The rehearsal with a factor the form has no row for is reported, not dropped silently.
        QVERIFY2(verlauf.contains(ExcelVerguetungSeite::nichtGezaehltText(1)), qPrintable(verlauf.join('|')));

        const QJsonObject book = XlsxReader::dump(dialogs().lastSavedBytes);
        QCOMPARE(XlsxReader::sheetNames(book),
                 QStringList({QStringLiteral("St. Marien (Nord)"), QStringLiteral("Dorfkirche")}));
        const QJsonObject marien = XlsxReader::sheet(book, QStringLiteral("St. Marien (Nord)"));
        QCOMPARE(XlsxReader::value(marien, QStringLiteral("B21")).toDouble(), 2.0);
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
        seite->auswahl()->jahrAuswahl()->setCurrentIndex(0);
        emit seite->auswahl()->jahrAuswahl()->activated(0);
        QCOMPARE(seite->auswahl()->jahr(), std::optional<int>(2023));
        dialogs().nextSavePath = QDir(m_dir.path()).filePath(QStringLiteral("jahr.xlsx"));
        QSignalSpy beendet(seite, &ExcelVerguetungSeite::exportBeendet);
        seite->exportStarten();
        QVERIFY(beendet.wait(20000));
        const QJsonObject s =
            XlsxReader::sheet(XlsxReader::dump(dialogs().lastSavedBytes), QStringLiteral("St. Marien (Nord)"));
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
        if (vorlageFehlt)
            seite->setVorlagePfad(QDir(m_dir.path()).filePath(QStringLiteral("keine_vorlage.xlsx")));
        seite->auswahl()->setAusgewaehlt(1, true);
        QSignalSpy beendet(seite, &ExcelVerguetungSeite::exportBeendet);
        QTest::mouseClick(seite->exportButton(), Qt::LeftButton);
        QVERIFY(beendet.count() == 1 || beendet.wait(20000));
        QVERIFY(!seite->isBusy());
        QVERIFY(!seite->fortschritt()->isVisible());
        QVERIFY(seite->exportButton()->isEnabled());
        if (vorlageFehlt) {
            QVERIFY2(lastMessage().startsWith(QStringLiteral("Export fehlgeschlagen: ")), qPrintable(lastMessage()));
            QVERIFY(dialogs().lastSuggestedName.isEmpty());
        } else {
            QCOMPARE(lastMessage(), QStringLiteral("Abbruch."));
        }
    }

    // A normal account never works with the settings of another account.
    void verguetungNimmtNurEigeneEinstellungen()
    {
        m_f.reset();
        m_f = std::make_unique<AppFixture>();
        m_f->navigator().pushScreen(QStringLiteral("/"), new QWidget);
        signIn(true);
        stammdaten();
        // The administrator's settings row: kilometre filter 10 to 40.
        SQLite::Statement q(m_f->database.sqlite(),
                            "INSERT INTO einstellungen_table (benutzer_id, kmFilterAktiv, kmAb, kmBis, themeMode, "
                            "owner_id) VALUES (NULL, 1, 10, 40, 0, 1)");
        q.exec();
        auto *seite = open<ExcelVerguetungSeite>(QStringLiteral("/excel_verguetung"));
        seite->auswahl()->setAusgewaehlt(0, true);
        dialogs().nextSavePath = QDir(m_dir.path()).filePath(QStringLiteral("eigene.xlsx"));
        QSignalSpy beendet(seite, &ExcelVerguetungSeite::exportBeendet);
        seite->exportStarten();
        QVERIFY(beendet.wait(20000));
        const QJsonObject book = XlsxReader::dump(dialogs().lastSavedBytes);
        QCOMPARE(XlsxReader::value(XlsxReader::sheet(book, QStringLiteral("St. Marien (Nord)")), QStringLiteral("B47"))
                     .toDouble(),
                 25.0);
    }
};

QTEST_MAIN(TestExportScreens)
#include "tst_export_screens.moc"
