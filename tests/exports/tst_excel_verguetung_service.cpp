/*
 * Checks the path from stored services to a filled pay form: services are counted per employer and
 * pay class, distances are worked out, and a copy of a template sheet is filled for each chosen
 * employer. The template's own layout is tested first, because the later tests take its fixed
 * cells, factors and formats for granted. Two tests go through a test database and the DAO, others
 * hand the counts over directly or leave them out. Results are read back as JSON by XlsxReader,
 * which also compares them with a recalculation by LibreOffice. The time zone has to be set before
 * a service time is made.
 */
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>
#include <clocale>
#include <memory>

#include "daos/fixture_rows.h"
#include "database/daos/dienste_dao.h"
#include "exports/xlsx_reader.h"
#include "services/export/excel_verguetung_service.h"
#include "services/export/xlsx_template.h"
#include "support/test_database.h"

using Service = ExcelVerguetungService;

namespace {

// Reads the template anew on each call, so a test that changed its copy would not affect the next.
// A file that cannot be opened gives an empty array; initTestCase stops on that, before the form
// tests fail for a less obvious reason.
QByteArray vorlage()
{
    QFile file(Service::kVorlage);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// name and km are variants so that a test can pass null for either. The two fixed numbers are what
// B6 and B7 are compared with. The id is the key under which counts and distances are looked up.
RowMap gemeinde(qint64 id, const QVariant &name, const QVariant &km = QVariant())
{
    RowMap row;
    row.insert(QStringLiteral("gemeinde_id"), id);
    row.insert(QStringLiteral("name"), name);
    row.insert(QStringLiteral("km"), km);
    row.insert(QStringLiteral("arbeitgebernummer"), QStringLiteral("AG-4711"));
    row.insert(QStringLiteral("personalnummer"), QStringLiteral("P-0815"));
    return row;
}

// Goes through benutzerMap, so the tests work with the keys the service itself produces and can
// overwrite single ones. Dates are numbers of the form year, month, day: 19800321 is 21 March
// 1980. The id 7 has no row in the test database; tests that count services replace it.
QVariantMap musiker()
{
    Benutzer b;
    b.benutzerId = 7;
    b.name = QStringLiteral("Anna Berg");
    b.vorname = QStringLiteral("Anna");
    b.nachname = QStringLiteral("Berg");
    b.geburtsdatum = 19800321;
    b.berufstart = 20050901;
    b.pruefungsjahr = 19951215;
    b.pruefung = QStringLiteral("C-Prüfung");
    b.stundenSatz = 21.5;
    b.wochenarbeitszeit = 7.5;
    return Service::benutzerMap(b);
}

// Milliseconds of a local time. The result depends on the time zone set in initTestCase, so it
// must not be called from a static initialiser.
qint64 ms(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

}  // namespace

class TestExcelVerguetungService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void vorlageErfuelltVertrag();
    void vierDiensteBeispiel();
    void jedeFaktorklasseInIhrerZelle();
    void datumszahlen_data();
    void datumszahlen();
    void datumszahlenImBlatt();
    void fahrtstrecke_data();
    void fahrtstrecke();
    void blattnamen_data();
    void blattnamen();
    void weitereBlaetterDerVorlage();
    void rahmen();
    void vorlageBleibtUnveraendert();
    void deutschesZahlenformat();
    void libreOfficeRechnetGleich();
    void kaputteVorlage();
};

void TestExcelVerguetungService::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    QVERIFY2(!vorlage().isEmpty(), "the template is compiled in");
}

