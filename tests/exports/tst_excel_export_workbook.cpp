/*
 * Builds pay statements as xlsx bytes in memory, reads them back through XlsxReader as JSON and
 * compares cells, formulas, styles and page setup with fixed expectations. Small helpers supply
 * the header, the sheets and three sample services, whose numbers return in the expected cells:
 * factors 3.0, 2.0 and 1.5 at a rate of 20.0. Services are stored as milliseconds and shown as
 * local dates, so the time zone is set before the first test runs. The last two tests repeat the
 * build under a German number locale and let LibreOffice recalculate the formulas.
 */
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <clocale>

#include "exports/xlsx_reader.h"
#include "services/export/excel_export_workbook.h"

using Workbook = ExcelExportWorkbook;

namespace {

// Makes a service that lasts one hour whatever its factor. With faktor 3.0 the sheet still has to
// show 3.0 hours in E12, so the hours come from stundenFaktor and not from the times. The variants
// allow a null kind of service or distance.
RowMap dienst(const QDateTime &beginn, const QString &gruppe, const QVariant &art, const QVariant &faktor,
              const QVariant &km)
{
    RowMap row;
    row.insert(QStringLiteral("Dienstart"), art);
    row.insert(QStringLiteral("gruppe"), gruppe);
    row.insert(QStringLiteral("stundenFaktor"), faktor);
    row.insert(QStringLiteral("datum_von"), beginn.toMSecsSinceEpoch());
    row.insert(QStringLiteral("datum_bis"), beginn.addSecs(3600).toMSecsSinceEpoch());
    row.insert(QStringLiteral("km"), km);
    return row;
}

// The rate of 20.0 goes to G5 and is the multiplier of the amounts in column F; changing it
// changes the expected 60.0 and 30.0.
Workbook::Kopf kopf()
{
    Workbook::Kopf k;
    k.name = QStringLiteral("Anna Berg");
    k.strasse = QStringLiteral("Kirchweg 3");
    k.ort = QStringLiteral("12345 Quellfurt");
    k.pruefung = QStringLiteral("C-Prüfung");
    k.stundenSatz = 20.0;
    k.jahr = 2024;
    return k;
}

// nummer matters when the name has nothing usable in it: it is then the number in the substitute
// sheet name, as in "Dienstgeber 1".
Workbook::Blatt blatt(const QString &name, QList<RowMap> dienste = {}, int nummer = 1)
{
    Workbook::Blatt b;
    b.gemeindeName = name;
    b.nummer = nummer;
    b.vereinbarung = QStringLiteral("Fahrtkosten pauschal");
    b.dienste = std::move(dienste);
    return b;
}

// The three factors add up to 6.5, the expected total in E15. The distances cover a whole number,
// a missing value and a decimal comma. Tests also rely on the order, as mid(1) drops the service
// with factor 3.0.
QList<RowMap> dreiDienste()
{
    return {dienst(QDateTime(QDate(2024, 3, 3), QTime(10, 0)), QStringLiteral("A"),
                   QStringLiteral("Hauptgottesdienst mit Abendmahl"), 3.0, QStringLiteral("12")),
            dienst(QDateTime(QDate(2024, 3, 10), QTime(10, 0)), QStringLiteral("C"),
                   QStringLiteral("Predigtgottesdienst"), 2.0, QString()),
            dienst(QDateTime(QDate(2024, 3, 16), QTime(14, 0)), QStringLiteral("D"),
                   QStringLiteral("Taufe bis 30 Min."), 1.5, QStringLiteral("12,5"))};
}

}  // namespace

class TestExcelExportWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dreiDiensteBeispiel();
    void blattnamen_data();
    void blattnamen();
    void kilometer_data();
    void kilometer();
    void ohneDienste();
    void datumNachOrtszeit();
    void deutschesZahlenformat();
    void libreOfficeRechnetGleich();
};

void TestExcelExportWorkbook::initTestCase()
{
    // Has to happen before the first local QDateTime is converted. The helpers turn local times
    // into milliseconds and the sheet turns them back into dates, so on a machine in another zone
    // the expectation of 29 February in UTC would fail.
    qputenv("TZ", "Europe/Berlin");
}

