/*
 * Checks the statistics of one musician against totals worked out by hand and against the list
 * workbook read back from its own export. A fresh database and fixture are built before each data
 * row; a case then loads a Statistik through DiensteDao, flattens its figures with werte() and
 * compares them with vergleiche(). The time zone has to be set before the fixture creates its
 * timestamps, because several services lie close to midnight and their month depends on local
 * time.
 */
#include <QtTest>

#include "database/daos/dienste_dao.h"
#include "exports/xlsx_reader.h"
#include "services/export/excel_export_workbook.h"
#include "services/statistik/statistik.h"
#include "statistik/statistik_fixture.h"

namespace {

// Dienste, bezahlte Stunden, Stunden genau, Vergütung, Kilometer.
using Werte = QList<double>;

// The order is fixed: the expected lists in the data tables are matched by position alone.
Werte werte(const StatistikWerte &w)
{
    return {double(w.dienste), w.bezahlteStunden, w.stundenGenau, w.verguetung, w.kilometer};
}

// A failed check returns from this helper only, so the calling test goes on, though it is still
// recorded as failed. The size check comes first and keeps at() within both lists.
void vergleiche(const Werte &ist, const Werte &soll, const QString &wo)
{
    QCOMPARE(ist.size(), soll.size());
    // The sums are built from doubles, so they are compared with a small tolerance. The index in
    // the message follows werte(): value 3 is the pay.
    for (int i = 0; i < soll.size(); ++i)
        QVERIFY2(qAbs(ist.at(i) - soll.at(i)) < 1e-9,
                 qPrintable(QStringLiteral("%1, Wert %2: %3 statt %4").arg(wo).arg(i).arg(ist.at(i)).arg(soll.at(i))));
}

}  // namespace

class TestStatistik : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void monate_data();
    void monate();
    void dienstgeberUndGruppen_data();
    void dienstgeberUndGruppen();
    void zeitraum_data();
    void zeitraum();
    void summenGleichDerArbeitsmappe_data();
    void summenGleichDerArbeitsmappe();
    void kilometerOhneZahl();

private:
    Statistik jahr2024();

    std::unique_ptr<TestDatabase> m_t;
    std::unique_ptr<StatistikFixture> m_f;
};

// Runs once, before the first init(). 00:30 on 1 May in Berlin is 22:30 UTC on 30 April, so in
// another zone the same fixture could put services into other months.
void TestStatistik::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
}

// Called before each data row as well, so no row sees changes made by another.
void TestStatistik::init()
{
    m_t = std::make_unique<TestDatabase>();
    m_f = std::make_unique<StatistikFixture>(*m_t);
}

// Releases in the reverse order of init(), the fixture before the database it was filled from.
void TestStatistik::cleanup()
{
    m_f.reset();
    m_t.reset();
}

// The DAO is gone when this returns, and the tests work on the returned Statistik alone.
Statistik TestStatistik::jahr2024()
{
    DiensteDao dao(m_t->db());
    return StatistikRechnung::laden(dao, m_f->anna, StatistikFixture::kStundenSatz, StatistikRechnung::jahr(2024));
}

// Paid hours are the factor of the pay group, not the duration. January holds one service of group
// A: factor 3.0 gives 3.0 paid hours for 2.0 real ones, and 3.0 × 20 = 60.
void TestStatistik::monate_data()
{
    QTest::addColumn<int>("monat");
    QTest::addColumn<Werte>("soll");
    QTest::addColumn<Werte>("vorjahr");
    // Worked by hand from the fixture at 20 € an hour.
    QTest::newRow("Januar, across midnight into February") << 1 << Werte{1, 3.0, 2.0, 60, 12} << Werte{0, 0, 0, 0, 0};
    // The service of 31 January ends on 1 February, yet February stays empty: a service counts
    // wholly in the month it starts.
    QTest::newRow("Februar") << 2 << Werte{0, 0, 0, 0, 0} << Werte{0, 0, 0, 0, 0};
    // Groups B and C give 2.5 + 2.0 = 4.5 paid hours. The text "12,5" is read with a decimal
    // comma, and an empty text adds 0.
    QTest::newRow("März, across the turn into April") << 3 << Werte{2, 4.5, 3.0, 90, 12.5} << Werte{1, 3, 1, 60, 12};
    QTest::newRow("April") << 4 << Werte{0, 0, 0, 0, 0} << Werte{0, 0, 0, 0, 0};
    QTest::newRow("Mai, 00:30 local time") << 5 << Werte{2, 4.0, 2.5, 80, 0} << Werte{0, 0, 0, 0, 0};
    // Group M pays 1.0 hour for a service of two, so 3.0 + 1.0 = 4.0 paid hours stand against 1.5
    // + 2.0 = 3.5 real ones.
    QTest::newRow("Juni") << 6 << Werte{2, 4.0, 3.5, 80, 7} << Werte{0, 0, 0, 0, 0};
    QTest::newRow("September") << 9 << Werte{1, 2.0, 1.0, 40, 3.5} << Werte{0, 0, 0, 0, 0};
    // The New Year's Eve service has no factor: it adds 3 real hours and 20 km but no pay. That
    // gives 1.5 + 3 = 4.5 hours and 12 + 20 = 32 km.
    QTest::newRow("Dezember, New Year's Eve") << 12 << Werte{2, 3.0, 4.5, 60, 32} << Werte{1, 2, 1, 40, 0};
}