void TestExcelVerguetungService::vorlageErfuelltVertrag()
{
    // Tests the template itself without the service. Whoever edits the form in a spreadsheet
    // program finds out here whether it still suits the code that fills it.
    const QJsonObject book = XlsxReader::dump(vorlage());
    QCOMPARE(XlsxReader::sheetNames(book), QStringList{QStringLiteral("Tabelle1")});
    QCOMPARE(book.value(QStringLiteral("active")).toInt(), 0);
    const QJsonObject s = XlsxReader::sheet(book, QStringLiteral("Tabelle1"));
    QVERIFY(s.value(QStringLiteral("selected")).toBool());
    for (const QJsonValue part : book.value(QStringLiteral("parts")).toArray()) {
        // The sheet has no relationships to other parts, such as drawings or comments, that a copy
        // of it would have to take along.
        QVERIFY2(!part.toString().startsWith(QLatin1String("xl/worksheets/_rels/")), qPrintable(part.toString()));
        // A calculation chain lists the cells that hold formulas. The template has none, so a
        // leftover chain would point at cells without one.
        QVERIFY2(!part.toString().contains(QLatin1String("calcChain")), qPrintable(part.toString()));
    }
    for (const QJsonValue name : book.value(QStringLiteral("defined_names")).toArray())
        QVERIFY(name.toObject().value(QStringLiteral("localSheetId")).isNull());
    // A fixed creation time: the same bytes after every build.
    QCOMPARE(book.value(QStringLiteral("created")).toString(), QStringLiteral("2026-07-16T00:00:00Z"));

    const QJsonObject cells = s.value(QStringLiteral("cells")).toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        QVERIFY2(!it.value().toObject().contains(QStringLiteral("formula")), qPrintable(it.key()));
    // Every cell of the border list exists with a style of its own and no border yet.
    for (const QString &address : Service::borderCells()) {
        const QJsonObject c = XlsxReader::cell(s, address);
        // Index 0 is the default style, and ensureBorders gives a cell with that style no border.
        // A listed cell without a style of its own would stay unframed in the finished form.
        QVERIFY2(c.value(QStringLiteral("style")).toInt() > 0, qPrintable(address));
        QVERIFY2(!c.value(QStringLiteral("anyBorder")).toBool(), qPrintable(address));
    }
    // The numbers the formulas read.
    const QList<std::pair<QString, double>> zahlen{{QStringLiteral("C23"), 2.0}, {QStringLiteral("C24"), 1.5},
                                                   {QStringLiteral("C29"), 2.0}, {QStringLiteral("C30"), 2.5},
                                                   {QStringLiteral("C31"), 2.0}, {QStringLiteral("C32"), 1.5},
                                                   {QStringLiteral("B35"), 52.0}};
    for (const auto &[address, zahl] : zahlen)
        QCOMPARE(XlsxReader::value(s, address).toDouble(), zahl);
    // Number formats where the program writes.
    const auto format = [&s](const QString &address) {
        return XlsxReader::cell(s, address).value(QStringLiteral("format")).toString();
    };
    for (const char *a : {"B10", "B11", "B12", "B14"})
        QCOMPARE(format(QLatin1String(a)), QStringLiteral("dd.mm.yyyy"));
    for (const char *a : {"B15", "D23", "D24", "D29", "D30", "D31", "D32"})
        QCOMPARE(format(QLatin1String(a)), QStringLiteral("0.00"));
    QCOMPARE(format(QStringLiteral("B16")), QString::fromUtf8("#,##0.00 [$€-407];[RED]-#,##0.00 [$€-407]"));
    for (const char *a : {"B21", "B22", "B23", "B24", "B27", "B28", "B29", "B30", "B31", "B32"})
        QCOMPARE(format(QLatin1String(a)), QStringLiteral("0"));
    for (const char *a : {"B47", "D57", "D58", "D59"})
        QCOMPARE(format(QLatin1String(a)), QStringLiteral("0.0"));
    // Text format, so that numbers used as names, such as a personnel number with leading zeros,
    // are not turned into amounts when someone edits the cell.
    for (const char *a : {"B5", "B6", "B7", "B8", "B9", "B13"})
        QCOMPARE(format(QLatin1String(a)), QStringLiteral("@"));
    // Row 25 empty and unstyled, row 26 the header of the rehearsal table.
    for (auto it = cells.begin(); it != cells.end(); ++it)
        QVERIFY2(!QRegularExpression(QStringLiteral("^[A-Z]+25$")).match(it.key()).hasMatch(), qPrintable(it.key()));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B26")).toString(), QStringLiteral("Anzahl"));
    QVERIFY(!XlsxReader::value(s, QStringLiteral("A26")).toString().isEmpty());
    // A finished form: a title, and a label beside every cell the program fills.
    QVERIFY(!XlsxReader::value(s, QStringLiteral("A1")).toString().isEmpty());
    for (int row : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 27, 28, 29, 30, 31, 32, 35, 47})
        QVERIFY2(!XlsxReader::value(s, QStringLiteral("A%1").arg(row)).toString().isEmpty(),
                 qPrintable(QString::number(row)));
    for (int row : {57, 58, 59})
        QVERIFY(!XlsxReader::value(s, QStringLiteral("C%1").arg(row)).toString().isEmpty());
    // A4 portrait, one page wide.
    QCOMPARE(s.value(QStringLiteral("paper")).toInt(), 9);
    QCOMPARE(s.value(QStringLiteral("orientation")).toString(), QStringLiteral("portrait"));
    QVERIFY(s.value(QStringLiteral("fitToPage")).toBool());
    QCOMPARE(s.value(QStringLiteral("fitToWidth")).toInt(), 1);
    QCOMPARE(s.value(QStringLiteral("fitToHeight")).toInt(), 0);
}