void TestExcelExportWorkbook::dreiDiensteBeispiel()
{
    const QJsonObject book =
        XlsxReader::dump(Workbook::build(kopf(), {blatt(QStringLiteral("St. Jürgen"), dreiDienste())}));
    QCOMPARE(XlsxReader::sheetNames(book), QStringList{QStringLiteral("St. Jürgen")});
    // No "Sheet1" or "Tabelle1" beside the employer's sheet, and that one is shown and selected.
    QCOMPARE(book.value(QStringLiteral("active")).toInt(), 0);
    const QJsonObject s = XlsxReader::sheet(book, QStringLiteral("St. Jürgen"));
    QVERIFY(s.value(QStringLiteral("selected")).toBool());

    // Header: the address on three lines in one cell that wraps, top-aligned.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("A1")).toString(),
             QStringLiteral("Anna Berg\nKirchweg 3\n12345 Quellfurt"));
    const QJsonObject a1 = XlsxReader::cell(s, QStringLiteral("A1"));
    QVERIFY(a1.value(QStringLiteral("wrap")).toBool());
    QCOMPARE(a1.value(QStringLiteral("valign")).toString(), QStringLiteral("top"));
    QCOMPARE(s.value(QStringLiteral("merges")).toVariant().toStringList(),
             QStringList({QStringLiteral("A1:C3"), QStringLiteral("E1:G1")}));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("E1")).toString(), QStringLiteral("Organistenabrechnung für:"));
    for (const char *grau : {"E1", "F2", "F3", "F4", "F5", "F6"})
        QCOMPARE(XlsxReader::cell(s, QLatin1String(grau)).value(QStringLiteral("fill")).toString(),
                 QStringLiteral("FFC0C0C0"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("G2")).toDouble(), 2024.0);
    QCOMPARE(XlsxReader::value(s, QStringLiteral("G4")).toString(), QStringLiteral("C-Prüfung"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("G5")).toDouble(), 20.0);
    // Euro format with the minus amounts in red. The amounts in column F must carry the same
    // format as the rate in G5, so the string is kept for both checks.
    const QString euro = QString::fromUtf8("#,##0.00 [$€-407];[RED]-#,##0.00 [$€-407]");
    QCOMPARE(XlsxReader::cell(s, QStringLiteral("G5")).value(QStringLiteral("format")).toString(), euro);
    QCOMPARE(XlsxReader::value(s, QStringLiteral("A5")).toString(), QStringLiteral("St. Jürgen"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("A8")).toString(), QStringLiteral("Besondere Vereinbarungen:"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("A9")).toString(), QStringLiteral("Fahrtkosten pauschal"));
    const QStringList kopfzeile{
        QStringLiteral("Datum"),     QStringLiteral("Ort"),     QStringLiteral("Art des Gottesdienstes"),
        QStringLiteral("Anmerkung"), QStringLiteral("Stunden"), QStringLiteral("Wert"),
        QStringLiteral("km"),        QStringLiteral("Wert")};
    // The column letter is counted up from A: i = 0 gives A11 and i = 7 gives H11. Both "Wert"
    // columns are therefore told apart by position, F for the hours and H for the distance.
    for (int i = 0; i < kopfzeile.size(); ++i)
        QCOMPARE(XlsxReader::value(s, QString(QChar('A' + i)) + QStringLiteral("11")).toString(), kopfzeile.at(i));
    // Empty cells are not written, so long texts run over them.
    for (const char *leer : {"B5", "D12", "B12", "H12", "G3", "G6"})
        QVERIFY2(!s.value(QStringLiteral("cells")).toObject().contains(QLatin1String(leer)), leer);

    // Rows 12 to 14: the services.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("A12")).toString(), QStringLiteral("2024-03-03T00:00:00"));
    QCOMPARE(XlsxReader::cell(s, QStringLiteral("A12")).value(QStringLiteral("format")).toString(),
             QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("C12")).toString(),
             QStringLiteral("A | Hauptgottesdienst mit Abendmahl"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("E12")).toDouble(), 3.0);
    const QJsonObject f12 = XlsxReader::cell(s, QStringLiteral("F12"));
    // The formula points at the rate cell instead of holding the number, so a rate changed in the
    // spreadsheet changes the amounts. The stored value is 3.0 * 20.0 = 60.0; for row 14 it is 1.5
    // * 20.0 = 30.0.
    QCOMPARE(f12.value(QStringLiteral("formula")).toString(), QStringLiteral("=E12*G5"));
    QCOMPARE(f12.value(QStringLiteral("value")).toDouble(), 60.0);
    QCOMPARE(f12.value(QStringLiteral("format")).toString(), euro);
    QCOMPARE(XlsxReader::cell(s, QStringLiteral("F14")).value(QStringLiteral("value")).toDouble(), 30.0);
    // Row 15: the total.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("D15")).toString(), QStringLiteral("Summe:"));
    QCOMPARE(XlsxReader::cell(s, QStringLiteral("D15")).value(QStringLiteral("halign")).toString(),
             QStringLiteral("center"));
    const QJsonObject e15 = XlsxReader::cell(s, QStringLiteral("E15"));
    // The range ends one row above the total. Three services from row 12 on fill rows 12 to 14,
    // put the total in row 15 and give 3.0 + 2.0 + 1.5 = 6.5.
    QCOMPARE(e15.value(QStringLiteral("formula")).toString(), QStringLiteral("=SUM(E12:E14)"));
    QCOMPARE(e15.value(QStringLiteral("value")).toDouble(), 6.5);
    QCOMPARE(e15.value(QStringLiteral("format")).toString(), QStringLiteral("0.00"));
    // The signatures.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("A17")).toString(), QStringLiteral("Für die Richtigkeit:"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("D17")).toString(), QStringLiteral("Zur Zahlung angewiesen:"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("A20")).toString(), QString(41, QLatin1Char('_')));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("A21")).toString(),
             QStringLiteral("Unterschrift Organist/Organistin"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("D21")).toString(), QStringLiteral("Unterschrift Pfarrer/Pfarrerin"));

    // Column widths; F fits "Kilometersatz:" and every amount.
    const QJsonObject widths = s.value(QStringLiteral("widths")).toObject();
    // Stored as the spreadsheet keeps them: 11.5 and 21.5 characters plus the cell padding.
    QCOMPARE(widths.value(QStringLiteral("A")).toDouble(), 12.28515625);
    QCOMPARE(widths.value(QStringLiteral("B")).toDouble(), 5.28515625);
    QCOMPARE(widths.value(QStringLiteral("C")).toDouble(), 22.28515625);
    // The stored widths are whole 256ths of a character, for example 2742 / 256 = 10.7109375, so
    // they have exact double values.
    QCOMPARE(widths.value(QStringLiteral("G")).toDouble(), 10.7109375);
    QVERIFY(widths.value(QStringLiteral("F")).toDouble() >= QStringLiteral("Kilometersatz:").size());
    QCOMPARE(Workbook::spaltenbreiteF({QStringLiteral("Wert")}, {1234567.5}), 15.0);  // "1.234.567,50 €" and a blank
    // A4 portrait, one page wide.
    QCOMPARE(s.value(QStringLiteral("paper")).toInt(), 9);
    QCOMPARE(s.value(QStringLiteral("orientation")).toString(), QStringLiteral("portrait"));
    QCOMPARE(s.value(QStringLiteral("fitToWidth")).toInt(), 1);
    // Zero leaves the number of pages downwards open. A long list of services runs on to further
    // pages instead of being shrunk to fit one.
    QCOMPARE(s.value(QStringLiteral("fitToHeight")).toInt(), 0);
}