void TestStatistik::monate()
{
    QFETCH(int, monat);
    QFETCH(Werte, soll);
    QFETCH(Werte, vorjahr);
    const Statistik s = jahr2024();
    // Months without a service are present too, which is why monat - 1 is a valid index.
    QCOMPARE(s.monate.size(), 12);
    const StatistikMonat &m = s.monate.at(monat - 1);
    QCOMPARE(m.monat, QDate(2024, monat, 1));
    vergleiche(werte(m.werte), soll, QStringLiteral("Monat"));
    vergleiche(werte(m.vorjahr), vorjahr, QStringLiteral("Vorjahr"));
    // The groups of a month add up to the month.
    StatistikWerte gruppen;
    for (const StatistikWerte &g : m.proGruppe)
        gruppen.add(g);
    vergleiche(werte(gruppen), soll, QStringLiteral("Gruppen des Monats"));

    // The totals of the year do not depend on the data row and are checked again with each one.
    vergleiche(werte(s.summe), {10, 20.5, 16.5, 410, 67}, QStringLiteral("Summe"));
    vergleiche(werte(s.vorjahrSumme), {2, 5, 2, 100, 12}, QStringLiteral("Vorjahr"));
}

void TestStatistik::dienstgeberUndGruppen_data()
{
    QTest::addColumn<bool>("dienstgeber");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Werte>("soll");
    // Six services with factors 3 + 2.5 + 2.5 + 1 + 3 + 0 = 12 paid hours; that the real hours
    // also come to 12 is a coincidence of the fixture.
    QTest::newRow("St. Marien") << true << QStringLiteral("St. Marien") << Werte{6, 12.0, 12.0, 240, 56.5};
    QTest::newRow("Zum Guten Hirten") << true << QStringLiteral("Zum Guten Hirten") << Werte{4, 8.5, 4.5, 170, 10.5};
    QTest::newRow("A") << false << QStringLiteral("A") << Werte{2, 6.0, 3.5, 120, 24};
    QTest::newRow("B") << false << QStringLiteral("B") << Werte{1, 2.5, 2.0, 50, 12.5};
    QTest::newRow("C") << false << QStringLiteral("C") << Werte{1, 2.0, 1.0, 40, 0};
    QTest::newRow("D") << false << QStringLiteral("D") << Werte{1, 1.5, 1.0, 30, 0};
    QTest::newRow("I") << false << QStringLiteral("I") << Werte{1, 2.5, 1.5, 50, 0};
    QTest::newRow("M") << false << QStringLiteral("M") << Werte{1, 1.0, 2.0, 20, 0};
    QTest::newRow("U") << false << QStringLiteral("U") << Werte{1, 2.0, 1.0, 40, 3.5};
    QTest::newRow("V") << false << QStringLiteral("V") << Werte{1, 3.0, 1.5, 60, 7};
    QTest::newRow("X without hour factor") << false << QStringLiteral("X") << Werte{1, 0, 3.0, 0, 20};
}

void TestStatistik::dienstgeberUndGruppen()
{
    QFETCH(bool, dienstgeber);
    QFETCH(QString, name);
    QFETCH(Werte, soll);
    const Statistik s = jahr2024();
    const QList<StatistikPosten> &posten = dienstgeber ? s.dienstgeber : s.gruppen;
    QStringList namen;
    for (const StatistikPosten &p : posten)
        namen << p.name;
    const QStringList namenSoll = dienstgeber
                                      ? QStringList{QStringLiteral("St. Marien"), QStringLiteral("Zum Guten Hirten")}
                                      : QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                                    QStringLiteral("D"), QStringLiteral("I"), QStringLiteral("M"),
                                                    QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("X")};
    // Compares the order as well, and makes sure that indexOf() below finds the name.
    QCOMPARE(namen, namenSoll);
    vergleiche(werte(posten.at(namen.indexOf(name)).werte), soll, name);
}