// Follows four services from the database to the cells. They are alike except for their pay entry,
// and three have a row on the form. The choir service with factor 1.5 has none, as the choir rows
// are 3.0, 2.5 and 2.0.
void TestExcelVerguetungService::vierDiensteBeispiel()
{
    TestDatabase t;
    const qint64 m = FixtureRows::benutzer(t, QStringLiteral("Anna"), std::nullopt);
    const qint64 g = FixtureRows::gemeinde(t, QStringLiteral("St. Jürgen"), std::nullopt, QStringLiteral("12"));
    const qint64 a =
        FixtureRows::entgelt(t, QStringLiteral("A"), QStringLiteral("Hauptgottesdienst"), 3.0, std::nullopt);
    const qint64 c =
        FixtureRows::entgelt(t, QStringLiteral("C"), QStringLiteral("Predigtgottesdienst"), 2.0, std::nullopt);
    const qint64 i =
        FixtureRows::entgelt(t, QStringLiteral("I"), QStringLiteral("Instrumentalchor"), 2.0, std::nullopt);
    const qint64 v = FixtureRows::entgelt(t, QStringLiteral("V"), QStringLiteral("Vokalchor"), 1.5, std::nullopt);
    for (const qint64 e : {a, c, i, v})
        FixtureRows::dienst(t, {m, g, e, ms(2024, 3, 10, 10, 0), ms(2024, 3, 10, 11, 0)});
    // Outside the period: not counted.
    FixtureRows::dienst(t, {m, g, a, ms(2023, 12, 31, 23, 0), ms(2024, 1, 1, 1, 0)});

    DiensteDao dao(t.db());
    QVariantMap benutzer = musiker();
    // Puts the id of the inserted row in place of 7, so that the musician matches the services
    // stored above.
    benutzer.insert(QStringLiteral("benutzer_id"), m);
    const QList<RowMap> gemeinden{gemeinde(g, QStringLiteral("St. Jürgen"), QStringLiteral("12"))};
    int nichtGezaehlt = 0;
    // The list of flags runs parallel to the employers: one flag for each entry, in the same
    // order.
    const auto counts = Service::loadCountsPerGemeinde(benutzer, gemeinden, {true}, ms(2024, 1, 1, 0, 0),
                                                       ms(2024, 12, 31, 23, 59), dao, false, &nichtGezaehlt);
    QCOMPARE(counts.value(g).value(QStringLiteral("A")), 1);
    QCOMPARE(counts.value(g).value(QStringLiteral("C")), 1);
    QCOMPARE(counts.value(g).value(QStringLiteral("I_2_0")), 1);
    // The choir service with an unknown factor is counted nowhere, and that is reported.
    int summe = 0;
    // Adding up all counters shows that the fourth service did not land under some other key.
    // Looking at the three expected ones would not reveal that.
    for (const int n : counts.value(g))
        summe += n;
    QCOMPARE(summe, 3);
    QCOMPARE(nichtGezaehlt, 1);
    // No musician: nothing to count.
    QVERIFY(Service::loadCountsPerGemeinde(std::nullopt, gemeinden, {true}, {}, {}, dao).isEmpty());

    // The last date is the date of the form and ends up in B12. It is passed in, so the expected
    // text does not depend on the day the test runs. The pair gives the distance for this
    // employer's id.
    const QByteArray bytes =
        Service::buildExcelBytes({true}, benutzer, gemeinden, counts, {{g, 12.0}}, vorlage(), QDate(2024, 3, 21));
    const QJsonObject book = XlsxReader::dump(bytes);
    // One sheet in all: the template's Tabelle1 served as the model and is no longer in the
    // finished book.
    QCOMPARE(XlsxReader::sheetNames(book), QStringList{QStringLiteral("St. Jürgen")});
    const QJsonObject s = XlsxReader::sheet(book, QStringLiteral("St. Jürgen"));
    // The zeros matter as well. A class without services shows 0 rather than an empty cell, and a
    // service counted twice would appear in one of them.
    const QList<std::pair<QString, int>> erwartet{
        {QStringLiteral("B21"), 1}, {QStringLiteral("B22"), 0}, {QStringLiteral("B23"), 1}, {QStringLiteral("B24"), 0},
        {QStringLiteral("B27"), 0}, {QStringLiteral("B28"), 0}, {QStringLiteral("B29"), 0}, {QStringLiteral("B30"), 0},
        {QStringLiteral("B31"), 1}, {QStringLiteral("B32"), 0}};
    for (const auto &[address, n] : erwartet)
        QCOMPARE(XlsxReader::value(s, address).toDouble(), double(n));
    // B25 and B26 stay as the template has them.
    QVERIFY(!s.value(QStringLiteral("cells")).toObject().contains(QStringLiteral("B25")));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B26")).toString(), QStringLiteral("Anzahl"));
    // The cell map.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B5")).toString(), QStringLiteral("St. Jürgen"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B6")).toString(), QStringLiteral("AG-4711"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B7")).toString(), QStringLiteral("P-0815"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B8")).toString(), QStringLiteral("Berg"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B9")).toString(), QStringLiteral("Anna"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B10")).toString(), QStringLiteral("1980-03-21T00:00:00"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B11")).toString(), QStringLiteral("2005-09-01T00:00:00"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B12")).toString(), QStringLiteral("2024-03-21T00:00:00"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B13")).toString(), QStringLiteral("C-Prüfung"));
    // The exam date 19951215 is not shown as such; the cell has the first day of the month after
    // it, which for December falls in the next year.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B14")).toString(), QStringLiteral("1996-01-01T00:00:00"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B15")).toDouble(), 7.5);
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B16")).toDouble(), 21.5);
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B47")).toDouble(), 12.0);
    // The cells keep the template's formats.
    QCOMPARE(XlsxReader::cell(s, QStringLiteral("B10")).value(QStringLiteral("format")).toString(),
             QStringLiteral("dd.mm.yyyy"));
    // Formulas carry their results.
    const QJsonObject d23 = XlsxReader::cell(s, QStringLiteral("D23"));
    QCOMPARE(d23.value(QStringLiteral("formula")).toString(), QStringLiteral("=B23*C23"));
    // One service times the factor 2.0 from C23. The result is stored beside the formula, so a
    // reader that does not calculate still gets the number.
    QCOMPARE(d23.value(QStringLiteral("value")).toDouble(), 2.0);
    QCOMPARE(XlsxReader::cell(s, QStringLiteral("D31")).value(QStringLiteral("value")).toDouble(), 2.0);
    const QJsonObject d57 = XlsxReader::cell(s, QStringLiteral("D57"));
    QCOMPARE(d57.value(QStringLiteral("formula")).toString(), QStringLiteral("=SUM(B21:B24)*100/B35"));
    // B21 to B24 hold 1, 0, 1 and 0, so the share is 2 * 100 / 52, about 3.85. D59 takes the one
    // instrumental rehearsal: 100 / 52, about 1.92.
    QCOMPARE(d57.value(QStringLiteral("value")).toDouble(), 200.0 / 52.0);
    QCOMPARE(XlsxReader::cell(s, QStringLiteral("D59")).value(QStringLiteral("value")).toDouble(), 100.0 / 52.0);
}

