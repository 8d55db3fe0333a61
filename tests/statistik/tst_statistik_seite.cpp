/*
 * Drives the statistics screen inside the whole program with mouse and keyboard, and compares its
 * tables, charts, clipboard text and saved files with each other and with fixed figures. Each test
 * gets a fresh program over its own temporary database. It signs in, stores its data, sets the
 * current musician and only then opens the screen, because the screen reads its data right after
 * opening. The expected cells are German formatted text; small helpers turn them back into numbers
 * where a chart is held against a table.
 */
#include <QAbstractButton>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "models/app_user.h"
#include "models/benutzer.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "screens/statistik/statistik_seite.h"
#include "statistik/statistik_fixture.h"
#include "support/app_fixture.h"
#include "widgets/entgelt_dropdown_widget.h"
#include "widgets/export_auswahl.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"

namespace {

// Reads a table cell back as a number, with or without the euro sign. A text that is no number
// gives a warning and 0, so a comparison with a real 0 would still pass.
double zahl(const QString &text)
{
    QString t = text;
    // The grouping dots must go before the comma becomes the decimal point, or that point would be
    // removed too: "1.234,50 €" becomes "1.234,50", then "1234,50", then "1234.50".
    t.remove(QStringLiteral(" €")).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double wert = t.toDouble(&ok);
    if (!ok)
        qWarning() << "no number:" << text;
    return wert;
}

// The texts of row z from left to right. Every cell of the row needs an item, as item() gives null
// for an empty cell or a row outside the table.
QStringList zeile(const QTableWidget *t, int z)
{
    QStringList zellen;
    for (int s = 0; s < t->columnCount(); ++s)
        zellen << t->item(z, s)->text();
    return zellen;
}

// Finds a column by the exact text of its head, line breaks included, and gives its index as text,
// or an empty string if there is none. After toInt() a missing column is therefore 0, the same as
// the first column, so callers looking for a later column check for more than 0.
QString spalte(const QTableWidget *t, const QString &kopf)
{
    for (int s = 0; s < t->columnCount(); ++s) {
        if (t->horizontalHeaderItem(s)->text() == kopf)
            return QString::number(s);
    }
    return QString();
}

}  // namespace

// The program and the musicians' data are rebuilt for each test function and each data row, while
// the temporary directory lives as long as the test object, so files written by one row are still
// there for the next.
class TestStatistikSeite : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppFixture> m_f;
    std::unique_ptr<StatistikFixture> m_daten;
    QTemporaryDir m_dir;

    Registry &registry() { return m_f->registry; }
    QString lastMessage() const
    {
        const QStringList h = m_f->app->snackBar().history();
        // With an empty history the index is -1, for which value() gives an empty string where
        // at() would assert.
        return h.value(h.size() - 1);
    }

    // Registers the account the tests use as administrator. A failed QVERIFY2 leaves only this
    // helper: the failure is recorded, but the calling test goes on.
    void signInAdmin()
    {
        const auto error = AppFixture::await(m_f->auth().registerAccount(
            QStringLiteral("kantorin@example.de"), QStringLiteral("Geheim123"), QStringLiteral("Kantorin")));
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
    }

    // Opens the screen for the musician set as current before the call. A screen of another type
    // ends the run at once, since the callers use the pointer without checking it.
    StatistikSeite *oeffnen()
    {
        auto *seite = qobject_cast<StatistikSeite *>(m_f->navigator().pushNamed(QStringLiteral("/statistik")));
        if (!seite)
            qFatal("statistics screen not built");
        QCoreApplication::processEvents();  // the data is read after the first drawing
        return seite;
    }

    // Anna's year 2024, chosen in the year dropdown with the keyboard.
    StatistikSeite *anna2024()
    {
        m_daten = std::make_unique<StatistikFixture>(m_f->database);
        // A rate of 20 makes the expected pay easy to follow: 4,50 paid hours give 90,00 €, 20,50
        // give 410,00 €. It has to be stored before the screen opens.
        m_f->database.exec(
            QStringLiteral("UPDATE benutzer_table SET stundenSatz = 20 WHERE benutzer_id = %1").arg(m_daten->anna));
        registry().aktuellerBenutzerProvider().update(m_daten->anna);
        StatistikSeite *seite = oeffnen();
        QComboBox *jahre = seite->auswahl()->jahrAuswahl();
        // Both positions are read before the first key, because each key press moves the current
        // index. 2024 must stand above the current year: from index 5 to index 2, for example,
        // takes three presses of Up.
        const int von = jahre->currentIndex();
        const int nach = jahre->findData(2024);
        jahre->setFocus();
        for (int i = von; i > nach; --i)
            QTest::keyClick(jahre, Qt::Key_Up);
        return seite;
    }