void TestStatistik::zeitraum_data()
{
    QTest::addColumn<QDateTime>("ab");
    QTest::addColumn<QDateTime>("bis");
    QTest::addColumn<QList<QDate>>("monate");
    QTest::addColumn<Werte>("summe");
    QTest::addColumn<Werte>("vorjahr");
    // As the list workbook takes a period: start from the lower bound, end up to the upper one. The
    // service of 1 May ends at 01:30, after the bound.
    QTest::newRow("March to 1 May 01:00")
        << QDateTime(QDate(2024, 3, 1), QTime(0, 0)) << QDateTime(QDate(2024, 5, 1), QTime(1, 0))
        << QList<QDate>{QDate(2024, 3, 1), QDate(2024, 4, 1), QDate(2024, 5, 1)} << Werte{2, 4.5, 3, 90, 12.5}
        << Werte{1, 3, 1, 60, 12};
    // In a period the New Year's Eve service needs its end inside.
    QTest::newRow("December to New Year's Eve midnight")
        << QDateTime(QDate(2024, 12, 1), QTime(0, 0)) << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999))
        << QList<QDate>{QDate(2024, 12, 1)} << Werte{1, 3.0, 1.5, 60, 12} << Werte{1, 2, 1, 40, 0};
    // A long period shows the months from its first to its last service.
    QTest::newRow("1900 to 2100") << QDateTime(QDate(1900, 1, 1), QTime(0, 0))
                                  << QDateTime(QDate(2100, 1, 1), QTime(0, 0)) << QList<QDate>{}
                                  << Werte{13, 28.5, 19.5, 570, 178} << Werte{3, 8, 4, 160, 24};
}

// The period leaves the other fields of Zeitraum at their defaults, so a service must end by the
// upper bound. For a whole year the start decides, as the New Year's Eve service shows.
void TestStatistik::zeitraum()
{
    QFETCH(QDateTime, ab);
    QFETCH(QDateTime, bis);
    QFETCH(QList<QDate>, monate);
    QFETCH(Werte, summe);
    QFETCH(Werte, vorjahr);
    StatistikRechnung::Zeitraum z;
    z.ab = ab;
    z.bis = bis;
    DiensteDao dao(m_t->db());
    const Statistik s = StatistikRechnung::laden(dao, m_f->anna, StatistikFixture::kStundenSatz, z);
    // From 1900 to 2100 the two services of 2023 and the one of 2025 join the ten of 2024: 13
    // services and 20.5 + 5 + 3 = 28.5 paid hours.
    vergleiche(werte(s.summe), summe, QStringLiteral("Summe"));
    // The long period shows March 2023 to January 2025, so its previous year runs from March 2022
    // to January 2024. Three services fall into that: 3 + 2 + 3 = 8 paid hours.
    vergleiche(werte(s.vorjahrSumme), vorjahr, QStringLiteral("Vorjahr"));
    // An empty list marks the long period, where only the two ends and one month in between are
    // checked. Otherwise the months must match exactly, including those without a service, such as
    // April 2024.
    if (monate.isEmpty()) {
        QCOMPARE(s.monate.first().monat, QDate(2023, 3, 1));
        QCOMPARE(s.monate.last().monat, QDate(2025, 1, 1));
        // Months within the long period are shown one year apart: the previous year of March 2024 is March 2023.
        QCOMPARE(s.monate.at(12).vorjahr.dienste, 1);
    } else {
        QList<QDate> ist;
        for (const StatistikMonat &m : s.monate)
            ist << m.monat;
        QCOMPARE(ist, monate);
    }
}

void TestStatistik::summenGleichDerArbeitsmappe_data()
{
    QTest::addColumn<bool>("jahr");
    QTest::newRow("year 2024") << true;
    QTest::newRow("period March to June") << false;
}