// Every class of the form with its own number of services, so that two classes swapped (choir and
// instrumental rehearsals, or two factors of one group) give a wrong cell.
void TestExcelVerguetungService::jedeFaktorklasseInIhrerZelle()
{
    TestDatabase t;
    const qint64 m = FixtureRows::benutzer(t, QStringLiteral("Anna"), std::nullopt);
    const qint64 g = FixtureRows::gemeinde(t, QStringLiteral("St. Jürgen"), std::nullopt, QStringLiteral("12"));
    // One row of the table below: a pay class, how many services it gets and the cell that has to
    // show this number.
    struct Klasse
    {
        const char *gruppe;
        double faktor;
        int anzahl;
        const char *zelle;  // none: counted nowhere
    };
    const Klasse klassen[] = {{"A", 3.0, 1, "B21"},
                              {"B", 2.5, 2, "B22"},
                              {"C", 2.0, 3, "B23"},
                              {"D", 1.5, 4, "B24"},
                              {"V", 3.0, 5, "B27"},
                              {"V", 2.5, 6, "B28"},
                              {"V", 2.0, 7, "B29"},
                              {"I", 2.5, 8, "B30"},
                              {"I", 2.0, 9, "B31"},
                              {"I", 1.5, 10, "B32"},
                              // A factor the form has no row for, and a group it does not know.
                              {"V", 1.5, 1, nullptr},
                              {"I", 3.0, 1, nullptr},
                              {"X", 2.0, 1, nullptr}};
    // Counts hours, not days: it is multiplied by 3,600,000 milliseconds. It runs on across the
    // classes, so no two services start at the same time. The first begins at 11:00 on 1 January,
    // and the 58 services follow one another without a gap.
    int tag = 1;
    for (const Klasse &k : klassen) {
        // A pay entry of its own for each class, as group and factor are stored there and not with
        // the service.
        const qint64 e =
            FixtureRows::entgelt(t, QString::fromLatin1(k.gruppe), QStringLiteral("Dienst"), k.faktor, std::nullopt);
        for (int n = 0; n < k.anzahl; ++n, ++tag)
            FixtureRows::dienst(
                t, {m, g, e, ms(2024, 1, 1, 10, 0) + tag * 3'600'000LL, ms(2024, 1, 1, 11, 0) + tag * 3'600'000LL});
    }

    DiensteDao dao(t.db());
    QVariantMap benutzer = musiker();
    benutzer.insert(QStringLiteral("benutzer_id"), m);
    const QList<RowMap> gemeinden{gemeinde(g, QStringLiteral("St. Jürgen"), QStringLiteral("12"))};
    int nichtGezaehlt = 0;
    // Without a start and an end the period is open on both sides, so the services spread over
    // several days are all taken into account.
    const auto counts = Service::loadCountsPerGemeinde(benutzer, gemeinden, {true}, std::nullopt, std::nullopt, dao,
                                                       false, &nichtGezaehlt);
    QCOMPARE(nichtGezaehlt, 3);
    const QJsonObject s =
        XlsxReader::sheet(XlsxReader::dump(Service::buildExcelBytes({true}, benutzer, gemeinden, counts, {{g, 12.0}},
                                                                    vorlage(), QDate(2024, 3, 21))),
                          QStringLiteral("St. Jürgen"));
    for (const Klasse &k : klassen) {
        // Classes without a cell are left out here. Had one been added to a neighbouring class,
        // that cell would be too high by one.
        if (k.zelle)
            QCOMPARE(XlsxReader::value(s, QString::fromLatin1(k.zelle)).toDouble(), double(k.anzahl));
    }
    // The hours of a row are its count times the factor the form prints beside it.
    for (const int row : {23, 24, 29, 30, 31, 32}) {
        const double faktor = XlsxReader::value(s, QStringLiteral("C%1").arg(row)).toDouble();
        // A missing factor would read as 0, and a result of 0 would then pass the comparison
        // below.
        QVERIFY(faktor > 0);
        QCOMPARE(XlsxReader::cell(s, QStringLiteral("D%1").arg(row)).value(QStringLiteral("value")).toDouble(),
                 XlsxReader::value(s, QStringLiteral("B%1").arg(row)).toDouble() * faktor);
    }
    // The shares: services 1 + 2 + 3 + 4, choir rehearsals 5 + 6 + 7, instrumental ones 8 + 9 + 10.
    const double b35 = XlsxReader::value(s, QStringLiteral("B35")).toDouble();
    // With 52 in B35 the shares are 1000 / 52, about 19.23, then 1800 / 52, about 34.62, and 2700
    // / 52, about 51.92. The three sums 10, 18 and 27 differ, so ranges that were mixed up would
    // show.
    QCOMPARE(XlsxReader::cell(s, QStringLiteral("D57")).value(QStringLiteral("value")).toDouble(), 10 * 100 / b35);
    QCOMPARE(XlsxReader::cell(s, QStringLiteral("D58")).value(QStringLiteral("value")).toDouble(), 18 * 100 / b35);
    QCOMPARE(XlsxReader::cell(s, QStringLiteral("D59")).value(QStringLiteral("value")).toDouble(), 27 * 100 / b35);
}