private slots:
    void initTestCase()
    {
        // Fixes where midnight and the turn of a year fall, so services are sorted into the same
        // months on a machine in another time zone.
        qputenv("TZ", "Europe/Berlin");
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_f = std::make_unique<AppFixture>();
        // An empty start screen lies below the statistics screen, which the tests push on top of
        // it.
        m_f->navigator().pushScreen(QStringLiteral("/"), new QWidget);
        m_f->app->window()->resize(1024, 700);
        // The window must really be shown, because isVisible() is false for every widget whose
        // window is hidden, and many checks depend on it.
        m_f->app->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f->app->window()));
    }

    void cleanup()
    {
        // The data was built on the database inside m_f, so it is released before its owner.
        m_daten.reset();
        m_f.reset();
    }

    // Opens on the current year, which has no services: the message, no chart, nothing to save.
    // The year 2024 then shows the figures, and the administrator can switch to another musician.
    void jahrUndMusiker()
    {
        signInAdmin();
        m_daten = std::make_unique<StatistikFixture>(m_f->database);
        m_f->database.exec(
            QStringLiteral("UPDATE benutzer_table SET stundenSatz = 20 WHERE benutzer_id = %1").arg(m_daten->anna));
        registry().aktuellerBenutzerProvider().update(m_daten->anna);
        StatistikSeite *seite = oeffnen();
        QCOMPARE(seite->auswahl()->modus(), ExportAuswahl::Modus::Jahr);
        QCOMPARE(seite->auswahl()->jahr(), QDate::currentDate().year());
        QVERIFY(seite->leerHinweis()->isVisible());
        QCOMPARE(seite->leerHinweis()->text(), QStringLiteral("Keine Dienste im gewählten Zeitraum."));
        QVERIFY(seite->findChildren<QChartView *>().isEmpty());
        QVERIFY(!seite->pdfButton()->isEnabled());
        QVERIFY(!seite->bildButton()->isEnabled());
        // The musicians of the installation; the current one is chosen.
        QVERIFY(seite->benutzerAuswahl()->isVisible());
        QCOMPARE(seite->benutzerAuswahl()->count(), 2);
        QCOMPARE(seite->benutzerAuswahl()->currentText(), QStringLiteral("Anna Berg"));

        QComboBox *jahre = seite->auswahl()->jahrAuswahl();
        jahre->setFocus();
        for (int i = jahre->currentIndex(); i > jahre->findData(2024); --i)
            QTest::keyClick(jahre, Qt::Key_Up);
        QCOMPARE(seite->auswahl()->jahr(), 2024);
        QVERIFY(!seite->leerHinweis()->isVisible());
        QTableWidget *monate = seite->monatsTabelle();
        // Twelve months and the row "Summe"; row 0 is January, so row 2 is March and row 12 the
        // sum.
        QCOMPARE(monate->rowCount(), 13);
        // The pay follows from the paid hours, not from the time spent: 4,50 × 20 = 90,00 €, and
        // for the previous year 3,00 × 20 = 60,00 €.
        QCOMPARE(zeile(monate, 2),
                 (QStringList{QStringLiteral("März 2024"), QStringLiteral("2"), QStringLiteral("4,50"),
                              QStringLiteral("3,00"), QStringLiteral("90,00 €"), QStringLiteral("12,50"),
                              QStringLiteral("1"), QStringLiteral("3,00"), QStringLiteral("60,00 €")}));
        QCOMPARE(zeile(monate, 12),
                 (QStringList{QStringLiteral("Summe"), QStringLiteral("10"), QStringLiteral("20,50"),
                              QStringLiteral("16,50"), QStringLiteral("410,00 €"), QStringLiteral("67,00"),
                              QStringLiteral("2"), QStringLiteral("5,00"), QStringLiteral("100,00 €")}));
        QCOMPARE(zeile(seite->dienstgeberTabelle(), 1),
                 (QStringList{QStringLiteral("Zum Guten Hirten"), QStringLiteral("4"), QStringLiteral("8,50"),
                              QStringLiteral("4,50"), QStringLiteral("170,00 €"), QStringLiteral("10,50")}));
        QCOMPARE(seite->gruppenTabelle()->rowCount(), 10);
        QVERIFY(seite->kmHinweis()->isVisible());
        QCOMPARE(seite->kmHinweis()->text(), QStringLiteral("2 Dienste mit Kilometerangaben, die keine Zahl sind"));
        QVERIFY(seite->pdfButton()->isEnabled());
        // Copied as a spreadsheet pastes it: the heads, then one line per row.
        monate->setFocus();
        // Without a selection, Ctrl+C is expected to copy the whole table.
        monate->clearSelection();
        QTest::keyClick(monate, Qt::Key_C, Qt::ControlModifier);
        // Skipping empty parts drops the one a final line break would leave. What remains is one
        // line of heads and 13 rows, 14 in all.
        const QStringList kopie = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(kopie.size(), 14);
        // On the screen some heads are broken over several lines, such as "Bezahlte\nStunden". In
        // the copy they need spaces instead, or one head would spread over several lines of the
        // spreadsheet.
        QCOMPARE(kopie.first(),
                 QStringLiteral("Monat\tDienste\tBezahlte Stunden\tZeitaufwand (Std.)\tVergütung\t"
                                "Kilometer\tDienste Vorjahr\tBezahlte Stunden Vorjahr\tVergütung Vorjahr"));
        QCOMPARE(kopie.last(), QStringLiteral("Summe\t10\t20,50\t16,50\t410,00 €\t67,00\t2\t5,00\t100,00 €"));

        // The administrator picks the other musician with the keyboard.
        QComboBox *wer = seite->benutzerAuswahl();
        wer->setFocus();
        // There are two entries, so the direction depends on which one is current; either way the
        // key lands on the other.
        QTest::keyClick(wer, wer->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(wer->currentText(), QStringLiteral("Ben Kurz"));
        QCOMPARE(seite->benutzerId(), m_daten->ben);
        QCOMPARE(zeile(seite->monatsTabelle(), 12).mid(0, 3),
                 (QStringList{QStringLiteral("Summe"), QStringLiteral("1"), QStringLiteral("3,00")}));
        // The note belongs to the musician shown and must disappear with the change, not stay from
        // Anna.
        QVERIFY(!seite->kmHinweis()->isVisible());
    }

    // The charts draw the numbers of the tables: the stacked groups add up to each month's paid
    // hours, the line is the previous year, the employer bars the employers' hours.
    void diagrammeUndTabelleGleich()
    {
        signInAdmin();
        StatistikSeite *seite = anna2024();
        auto *monatsAnsicht = seite->findChild<QChartView *>(QStringLiteral("monatsDiagramm"));
        auto *dienstgeberAnsicht = seite->findChild<QChartView *>(QStringLiteral("dienstgeberDiagramm"));
        QVERIFY(monatsAnsicht && dienstgeberAnsicht);
        QStackedBarSeries *gestapelt = nullptr;
        QLineSeries *linie = nullptr;
        for (QAbstractSeries *s : monatsAnsicht->chart()->series()) {
            // The line is recognised by its type and not by a cast, since a spline series is also
            // a QLineSeries and would pass a cast.
            if (auto *b = qobject_cast<QStackedBarSeries *>(s))
                gestapelt = b;
            else if (s->type() == QAbstractSeries::SeriesTypeLine)
                linie = static_cast<QLineSeries *>(s);
        }
        QVERIFY(gestapelt && linie);
        QStringList gruppen;
        for (const QBarSet *set : gestapelt->barSets())
            gruppen << set->label();
        QCOMPARE(gruppen, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                       QStringLiteral("D"), QStringLiteral("I"), QStringLiteral("M"),
                                       QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("X")}));
        // In the groups' colours, as the pay dropdown shows them in this theme.
        const ThemeColors &farben = ThemeColors::current();
        // The positions rely on the order of labels checked above: 0 is group A, 2 is group C.
        QCOMPARE(gestapelt->barSets().at(0)->color(),
                 EntgeltDropdownWidget::readableColor(QColor(0x9C, 0x27, 0xB0), farben));
        QCOMPARE(gestapelt->barSets().at(2)->color(),
                 EntgeltDropdownWidget::readableColor(QColor(0x4C, 0xAF, 0x50), farben));

        QTableWidget *monate = seite->monatsTabelle();
        const int stunden = spalte(monate, QStringLiteral("Bezahlte\nStunden")).toInt();
        const int vorjahr = spalte(monate, QStringLiteral("Bezahlte\nStunden\nVorjahr")).toInt();
        // Also catches a head that was not found, which would come out as 0, the column of the
        // months.
        QVERIFY(stunden > 0 && vorjahr > 0);
        QCOMPARE(linie->count(), 12);
        // Only the twelve month rows are compared; the row "Summe" has no counterpart in the
        // chart. QCOMPARE allows for small rounding differences between doubles, which adding up
        // the groups can cause.
        for (int m = 0; m < 12; ++m) {
            double summe = 0;
            for (const QBarSet *set : gestapelt->barSets())
                summe += set->at(m);
            QCOMPARE(summe, zahl(monate->item(m, stunden)->text()));
            QCOMPARE(linie->at(m).y(), zahl(monate->item(m, vorjahr)->text()));
        }
        // A fixed figure beside the comparison: chart and table could agree and both be wrong.
        // March of the previous year has 3,00 paid hours.
        QCOMPARE(linie->at(2).y(), 3.0);

        // With no series in the chart, value(0) gives null and the cast stays null, so the next
        // check fails instead of the test crashing.
        auto *balken = qobject_cast<QBarSeries *>(dienstgeberAnsicht->chart()->series().value(0));
        QVERIFY(balken);
        QTableWidget *dienstgeber = seite->dienstgeberTabelle();
        // One bar for each employer; the last row of the table is left out. Column 2 holds the
        // paid hours, such as 8,50 for "Zum Guten Hirten".
        QCOMPARE(balken->barSets().value(0)->count(), dienstgeber->rowCount() - 1);
        for (int i = 0; i < dienstgeber->rowCount() - 1; ++i)
            QCOMPARE(balken->barSets().value(0)->at(i), zahl(dienstgeber->item(i, 2)->text()));
    }

    // The period fields of the exports: switching to "Zeitraum" keeps the year's bounds, which now
    // apply to the services' end; then a start and end picked in the fields.
    void zeitraum()
    {
        signInAdmin();
        StatistikSeite *seite = anna2024();
        ExportAuswahl *auswahl = seite->auswahl();
        QTest::mouseClick(auswahl->zeitraumButton(), Qt::LeftButton);
        QCOMPARE(auswahl->modus(), ExportAuswahl::Modus::Zeitraum);
        // New Year's Eve ends in 2025 and is no longer in the period.
        QCOMPARE(zeile(seite->monatsTabelle(), seite->monatsTabelle()->rowCount() - 1).mid(0, 3),
                 (QStringList{QStringLiteral("Summe"), QStringLiteral("9"), QStringLiteral("20,50")}));

        // Answers in the order of the clicks below, first the start, then the end. The end lies an
        // hour into May, so March, April and May get a row each and the sum makes four.
        QList<QDateTime> antworten{QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                   QDateTime(QDate(2024, 5, 1), QTime(1, 0))};
        // The picker replaces the dialog, which would wait for a user. It holds the list by
        // reference and so must not be called after this function has ended.
        auswahl->setPicker(
            [&antworten](QWidget *, const QDateTime &) -> std::optional<QDateTime> { return antworten.takeFirst(); });
        QTest::mouseClick(auswahl->abFeld(), Qt::LeftButton);
        QTest::mouseClick(auswahl->bisFeld(), Qt::LeftButton);
        // Both fields asked the picker exactly once; a third call would have taken from an empty
        // list.
        QVERIFY(antworten.isEmpty());
        QTableWidget *monate = seite->monatsTabelle();
        QCOMPARE(monate->rowCount(), 4);
        QCOMPARE(monate->item(0, 0)->text(), QStringLiteral("März 2024"));
        QCOMPARE(monate->item(2, 0)->text(), QStringLiteral("Mai 2024"));
        // The same figures as March alone, so April and May are listed although they add nothing.
        QCOMPARE(zeile(monate, 3).mid(0, 5),
                 (QStringList{QStringLiteral("Summe"), QStringLiteral("2"), QStringLiteral("4,50"),
                              QStringLiteral("3,00"), QStringLiteral("90,00 €")}));
    }

    void speichern_data()
    {
        // The column names and types must match the QFETCH lines in speichern().
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<int>("ausgang");  // 0 saved, 1 cancelled, 2 write failure
        QTest::newRow("PDF") << true << 0;
        QTest::newRow("picture") << false << 0;
        QTest::newRow("PDF cancelled") << true << 1;
        QTest::newRow("picture cannot be written") << false << 2;
    }

    void speichern()
    {
        QFETCH(bool, pdf);
        QFETCH(int, ausgang);
        signInAdmin();
        StatistikSeite *seite = anna2024();
        const QString pfad = QDir(m_dir.path()).filePath(pdf ? QStringLiteral("s.pdf") : QStringLiteral("s.png"));
        // An earlier row may have saved under the same name, and its file would satisfy the check
        // for existence below.
        QFile::remove(pfad);
        // For outcome 1 no path is set, which the file dialog double of the fresh program answers
        // as a cancelled dialog. For outcome 2 the path lies in a folder that is never created, so
        // writing must fail.
        if (ausgang == 0)
            m_f->platform.fileDialogs.nextSavePath = pfad;
        else if (ausgang == 2)
            m_f->platform.fileDialogs.nextSavePath = QDir(m_dir.path()).filePath(QStringLiteral("fehlt/s.png"));
        // The spy has to listen before the click. The signal is expected once for every outcome,
        // also after cancelling or a failure, and before the click returns, as nothing waits for
        // it.
        QSignalSpy fertig(seite, &StatistikSeite::gespeichert);
        QTest::mouseClick(pdf ? seite->pdfButton() : seite->bildButton(), Qt::LeftButton);
        QCOMPARE(fertig.size(), 1);
        QCOMPARE(m_f->platform.fileDialogs.lastSuggestedName,
                 pdf ? QStringLiteral("vestra_statistik.pdf") : QStringLiteral("vestra_statistik.png"));
        if (ausgang == 1) {
            QCOMPARE(lastMessage(), QStringLiteral("Abbruch."));
            return;
        }
        if (ausgang == 2) {
            QVERIFY2(lastMessage().startsWith(QStringLiteral("Speichern fehlgeschlagen: ")), qPrintable(lastMessage()));
            // The whole history is searched, since a message of success could have come before
            // that of the failure.
            for (const QString &text : m_f->app->snackBar().history())
                QVERIFY(!text.contains(QStringLiteral("gespeichert")));
            return;
        }
        QCOMPARE(lastMessage(),
                 (pdf ? QStringLiteral("PDF-Datei nach %1 gespeichert.") : QStringLiteral("Bild nach %1 gespeichert."))
                     .arg(pfad));
        QVERIFY(QFile::exists(pfad));
        if (!pdf) {
            QImage bild(pfad, "PNG");
            QVERIFY(!bild.isNull());
            QVERIFY2(bild.width() > 500 && bild.height() > 500,
                     qPrintable(QStringLiteral("%1x%2").arg(bild.width()).arg(bild.height())));
            // The pixel near the corner stands for the background. At least one of two points
            // further in must differ from it, which a picture of a single colour cannot meet.
            QVERIFY(bild.pixel(bild.width() / 4, bild.height() / 3) != bild.pixel(2, 2) ||
                    bild.pixel(bild.width() / 2, bild.height() / 2) != bild.pixel(2, 2));
            return;
        }
        QProcess info;
        // Needs the programs pdfinfo and pdftotext on the machine; if one cannot be started,
        // waitForFinished() returns false and the test fails.
        info.start(QStringLiteral("pdfinfo"), {pfad});
        QVERIFY(info.waitForFinished(30000));
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(infoText.contains(QStringLiteral("(A4)")), qPrintable(infoText));
        QProcess text;
        // The last argument sends the text to standard output. Finding the figures there also
        // shows that the PDF holds real text and not just a picture of the page.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pfad, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString inhalt = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString &soll :
             {QStringLiteral("Statistik – Anna Berg – 2024"), QStringLiteral("410,00 €"), QStringLiteral("20,50"),
              QStringLiteral("16,50"), QStringLiteral("67,00"), QStringLiteral("100,00 €"),
              QStringLiteral("Zum Guten Hirten"), QStringLiteral("170,00 €"), QStringLiteral("März 2024"),
              QStringLiteral("2 Dienste mit Kilometerangaben, die keine Zahl sind")})
            QVERIFY2(inhalt.contains(soll), qPrintable(soll + QStringLiteral(" fehlt in:\n") + inhalt));
    }

    // A musician's own account: no choice of musician, the current one by name; without services
    // the message and nothing else.
    void eigenesKonto()
    {
        signInAdmin();
        // The second account is created while the administrator is still signed in; only then does
        // the test change over to it.
        QVERIFY(!m_f->auth().registerUser(QStringLiteral("organist@example.de"), QStringLiteral("Geheim123"),
                                          QStringLiteral("Organist"), AppUser::kRoleUser));
        m_f->auth().logout();
        const auto login =
            AppFixture::await(m_f->auth().login(QStringLiteral("organist@example.de"), QStringLiteral("Geheim123")));
        QVERIFY2(!login, qPrintable(login.value_or(QString())));
        Benutzer b;
        b.vorname = QStringLiteral("Otto");
        b.nachname = QStringLiteral("Orgel");
        b.name = QStringLiteral("Otto Orgel");
        const qint64 id = registry().benutzerRepositoryProvider().insert(b);
        QVERIFY(id > 0);
        // Must come before opening, or the screen would not show this musician. No services are
        // stored for him, so the current year is empty.
        registry().aktuellerBenutzerProvider().update(id);
        StatistikSeite *seite = oeffnen();
        QVERIFY(!seite->benutzerAuswahl()->isVisible());
        auto *name = seite->findChild<QLabel *>(QStringLiteral("benutzerName"));
        QVERIFY(name && name->isVisible());
        QCOMPARE(name->text(), QStringLiteral("Otto Orgel"));
        // As plain text, a name containing markup characters is shown as typed instead of being
        // interpreted.
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QVERIFY(seite->leerHinweis()->isVisible());
        QVERIFY(!seite->monatsTabelle()->isVisible());
        QVERIFY(seite->findChildren<QChartView *>().isEmpty());
    }
};

// The class with Q_OBJECT stands in a source file, so its generated moc code has to be included
// here at the end.
QTEST_MAIN(TestStatistikSeite)
#include "tst_statistik_seite.moc"