void TestExcelExportWorkbook::blattnamen_data()
{
    QTest::addColumn<QStringList>("namen");
    QTest::addColumn<QStringList>("blaetter");
    // Each parenthesis becomes a blank and blanks are not merged. "Marien (Nord)" therefore has
    // two blanks before "Nord" and one after it.
    QTest::newRow("parentheses") << QStringList{QStringLiteral("St. Marien (Nord)")}
                                 << QStringList{QStringLiteral("St. Marien  Nord ")};
    // The hyphen turns into a blank first and the name is then cut at 31 characters, the longest
    // sheet name Excel takes: 26 characters up to the second blank and the five of "Haina".
    QTest::newRow("40 characters") << QStringList{QStringLiteral("Kirchengemeinde Quellfurt-Hainau Nordost")}
                                   << QStringList{QStringLiteral("Kirchengemeinde Quellfurt Haina")};
    // Names are compared without regard to case, as spreadsheet programs do, but each keeps its
    // own spelling. The number is added after a blank of its own, so a name that ends in a blank
    // has two before the 2.
    QTest::newRow("alike after cleaning")
        << QStringList{QStringLiteral("St. Marien (Nord)"), QStringLiteral("St. Marien [Nord]"),
                       QStringLiteral("st. marien  nord ")}
        << QStringList{QStringLiteral("St. Marien  Nord "), QStringLiteral("St. Marien  Nord  2"),
                       QStringLiteral("st. marien  nord  3")};
    // "()" leaves nothing but blanks and counts as empty too. The numbers 1 and 2 come from
    // Blatt::nummer.
    QTest::newRow("empty") << QStringList{QString(), QStringLiteral("()")}
                           << QStringList{QStringLiteral("Dienstgeber 1"), QStringLiteral("Dienstgeber 2")};
    QTest::newRow("Tabelle1 keeps its sheet")
        << QStringList{QStringLiteral("Tabelle1")} << QStringList{QStringLiteral("Tabelle1")};
    QTest::newRow("capital umlauts") << QStringList{QStringLiteral("Öhringen Süd")}
                                     << QStringList{QStringLiteral(" hringen Süd")};
}