void TestExcelVerguetungService::datumszahlen_data()
{
    QTest::addColumn<QVariant>("wert");
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<QDate>("folgemonat");
    // 19951215 splits into 1995, 12 and 15. From December the following month is January of the
    // next year, so adding one to the month number would not be enough.
    QTest::newRow("exam in December") << QVariant(19951215) << QDate(1995, 12, 15) << QDate(1996, 1, 1);
    QTest::newRow("exam in June") << QVariant(19950630) << QDate(1995, 6, 30) << QDate(1995, 7, 1);
    // A month above 12 is refused, while the next row shows that a day beyond the end of its month
    // is carried over.
    QTest::newRow("month 13") << QVariant(19801340) << QDate() << QDate();
    // The 31st of April is read as 1 May, and the following month is taken from that date. The
    // result is 1 June, not 1 May.
    QTest::newRow("31 April rolls on") << QVariant(19950431) << QDate(1995, 5, 1) << QDate(1995, 6, 1);
    QTest::newRow("as text") << QVariant(QStringLiteral("20000229")) << QDate(2000, 2, 29) << QDate(2000, 3, 1);
    // The hyphens keep the text from being read as one number. A date in this notation counts as
    // missing and is not taken apart.
    QTest::newRow("no number") << QVariant(QStringLiteral("1995-06-30")) << QDate() << QDate();
    QTest::newRow("empty") << QVariant(QString()) << QDate() << QDate();
    QTest::newRow("none") << QVariant() << QDate() << QDate();
    // 1231 would be 31 December of the year 0. QDate has no such year, so the number gives no
    // date.
    QTest::newRow("year 0") << QVariant(1231) << QDate() << QDate();
}

void TestExcelVerguetungService::datumszahlen()
{
    QFETCH(QVariant, wert);
    QFETCH(QDate, datum);
    QFETCH(QDate, folgemonat);
    // An invalid QDate stands for "no value" in the table, so both kinds of result fit into one
    // column.
    QCOMPARE(Service::parseYYYMMDD(wert).value_or(QDate()), datum);
    QCOMPARE(Service::nextMonthStart(wert).value_or(QDate()), folgemonat);
}

void TestExcelVerguetungService::datumszahlenImBlatt()
{
    // Invalid or missing date numbers leave their cells as the template has them.
    QVariantMap benutzer = musiker();
    // Month 13 stands for a wrong number; the null values below stand for fields that were never
    // filled in.
    benutzer.insert(QStringLiteral("geburtsdatum"), 19801340);
    benutzer.insert(QStringLiteral("pruefungsjahr"), QVariant());
    benutzer.insert(QStringLiteral("wochenarbeitszeit"), QVariant());
    benutzer.insert(QStringLiteral("stundenSatz"), QVariant());
    const QByteArray bytes =
        Service::buildExcelBytes({true}, benutzer, {gemeinde(1, QStringLiteral("Dorfkirche"))}, {}, {}, vorlage());
    const QJsonObject s = XlsxReader::sheet(XlsxReader::dump(bytes), QStringLiteral("Dorfkirche"));
    QVERIFY(XlsxReader::value(s, QStringLiteral("B10")).isNull());
    QVERIFY(XlsxReader::value(s, QStringLiteral("B14")).isNull());
    QVERIFY(XlsxReader::value(s, QStringLiteral("B15")).isNull());
    QCOMPARE(XlsxReader::cell(s, QStringLiteral("B10")).value(QStringLiteral("format")).toString(),
             QStringLiteral("dd.mm.yyyy"));
    // A missing rate is written as 0, unlike the weekly hours in B15, which stay empty.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B16")).toDouble(), 0.0);
    // Without counts the counters are 0, none left empty.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B29")).toDouble(), 0.0);
    // The formula still has its divisor from the template, so the share is 0 * 100 / 52 = 0 and
    // not an error value.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("D58")).toDouble(), 0.0);
}

void TestExcelVerguetungService::fahrtstrecke_data()
{
    QTest::addColumn<QVariant>("km");
    QTest::addColumn<int>("filterAktiv");
    QTest::addColumn<double>("ab");
    QTest::addColumn<double>("bis");
    QTest::addColumn<double>("erwartet");
    // The filter pays the part of the way between the two limits: 25 - 10 = 15. Below the lower
    // limit nothing is left, and above the upper one the way is capped first, so 60 km give 40 -
    // 10 = 30.
    QTest::newRow("25 km, filter 10-40") << QVariant(QStringLiteral("25")) << 1 << 10.0 << 40.0 << 15.0;
    QTest::newRow("5 km, filter 10-40") << QVariant(QStringLiteral("5")) << 1 << 10.0 << 40.0 << 0.0;
    QTest::newRow("60 km, filter 10-40") << QVariant(QStringLiteral("60")) << 1 << 10.0 << 40.0 << 30.0;
    QTest::newRow("decimal comma, filter 10-40") << QVariant(QStringLiteral("12,5")) << 1 << 10.0 << 40.0 << 2.5;
    // Limits in the wrong order are not swapped and do not lead to a negative number; the filter
    // is ignored and the full 25 km remain.
    QTest::newRow("filter 40-10 keeps the distance") << QVariant(QStringLiteral("25")) << 1 << 40.0 << 10.0 << 25.0;
    QTest::newRow("filter off") << QVariant(QStringLiteral("12,5")) << 0 << 10.0 << 40.0 << 12.5;
    // A text that is no number counts as 0, because this value goes into a calculation.
    QTest::newRow("no number") << QVariant(QStringLiteral("ca. 12")) << 0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("none") << QVariant() << 1 << 10.0 << 40.0 << 0.0;
}

