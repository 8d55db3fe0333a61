/*
 * Drives the export selection widget through setters, mouse clicks and key presses, then compares
 * what its getters, fields and signals report. The tests cover the user lines, the employer ticks,
 * the year and period modes with their bounds, the date pickers and the reasons that block an
 * export. Each test builds its own widget, so the only state they share is the time zone set
 * before the first one. The switching test runs once per rule, fed by a data table.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include "widgets/dialog_driver.h"
#include "widgets/export_auswahl.h"

using Modus = ExportAuswahl::Modus;
using Regel = ExportAuswahl::Umschaltregel;

// Lets a Regel travel inside a QVariant, which the data table of umschalten() needs. It has to
// stand at global scope and before the first use of the type as a table column.
Q_DECLARE_METATYPE(ExportAuswahl::Umschaltregel)

class TestExportAuswahl : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds this slot by its name and runs it once before all tests. A slot ending in
    // _data fills the table for the test of the same name.
    void initTestCase();
    void benutzerBlock();
    void gemeindenToggleByBoxAndName();
    void jahrSetztGrenzen();
    void umschalten_data();
    void umschalten();
    void datumFeldOeffnetDatumDannUhrzeit();
    void abgebrochenerPickerAendertNichts();
    void leerenKnopf();
    void ungueltigerZeitraum();
};

void TestExportAuswahl::initTestCase()
{
    // The bounds are local times, so their milliseconds depend on the zone. Without this line the
    // UTC check in jahrSetztGrenzen() would hold only on machines that run one hour ahead of UTC
    // in winter.
    qputenv("TZ", "Europe/Berlin");
}

void TestExportAuswahl::benutzerBlock()
{
    ExportAuswahl auswahl(Regel::GrenzenLeeren);
    // The middle line is empty on purpose: it must keep its place, so three entries come back and
    // the third does not move up.
    auswahl.setBenutzer(QStringLiteral("Anna <b>Berg</b>"), QString(), QStringLiteral("Quellfurt"));
    QCOMPARE(auswahl.benutzerZeilen(),
             QStringList({QStringLiteral("Anna <b>Berg</b>"), QString(), QStringLiteral("Quellfurt")}));
    // Names come from users: shown as typed, never as rich text.
    const auto *zeile = auswahl.findChild<QLabel *>(QStringLiteral("benutzerZeile0"));
    // findChild() returns null when no child has that name. The check ends the test here instead
    // of letting the next line dereference null.
    QVERIFY(zeile);
    QCOMPARE(zeile->textFormat(), Qt::PlainText);
}

void TestExportAuswahl::gemeindenToggleByBoxAndName()
{
    ExportAuswahl auswahl(Regel::GrenzenBehalten);
    auswahl.resize(640, 600);
    auswahl.show();
    // Clicks are aimed at the centre of a widget, so the window has to be on screen with its
    // geometry settled first.
    QVERIFY(QTest::qWaitForWindowExposed(&auswahl));
    const QString langerName =
        QStringLiteral("Evangelisch-lutherische Kirchengemeinde St. Peter & Paul zu Quellfurt-Hainau (Nord)");
    auswahl.setGemeinden({QStringLiteral("St. Marien"), langerName});
    QCoreApplication::processEvents();  // the new rows are laid out before the user can click them
    QCOMPARE(auswahl.gemeindeAnzahl(), 2);
    QCOMPARE(auswahl.auswahl(), QList<bool>({false, false}));
    QVERIFY(!auswahl.irgendeineAusgewaehlt());

    // The accessible name is the employer's name as typed, ampersand included.
    QCOMPARE(auswahl.gemeindeCheckBox(1)->accessibleName(), langerName);
    QCOMPARE(auswahl.gemeindeLabel(1)->text(), langerName);
    // A long name wraps inside the column instead of widening it.
    QVERIFY(auswahl.gemeindeLabel(1)->wordWrap());

    // The spy starts after the list is set, so it counts the three clicks alone: box 0 on, name 1
    // on, name 1 off.
    QSignalSpy geaendert(&auswahl, &ExportAuswahl::geaendert);
    QTest::mouseClick(auswahl.gemeindeCheckBox(0), Qt::LeftButton);
    QTest::mouseClick(auswahl.gemeindeLabel(1), Qt::LeftButton);
    QCOMPARE(auswahl.auswahl(), QList<bool>({true, true}));
    QTest::mouseClick(auswahl.gemeindeLabel(1), Qt::LeftButton);
    QCOMPARE(auswahl.auswahl(), QList<bool>({true, false}));
    QVERIFY(auswahl.irgendeineAusgewaehlt());
    QCOMPARE(geaendert.count(), 3);
    // Space on the focused box toggles it as well.
    auswahl.gemeindeCheckBox(1)->setFocus();
    QTest::keyClick(auswahl.gemeindeCheckBox(1), Qt::Key_Space);
    QCOMPARE(auswahl.auswahl(), QList<bool>({true, true}));

    // Tab runs through the ticks, then to the segments, though the rows were made last.
    auswahl.gemeindeCheckBox(0)->setFocus();
    // Each Tab goes to whatever holds the focus at that moment, so the test walks the real focus
    // chain. A row out of order would show up at the next comparison.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), auswahl.gemeindeCheckBox(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), auswahl.zeitraumButton());

    // A new list starts unticked.
    auswahl.setGemeinden({QStringLiteral("Dorfkirche")});
    // Both rows were ticked before this call. One false entry shows that neither the old ticks nor
    // the old number of rows survive.
    QCOMPARE(auswahl.auswahl(), QList<bool>({false}));
}

void TestExportAuswahl::jahrSetztGrenzen()
{
    ExportAuswahl auswahl(Regel::GrenzenLeeren);
    auswahl.setJahrBereich(2021, 2024);
    // The range 2021 to 2024 offers five years: the list runs one year past the upper end.
    QCOMPARE(auswahl.angeboteneJahre(), QList<int>({2021, 2022, 2023, 2024, 2025}));
    auswahl.setModus(Modus::Jahr);
    // isVisibleTo() asks whether the child would show if its parent did, so it works here although
    // the widget is never shown.
    QVERIFY(auswahl.jahrAuswahl()->isVisibleTo(&auswahl));
    QVERIFY(!auswahl.abFeld()->isVisibleTo(&auswahl));
    // Index -1 means no year is chosen yet. Switching the mode alone must not pick one.
    QCOMPARE(auswahl.jahrAuswahl()->currentIndex(), -1);
    QVERIFY(!auswahl.bisAufBeginn());

    // Index 2 is the third offered year, 2023. A combo box emits activated() for a choice made by
    // the user, not for setCurrentIndex(), so the next line emits it by hand.
    auswahl.jahrAuswahl()->setCurrentIndex(2);
    emit auswahl.jahrAuswahl()->activated(2);
    QCOMPARE(auswahl.jahr(), std::optional<int>(2023));
    QCOMPARE(*auswahl.ab(), QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
    // The upper bound is inclusive: the last millisecond of the year, not midnight of the next
    // one.
    QCOMPARE(*auswahl.bis(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999)));
    // Local time: 1 January 00:00 in Berlin is 23:00 UTC of New Year's Eve.
    QCOMPARE(*auswahl.abMs(), QDateTime(QDate(2022, 12, 31), QTime(23, 0), Qt::UTC).toMSecsSinceEpoch());
    // 2023 has 365 days, which gives 31535999999 ms between the bounds. That exceeds a 32-bit int,
    // so the product is computed as qint64. Both ends lie in winter time, so the clock changes
    // within the year cancel out.
    QCOMPARE(*auswahl.bisMs() - *auswahl.abMs(), qint64(365) * 86400000 - 1);
    QVERIFY(auswahl.bisAufBeginn());
}

void TestExportAuswahl::umschalten_data()
{
    // The column names must match the variable names in the QFETCH lines of umschalten().
    QTest::addColumn<Regel>("regel");
    QTest::addColumn<bool>("grenzenBleiben");
    QTest::newRow("list workbook keeps the bounds") << Regel::GrenzenBehalten << true;
    QTest::newRow("remuneration and office form clear them") << Regel::GrenzenLeeren << false;
}

void TestExportAuswahl::umschalten()
{
    QFETCH(Regel, regel);
    QFETCH(bool, grenzenBleiben);
    ExportAuswahl auswahl(regel);
    auswahl.resize(640, 600);
    auswahl.show();
    QVERIFY(QTest::qWaitForWindowExposed(&auswahl));
    auswahl.setJahrBereich(2024, 2024);
    QCOMPARE(auswahl.modus(), Modus::Zeitraum);
    // Created once the starting mode is known to be Zeitraum, so the two real switches below give
    // a count of exactly 2.
    QSignalSpy modus(&auswahl, &ExportAuswahl::modusGeaendert);

    QTest::mouseClick(auswahl.jahrButton(), Qt::LeftButton);
    QCOMPARE(auswahl.modus(), Modus::Jahr);
    QVERIFY(auswahl.jahrButton()->isChecked());
    auswahl.setJahr(2024);
    QTest::mouseClick(auswahl.zeitraumButton(), Qt::LeftButton);
    QCOMPARE(auswahl.modus(), Modus::Zeitraum);
    QCOMPARE(modus.count(), 2);
    // The year is forgotten under both rules. Only the bounds derived from it are treated
    // differently.
    QCOMPARE(auswahl.jahr(), std::nullopt);
    QVERIFY(!auswahl.bisAufBeginn());
    if (grenzenBleiben) {
        QCOMPARE(auswahl.abFeld()->text(), QStringLiteral("1. Januar 2024 00:00"));
        // The field shows minutes, so it ends at 23:59, while the stored bound compared next still
        // holds 59 seconds and 999 milliseconds.
        QCOMPARE(auswahl.bisFeld()->text(), QStringLiteral("31. Dezember 2024 23:59"));
        QCOMPARE(*auswahl.bis(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)));
    } else {
        QCOMPARE(auswahl.ab(), std::nullopt);
        QCOMPARE(auswahl.bis(), std::nullopt);
        QVERIFY(auswahl.abFeld()->text().isEmpty());
    }
    // A click on the segment already chosen changes nothing.
    QTest::mouseClick(auswahl.zeitraumButton(), Qt::LeftButton);
    QCOMPARE(modus.count(), 2);
}

void TestExportAuswahl::datumFeldOeffnetDatumDannUhrzeit()
{
    ExportAuswahl auswahl(Regel::GrenzenLeeren);
    auswahl.resize(640, 600);
    auswahl.show();
    QVERIFY(QTest::qWaitForWindowExposed(&auswahl));
    // Before the first year the service entry offers: an export period may reach back further.
    auswahl.setAb(QDateTime(QDate(2019, 3, 21), QTime(9, 0)));

    // Enter on the field: the date picker, then the time picker, both the program's own.
    DialogDriver driver(QStringLiteral("OK"), 2);
    // Serves both dialogs and tells them apart by the hour box. The date picker has none and is
    // accepted unchanged, so 21 March 2019 stays; in the time picker 09:00 becomes 14:30.
    driver.action = [](QDialog *dialog) {
        if (auto *hour = dialog->findChild<QSpinBox *>(QStringLiteral("stunde"))) {
            hour->setValue(14);
            dialog->findChild<QSpinBox *>(QStringLiteral("minute"))->setValue(30);
        }
        dialog->accept();
    };
    auswahl.abFeld()->setFocus();
    QTest::keyClick(auswahl.abFeld(), Qt::Key_Return);
    QCOMPARE(driver.titles, QStringList({QStringLiteral("Datum wählen"), QStringLiteral("Uhrzeit wählen")}));
    QCOMPARE(*auswahl.ab(), QDateTime(QDate(2019, 3, 21), QTime(14, 30)));
    QCOMPARE(auswahl.abFeld()->text(), QStringLiteral("21. März 2019 14:30"));

    // A click opens them too (here through a picker the test answers).
    int aufrufe = 0;
    // The replacement picker counts its calls through a reference, so the counter must outlive the
    // clicks. It answers with the suggestion plus one day. No end was set before, so the test
    // checks that a value arrives, not which one.
    auswahl.setPicker([&aufrufe](QWidget *, const QDateTime &vorschlag) -> std::optional<QDateTime> {
        ++aufrufe;
        return vorschlag.addDays(1);
    });
    QTest::mouseClick(auswahl.bisFeld(), Qt::LeftButton);
    QCOMPARE(aufrufe, 1);
    QVERIFY(auswahl.bis().has_value());
    QVERIFY(!auswahl.bisFeld()->text().isEmpty());
}

void TestExportAuswahl::abgebrochenerPickerAendertNichts()
{
    ExportAuswahl auswahl(Regel::GrenzenLeeren);
    auswahl.show();
    const QDateTime vorher(QDate(2025, 5, 1), QTime(8, 15));
    auswahl.setBis(vorher);
    // An empty optional is the answer of a cancelled picker. It must not be taken as a wish to
    // clear the bound.
    auswahl.setPicker([](QWidget *, const QDateTime &) { return std::optional<QDateTime>(); });
    auswahl.bisFeld()->setFocus();
    QTest::keyClick(auswahl.bisFeld(), Qt::Key_F4);
    QCOMPARE(auswahl.bis(), std::optional<QDateTime>(vorher));
}

void TestExportAuswahl::leerenKnopf()
{
    ExportAuswahl auswahl(Regel::GrenzenBehalten);
    auswahl.show();
    // The clear button is offered only while there is something to clear: hidden at first, shown
    // once a start is set, hidden again after the click.
    QVERIFY(!auswahl.abLeeren()->isVisibleTo(&auswahl));
    auswahl.setAb(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    QVERIFY(auswahl.abLeeren()->isVisibleTo(&auswahl));
    QCOMPARE(auswahl.abLeeren()->accessibleName(), QStringLiteral("Export ab Datum: leeren"));
    QTest::mouseClick(auswahl.abLeeren(), Qt::LeftButton);
    QCOMPARE(auswahl.ab(), std::nullopt);
    QVERIFY(auswahl.abFeld()->text().isEmpty());
    QVERIFY(!auswahl.abLeeren()->isVisibleTo(&auswahl));
}

void TestExportAuswahl::ungueltigerZeitraum()
{
    ExportAuswahl auswahl(Regel::GrenzenLeeren);
    auswahl.setGemeinden({QStringLiteral("Dorfkirche")});
    // With no employer ticked this reason is reported, although no bounds are set either. After
    // the tick the answer is empty: an export without any bounds is allowed.
    QCOMPARE(auswahl.hinderungsgrund(), QStringLiteral("Es wurde kein Dienstgeber ausgewählt."));
    auswahl.setAusgewaehlt(0, true);
    QCOMPARE(auswahl.hinderungsgrund(), std::nullopt);
    const QDateTime ab(QDate(2024, 6, 1), QTime(12, 0));
    auswahl.setAb(ab);
    QVERIFY(!auswahl.zeitraumUngueltig());
    // One minute before the start, 11:59 against 12:00, makes the period invalid.
    auswahl.setBis(ab.addSecs(-60));
    QVERIFY(auswahl.zeitraumUngueltig());
    QCOMPARE(auswahl.hinderungsgrund(), QStringLiteral("Zeitraum ist ungültig !!"));
    // Equal bounds count as valid, so the check must reject only an end that lies before the
    // start.
    auswahl.setBis(ab);
    QVERIFY(!auswahl.zeitraumUngueltig());
    // A period with an open start cannot be in the wrong order, whatever its end.
    auswahl.setAb(std::nullopt);
    QVERIFY(!auswahl.zeitraumUngueltig());
}

QTEST_MAIN(TestExportAuswahl)
#include "tst_export_auswahl.moc"