void TestExcelExportWorkbook::blattnamen()
{
    QFETCH(QStringList, namen);
    QFETCH(QStringList, blaetter);
    QList<Workbook::Blatt> liste;
    // Numbers start at 1, matching the substitute names the "empty" row expects.
    for (int i = 0; i < namen.size(); ++i)
        liste << blatt(namen.at(i), {}, i + 1);
    const QJsonObject book = XlsxReader::dump(Workbook::build(kopf(), liste));
    QCOMPARE(XlsxReader::sheetNames(book), blaetter);
    // No sheet is shared: each one has its own employer.
    for (int i = 0; i < blaetter.size(); ++i)
        QCOMPARE(XlsxReader::value(XlsxReader::sheet(book, blaetter.at(i)), QStringLiteral("A5")).toString(),
                 namen.at(i));
}

void TestExcelExportWorkbook::kilometer_data()
{
    QTest::addColumn<QVariant>("km");
    // A variant, because the expected cell is a number in some rows and a text in another; a fixed
    // double column could not tell "ca. 12" from 0.
    QTest::addColumn<QVariant>("erwartet");
    QTest::newRow("decimal comma") << QVariant(QStringLiteral("12,5")) << QVariant(12.5);
    QTest::newRow("empty") << QVariant(QString()) << QVariant(0.0);
    QTest::newRow("none") << QVariant() << QVariant(0.0);
    QTest::newRow("a text stays text") << QVariant(QStringLiteral("ca. 12")) << QVariant(QStringLiteral("ca. 12"));
}

void TestExcelExportWorkbook::kilometer()
{
    QFETCH(QVariant, km);
    QFETCH(QVariant, erwartet);
    const QList<RowMap> dienste{
        dienst(QDateTime(QDate(2024, 5, 5), QTime(10, 0)), QStringLiteral("B"), QVariant(), 2.5, km)};
    const QJsonObject s = XlsxReader::sheet(
        XlsxReader::dump(Workbook::build(kopf(), {blatt(QStringLiteral("Nord"), dienste)})), QStringLiteral("Nord"));
    // Compared as variants so that the type counts as well: "12,5" has to arrive as the number
    // 12.5 and "ca. 12" unchanged as text, not as 12 or 0.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("G12")).toVariant(), erwartet);
    // A pay entry without a kind of service still names its group.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("C12")).toString(), QStringLiteral("B | "));
}

void TestExcelExportWorkbook::ohneDienste()
{
    // With no service rows the total moves up to row 12, directly below the column headings.
    const QJsonObject s = XlsxReader::sheet(XlsxReader::dump(Workbook::build(kopf(), {blatt(QStringLiteral("Nord"))})),
                                            QStringLiteral("Nord"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("D12")).toString(), QStringLiteral("Summe:"));
    // The total is a plain 0, not a sum over its own cell.
    const QJsonObject e12 = XlsxReader::cell(s, QStringLiteral("E12"));
    QVERIFY(!e12.contains(QStringLiteral("formula")));
    QCOMPARE(e12.value(QStringLiteral("value")).toDouble(), 0.0);
    QCOMPARE(e12.value(QStringLiteral("format")).toString(), QStringLiteral("0.00"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("A18")).toString(),
             QStringLiteral("Unterschrift Organist/Organistin"));
}