void TestExcelVerguetungService::fahrtstrecke()
{
    QFETCH(QVariant, km);
    QFETCH(int, filterAktiv);
    QFETCH(double, ab);
    QFETCH(double, bis);
    QFETCH(double, erwartet);
    Einstellungen e;
    // Stored as a number: 1 turns the filter on and 0 turns it off, and the limits then have no
    // effect.
    e.kmFilterAktiv = filterAktiv;
    e.kmAb = ab;
    e.kmBis = bis;
    const QList<RowMap> gemeinden{gemeinde(3, QStringLiteral("Nord"), km), gemeinde(4, QStringLiteral("Süd"), km)};
    // The first employer is not chosen and must not appear even with 0. The result is keyed by
    // employer id, so it has the key 4 and not the position 1.
    const auto travel = Service::computeB47PerGemeinde(gemeinden, {false, true}, e);
    QCOMPARE(travel.keys(), QList<qint64>{4});
    QCOMPARE(travel.value(4), erwartet);
}

void TestExcelVerguetungService::blattnamen_data()
{
    QTest::addColumn<QStringList>("namen");
    QTest::addColumn<QStringList>("blaetter");
    QTest::newRow("two employers") << QStringList{QStringLiteral("St. Marien"), QStringLiteral("Dorfkirche")}
                                   << QStringList{QStringLiteral("St. Marien"), QStringLiteral("Dorfkirche")};
    // The second and third name differ from the first in case alone. Spreadsheet programs would
    // refuse such tabs beside each other, so they get a number, while their own spelling stays.
    QTest::newRow("alike ignoring case") << QStringList{QStringLiteral("St. Marien"), QStringLiteral("st. marien"),
                                                        QStringLiteral("ST. MARIEN")}
                                         << QStringList{QStringLiteral("St. Marien"), QStringLiteral("st. marien 2"),
                                                        QStringLiteral("ST. MARIEN 3")};
    // The template's sheet is called Tabelle1 too. An employer of that name gets no number, as the
    // template's sheet is gone from the finished book.
    QTest::newRow("template-like names keep their sheets")
        << QStringList{QStringLiteral("Tabelle2"), QStringLiteral("Tabelle1"), QStringLiteral("Tabelle3")}
        << QStringList{QStringLiteral("Tabelle2"), QStringLiteral("Tabelle1"), QStringLiteral("Tabelle3")};
    // Brackets, colon, slashes, star and question mark each become a blank, and trailing blanks
    // stay. Apostrophes at the two ends are dropped instead, as a sheet name may not begin or end
    // with one.
    QTest::newRow("forbidden characters")
        << QStringList{QStringLiteral("St. Peter [Nord]: A/B*?\\"), QStringLiteral("'Kreuzkirche'")}
        << QStringList{QStringLiteral("St. Peter  Nord   A B   "), QStringLiteral("Kreuzkirche")};
    // The first name is cut to 31 characters. The second would be the same after the cut, so it is
    // shortened further to 29 to make room for " 2" and ends at 31 as well.
    QTest::newRow("too long, then alike") << QStringList{QStringLiteral("Evangelische Kirchengemeinde Quellfurt-Nord"),
                                                         QStringLiteral("Evangelische Kirchengemeinde Quellfurt-Süd")}
                                          << QStringList{QStringLiteral("Evangelische Kirchengemeinde Qu"),
                                                         QStringLiteral("Evangelische Kirchengemeinde  2")};
    // The substitute number is the position in the list, starting at 0, and not the id: the ids
    // here are 10 and 11.
    QTest::newRow("empty") << QStringList{QString(), QStringLiteral("[]")}
                           << QStringList{QStringLiteral("Gemeinde 0"), QStringLiteral("Gemeinde 1")};
}