void TestStatistik::summenGleichDerArbeitsmappe()
{
    QFETCH(bool, jahr);
    StatistikRechnung::Zeitraum z = StatistikRechnung::jahr(2024);
    if (!jahr) {
        // Clears whatever jahr() has set, so that the period does not keep the year's rule for the
        // upper bound.
        z = {};
        z.ab = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        z.bis = QDateTime(QDate(2024, 6, 30), QTime(23, 59));
    }
    DiensteDao dao(m_t->db());
    const Statistik s = StatistikRechnung::laden(dao, m_f->anna, StatistikFixture::kStundenSatz, z);

    // The list workbook for the same musician, both employers and the same bounds, read back.
    ExcelExportWorkbook::Kopf kopf;
    kopf.name = QStringLiteral("Anna Berg");
    kopf.stundenSatz = StatistikFixture::kStundenSatz;
    kopf.jahr = 2024;
    QList<ExcelExportWorkbook::Blatt> blaetter;
    for (const auto &[id, name] : {std::pair{m_f->marien, QStringLiteral("St. Marien")},
                                   std::pair{m_f->hirten, QStringLiteral("Zum Guten Hirten")}}) {
        ExcelExportWorkbook::Blatt b;
        b.gemeindeName = name;
        // The query gets the same bounds and the same bisAufBeginn as the statistics; with another
        // rule for the end, the two sides could select different services.
        b.dienste = dao.getDiensteFuerGemeindeExport(z.ab->toMSecsSinceEpoch(), m_f->anna, z.bis->toMSecsSinceEpoch(),
                                                     id, false, z.bisAufBeginn);
        blaetter << b;
    }
    const QJsonObject book = XlsxReader::dump(ExcelExportWorkbook::build(kopf, blaetter));
    QCOMPARE(XlsxReader::sheetNames(book).size(), 2);
    // Four values instead of five: services, paid hours, pay and kilometres. The exact hours are
    // left out of this comparison.
    Werte mappe{0, 0, 0, 0};
    for (const StatistikPosten &p : s.dienstgeber) {
        const QJsonObject blatt = XlsxReader::sheet(book, p.name);
        QVERIFY2(!blatt.isEmpty(), qPrintable(p.name));
        Werte proBlatt{0, 0, 0, 0};
        // Services start in row 12 and run down to the row with "Summe:" in column D. After the
        // loop, zeile points at that row, where the sheet's total is read.
        int zeile = 12;
        for (; XlsxReader::value(blatt, QStringLiteral("D%1").arg(zeile)).toString() != QStringLiteral("Summe:");
             ++zeile) {
            // Ends the search if the total row is missing, which would otherwise keep the loop
            // running.
            QVERIFY(zeile < 100);
            proBlatt[0] += 1;
            proBlatt[1] += XlsxReader::value(blatt, QStringLiteral("E%1").arg(zeile)).toDouble();
            proBlatt[2] += XlsxReader::value(blatt, QStringLiteral("F%1").arg(zeile)).toDouble();
            // Kilometre texts that are no number stay text in the workbook and add nothing.
            const QJsonValue km = XlsxReader::value(blatt, QStringLiteral("G%1").arg(zeile));
            proBlatt[3] += km.isDouble() ? km.toDouble() : 0.0;
        }
        // The sheet's own total of hours.
        QVERIFY(qAbs(XlsxReader::value(blatt, QStringLiteral("E%1").arg(zeile)).toDouble() - proBlatt[1]) < 1e-9);
        vergleiche(proBlatt, {double(p.werte.dienste), p.werte.bezahlteStunden, p.werte.verguetung, p.werte.kilometer},
                   p.name);
        for (int i = 0; i < 4; ++i)
            mappe[i] += proBlatt[i];
    }
    // Adding up both sheets must give the overall sum, so no service is lost or counted twice
    // between employers.
    vergleiche(mappe, {double(s.summe.dienste), s.summe.bezahlteStunden, s.summe.verguetung, s.summe.kilometer},
               QStringLiteral("Arbeitsmappe"));
    // Two empty results would agree as well, so a minimum is required: the year has 10 services
    // and the period 6.
    QVERIFY(s.summe.dienste >= 5);
}

void TestStatistik::kilometerOhneZahl()
{
    const Statistik s = jahr2024();
    // The two are "ca. 12" and "zwölf". Empty and missing texts are not counted, and "12,5" and
    // "3.5" both pass as numbers.
    QCOMPARE(s.kmKeineZahl, 2);
    QCOMPARE(StatistikRechnung::kmHinweis(s.kmKeineZahl),
             QStringLiteral("2 Dienste mit Kilometerangaben, die keine Zahl sind"));
    // With nothing to report the text is empty rather than a sentence about 0 services.
    QCOMPARE(StatistikRechnung::kmHinweis(0), QString());
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestStatistik)
#include "tst_statistik.moc"