void TestExcelExportWorkbook::datumNachOrtszeit()
{
    // 00:30 on 1 March in Berlin is still 29 February in UTC.
    const QDateTime beginn(QDate(2024, 3, 1), QTime(0, 30));
    // Checks the premise. If the zone setting had no effect, both dates would agree and the test
    // would pass without proving anything. Berlin is one hour ahead in winter, so 00:30 is 23:30
    // of the day before.
    QCOMPARE(beginn.toUTC().date(), QDate(2024, 2, 29));
    const QList<RowMap> dienste{dienst(beginn, QStringLiteral("A"), QStringLiteral("Frühmesse"), 1.0, QString())};
    const QJsonObject s = XlsxReader::sheet(
        XlsxReader::dump(Workbook::build(kopf(), {blatt(QStringLiteral("Nord"), dienste)})), QStringLiteral("Nord"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("A12")).toString(), QStringLiteral("2024-03-01T00:00:00"));
}

void TestExcelExportWorkbook::deutschesZahlenformat()
{
    // Copied into a string, because the pointer setlocale returns may be invalid after the next
    // call to it.
    const std::string vorher = std::setlocale(LC_NUMERIC, nullptr);
    QVERIFY2(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), "the set-up generates the German locale");
    QByteArray bytes;
    try {
        bytes = Workbook::build(kopf(), {blatt(QStringLiteral("Nord"), dreiDienste())});
    } catch (...) {
        std::setlocale(LC_NUMERIC, vorher.c_str());
        throw;
    }
    // The writer leaves the locale as it found it.
    QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("de_DE.UTF-8"));
    std::setlocale(LC_NUMERIC, vorher.c_str());
    // Looks at the raw part as well as the parsed values: numbers in the XML need a point in every
    // locale, and C functions that format numbers would write a comma under this one.
    const QString xml = QString::fromUtf8(XlsxReader::part(bytes, QStringLiteral("xl/worksheets/sheet1.xml")));
    // This is the distance of the third service, entered as "12,5".
    QVERIFY(xml.contains(QStringLiteral("<v>12.5</v>")));
    QVERIFY(xml.contains(QStringLiteral("width=\"12.28515625\"")));
    // Finds digits followed by a comma directly after a value, a width or a row height, for
    // example "<v>12,5". Commas in texts or formulas are not touched by the pattern.
    QVERIFY(!QRegularExpression(QStringLiteral("(<v>|width=\"|ht=\")[0-9]+,")).match(xml).hasMatch());
    const QJsonObject s = XlsxReader::sheet(XlsxReader::dump(bytes, "de_DE.UTF-8"), QStringLiteral("Nord"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("G14")).toDouble(), 12.5);
    QCOMPARE(XlsxReader::value(s, QStringLiteral("E15")).toDouble(), 6.5);
}

void TestExcelExportWorkbook::libreOfficeRechnetGleich()
{
    // Three shapes of sheet in one book: three services, none, and the last two of the three. The
    // row positions differ, so formulas with fixed rows would not hold on each sheet.
    const QByteArray bytes =
        Workbook::build(kopf(), {blatt(QStringLiteral("Nord"), dreiDienste()), blatt(QStringLiteral("Süd")),
                                 blatt(QStringLiteral("West"), dreiDienste().mid(1))});
    const QJsonObject ours = XlsxReader::dump(bytes);
    int formeln = 0;
    XlsxReader::compareWithRecalculation(ours, XlsxReader::recalculatedByLibreOffice(bytes), &formeln);
    // A failed comparison in the helper returns from the helper alone. Without this check the test
    // would go on and report a wrong formula count as well.
    if (QTest::currentTestFailed())
        return;
    // Nord has three amounts and a sum, West two amounts and a sum. Süd adds nothing, as its total
    // is a plain 0. The count shows that the comparison did not run over an empty set.
    QCOMPARE(formeln, 4 + 3);
}

QTEST_GUILESS_MAIN(TestExcelExportWorkbook)
#include "tst_excel_export_workbook.moc"