void TestExcelVerguetungService::blattnamen()
{
    QFETCH(QStringList, namen);
    QFETCH(QStringList, blaetter);
    QList<RowMap> gemeinden;
    QList<bool> flags;
    for (int i = 0; i < namen.size(); ++i) {
        // A null name is passed on as a null variant, the way a database row without a name would
        // have it.
        gemeinden << gemeinde(10 + i, namen.at(i).isNull() ? QVariant() : QVariant(namen.at(i)));
        flags << true;
    }
    const QByteArray bytes = Service::buildExcelBytes(flags, musiker(), gemeinden, {}, {}, vorlage());
    const QJsonObject book = XlsxReader::dump(bytes);
    QCOMPARE(XlsxReader::sheetNames(book), blaetter);
    // The parts that name the sheets agree, and exactly the first tab is active and selected.
    QCOMPARE(book.value(QStringLiteral("app_titles")).toVariant().toStringList(), blaetter);
    QCOMPARE(book.value(QStringLiteral("active")).toInt(), 0);
    // Several selected tabs would be a group in the spreadsheet program, where typing in one sheet
    // changes the others too. Copies of a selected sheet could easily end up that way.
    int selected = 0;
    for (const QJsonValue s : book.value(QStringLiteral("sheets")).toArray())
        selected += s.toObject().value(QStringLiteral("selected")).toBool() ? 1 : 0;
    QCOMPARE(selected, 1);
    // Every sheet is a filled copy: its own employer in B5.
    for (int i = 0; i < blaetter.size(); ++i)
        QCOMPARE(XlsxReader::value(XlsxReader::sheet(book, blaetter.at(i)), QStringLiteral("B5")).toString(),
                 namen.at(i));
}

void TestExcelVerguetungService::weitereBlaetterDerVorlage()
{
    // A template with a sheet of notes and a spare sheet: the notes stay, the spare sheet goes.
    XlsxTemplate mitHinweisen = XlsxTemplate::open(vorlage());
    // Copying adds a sheet at the end, so sheet 0 is still the form for the second copy and the
    // order is form, notes, spare sheet. The lower-case name checks that the spare sheet is
    // recognised regardless of case.
    mitHinweisen.copySheet(0, QStringLiteral("Hinweise"));
    mitHinweisen.copySheet(0, QStringLiteral("tabelle2"));
    // The first employer has the same name as the notes. The notes keep theirs, so the employer's
    // sheet becomes "Hinweise 2". "Tabelle2" is free again, because the spare sheet is removed.
    const QList<RowMap> gemeinden{gemeinde(1, QStringLiteral("Hinweise")), gemeinde(2, QStringLiteral("Tabelle2")),
                                  gemeinde(3, QStringLiteral("Nord"))};
    const QJsonObject book = XlsxReader::dump(
        Service::buildExcelBytes({true, true, true}, musiker(), gemeinden, {}, {}, mitHinweisen.encode()));
    const QStringList blaetter{QStringLiteral("Hinweise"), QStringLiteral("Hinweise 2"), QStringLiteral("Tabelle2"),
                               QStringLiteral("Nord")};
    QCOMPARE(XlsxReader::sheetNames(book), blaetter);
    QCOMPARE(book.value(QStringLiteral("app_titles")).toVariant().toStringList(), blaetter);
    // The notes are themselves a copy of the form, so an empty B5 shows that this sheet was not
    // filled by mistake.
    QVERIFY(XlsxReader::value(XlsxReader::sheet(book, QStringLiteral("Hinweise")), QStringLiteral("B5")).isNull());
    // Starts at 1 and reads the employer at i - 1, since the notes take the first place among the
    // sheets.
    for (int i = 1; i < blaetter.size(); ++i)
        QCOMPARE(XlsxReader::value(XlsxReader::sheet(book, blaetter.at(i)), QStringLiteral("B5")).toString(),
                 gemeinden.at(i - 1).value(QStringLiteral("name")).toString());
    // The first employer's sheet is shown, and only its tab is selected.
    QCOMPARE(book.value(QStringLiteral("active")).toInt(), 1);
    for (const QJsonValue s : book.value(QStringLiteral("sheets")).toArray())
        QCOMPARE(s.toObject().value(QStringLiteral("selected")).toBool(),
                 s.toObject().value(QStringLiteral("name")).toString() == blaetter.at(1));
}

void TestExcelVerguetungService::rahmen()
{
    XlsxTemplate book = XlsxTemplate::open(vorlage());
    const int s = book.copySheet(0, QStringLiteral("Kopie"));
    // B5 loses its style, Z1 shares the style of B6 (and is not on the form's border list).
    const int geteilt = book.cellStyle(s, QStringLiteral("B6"));
    QVERIFY(geteilt > 0);
    book.setCellStyle(s, QStringLiteral("B5"), 0);
    book.setCellStyle(s, QStringLiteral("Z1"), geteilt);
    Service::ensureBorders(book, s);
    // Both cells end up with the same index: one bordered style serves them, and the style table
    // does not grow with each cell.
    QCOMPARE(book.cellStyle(s, QStringLiteral("B7")), book.cellStyle(s, QStringLiteral("B6")));
    // Done after the work on the copy, since taking out the first sheet moves those behind it
    // forward and s would then be the wrong position.
    book.deleteSheet(0);
    const QJsonObject kopie = XlsxReader::sheet(XlsxReader::dump(book.encode()), QStringLiteral("Kopie"));
    QVERIFY(XlsxReader::cell(kopie, QStringLiteral("B6")).value(QStringLiteral("border")).toBool());
    QVERIFY(XlsxReader::cell(kopie, QStringLiteral("A20")).value(QStringLiteral("border")).toBool());
    QVERIFY(XlsxReader::cell(kopie, QStringLiteral("D59")).value(QStringLiteral("border")).toBool());
    QVERIFY(!XlsxReader::cell(kopie, QStringLiteral("B5")).value(QStringLiteral("anyBorder")).toBool());
    QVERIFY(!XlsxReader::cell(kopie, QStringLiteral("Z1")).value(QStringLiteral("anyBorder")).toBool());
    // The bordered cell keeps everything else of its style.
    QCOMPARE(XlsxReader::cell(kopie, QStringLiteral("B6")).value(QStringLiteral("format")).toString(),
             QStringLiteral("@"));
    QVERIFY(!XlsxReader::cell(kopie, QStringLiteral("A26")).value(QStringLiteral("fill")).toString().isEmpty());
}

void TestExcelVerguetungService::vorlageBleibtUnveraendert()
{
    const QByteArray vorher = vorlage();
    // This constructor copies the bytes. A plain assignment would share them with vorher, and a
    // change made in place could then go unnoticed because both would show it.
    const QByteArray kopie(vorher.constData(), vorher.size());
    Service::buildExcelBytes({true, true}, musiker(),
                             {gemeinde(1, QStringLiteral("A")), gemeinde(2, QStringLiteral("B"))}, {}, {}, vorher);
    QCOMPARE(vorher, kopie);
    // The second comparison reads the template again and shows that the stored file is unchanged
    // too, not just the array passed in.
    QCOMPARE(vorlage(), kopie);
}

void TestExcelVerguetungService::deutschesZahlenformat()
{
    // A copy, as in the other number format test needs to outlive the next call to setlocale,
    // which may overwrite the text behind the pointer.
    const std::string vorher = std::setlocale(LC_NUMERIC, nullptr);
    QVERIFY2(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), "the set-up generates the German locale");
    QByteArray bytes;
    try {
        // Starts with a 0 for each class, so setting one counter leaves the others defined.
        Service::Counts counts = Service::leereCounts();
        counts[QStringLiteral("C")] = 3;
        bytes = Service::buildExcelBytes({true}, musiker(), {gemeinde(1, QStringLiteral("Nord"))}, {{1, counts}},
                                         {{1, 12.5}}, vorlage());
    } catch (...) {
        std::setlocale(LC_NUMERIC, vorher.c_str());
        throw;
    }
    std::setlocale(LC_NUMERIC, vorher.c_str());
    // The template's sheet is sheet1.xml and its copy gets the next number. Removing the
    // template's sheet does not rename the part, so the employer is found in sheet2.xml.
    const QByteArray xml = XlsxReader::part(bytes, QStringLiteral("xl/worksheets/sheet2.xml"));
    QVERIFY(xml.contains("<v>12.5</v>"));
    QVERIFY(!QRegularExpression(QStringLiteral("<v>[0-9]+,[0-9]")).match(QString::fromUtf8(xml)).hasMatch());
    const QJsonObject s = XlsxReader::sheet(XlsxReader::dump(bytes, "de_DE.UTF-8"), QStringLiteral("Nord"));
    QCOMPARE(XlsxReader::value(s, QStringLiteral("B47")).toDouble(), 12.5);
    // Three services of group C times the factor 2.0 from C23. The product is worked out while the
    // comma locale is active, so a factor read wrongly from the template would show here.
    QCOMPARE(XlsxReader::value(s, QStringLiteral("D23")).toDouble(), 6.0);
}

void TestExcelVerguetungService::libreOfficeRechnetGleich()
{
    // Uneven numbers on purpose fill both tables of the form: D24 becomes 5 * 1.5 = 7.5, D30
    // becomes 2 * 2.5 = 5.0, and the share in D57 is (4 + 3 + 5) * 100 / 52, about 23.08.
    Service::Counts counts = Service::leereCounts();
    counts[QStringLiteral("A")] = 4;
    counts[QStringLiteral("C")] = 3;
    counts[QStringLiteral("D")] = 5;
    counts[QStringLiteral("V_2_0")] = 7;
    counts[QStringLiteral("I_2_5")] = 2;
    counts[QStringLiteral("I_1_5")] = 9;
    // The second employer has neither counts nor a distance. Its formulas are written all the same
    // and have to agree with LibreOffice at 0.
    const QByteArray bytes = Service::buildExcelBytes(
        {true, true}, musiker(), {gemeinde(1, QStringLiteral("Nord")), gemeinde(2, QStringLiteral("Süd"))},
        {{1, counts}}, {{1, 12.5}}, vorlage());
    const QJsonObject ours = XlsxReader::dump(bytes);
    int formeln = 0;
    XlsxReader::compareWithRecalculation(ours, XlsxReader::recalculatedByLibreOffice(bytes), &formeln);
    if (QTest::currentTestFailed())
        return;
    // Nine formulas on each of the two sheets: hours in D23, D24 and D29 to D32, shares in D57 to
    // D59.
    QCOMPARE(formeln, 18);
}

void TestExcelVerguetungService::kaputteVorlage()
{
    // Bytes that are no zip archive have to end in an exception and not in a damaged or empty
    // workbook. A class derived from std::runtime_error is accepted as well.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             Service::buildExcelBytes({true}, musiker(), {gemeinde(1, QStringLiteral("A"))}, {}, {},
                                                      QByteArray("kein zip")));
    // An empty array is what a template that could not be opened would give, as vorlage() does
    // here. It is reported in the same way as unreadable content.
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        Service::buildExcelBytes({true}, musiker(), {gemeinde(1, QStringLiteral("A"))}, {}, {}, QByteArray()));
}

QTEST_GUILESS_MAIN(TestExcelVerguetungService)
#include "tst_excel_verguetung_service.moc"
