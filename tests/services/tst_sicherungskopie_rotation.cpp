/*
 * Checks which backup copies the rotation keeps and which file names count as the program's own
 * copies. The rotation test writes each copy as a short text line, turns the lines into Kopie
 * values, passes them on with a fixed current time and maps the returned indices back to lines, so
 * results are compared as text. The name test takes a file name apart and builds it again from the
 * parts. Qt Test fills the rows of each test from the slot of the same name ending in _data.
 */
#include <QtTest>
#include <algorithm>

#include "database/sicherungskopie_name.h"
#include "services/sicherung/sicherungskopie_rotation.h"

namespace {

// Tuesday, 5 January 2027: its ISO week begins on Monday, 4 January; the week before it
// (28 December to 3 January) is week 53 of 2026.
const QDateTime kJetzt(QDate(2027, 1, 5), QTime(10, 0));

// "2026-12-20 08:00 taeglich" → a copy.
SicherungskopieRotation::Kopie kopie(const QString &zeile)
{
    // Single blanks must separate date, time and reason, since the parts are read by position.
    const QStringList teile = zeile.split(QLatin1Char(' '));
    const QDateTime zeit = QDateTime::fromString(teile[0] + QLatin1Char(' ') + teile[1], "yyyy-MM-dd HH:mm");
    Q_ASSERT(zeit.isValid());
    // The dereference needs a reason that anlassAus knows, so a row may use only words such as
    // taeglich or vor-import.
    return {zeit, *SicherungskopieName::anlassAus(teile[2])};
}

QStringList taeglich(const QStringList &tage)
{
    QStringList zeilen;
    for (const QString &tag : tage)
        zeilen << tag + QStringLiteral(" 08:00 taeglich");
    return zeilen;
}

// Seven calendar days including today, at 08:00 and so before kJetzt. They fill the daily places
// exactly: an older daily copy in a row can stay only through the weekly or monthly rule.
const QStringList kLetzteSiebenTage =
    taeglich({"2026-12-30", "2026-12-31", "2027-01-01", "2027-01-02", "2027-01-03", "2027-01-04", "2027-01-05"});

}  // namespace

class TestSicherungskopieRotation : public QObject
{
    Q_OBJECT

private slots:
    // The second column is the part of the first that must survive. Weeks and months count by the
    // calendar, not by the copies found. In the row with the gap, skipping empty weeks would make
    // those of 23 and 16 November the third and fourth, and the copy of 20 November would stay; it
    // has to go.
    void behalten_data()
    {
        QTest::addColumn<QStringList>("kopien");
        QTest::addColumn<QStringList>("bleiben");

        QTest::newRow("keine Kopien") << QStringList() << QStringList();

        // 28 and 29 December share their week with 3 January and their month with 31 December.
        // Those two are newer and already among the seven, so no rule keeps the older ones.
        QTest::newRow("neun Tage: die sieben neuesten bleiben")
            << taeglich({"2026-12-28", "2026-12-29"}) + kLetzteSiebenTage << kLetzteSiebenTage;

        // Weeks 51, 52 and 53 of 2026 and week 1 of 2027 are the last four; week 50 is too old.
        QTest::newRow("Jahreswechsel: je Woche die neueste")
            << taeglich({"2026-12-13", "2026-12-14", "2026-12-20", "2026-12-27", "2026-12-29"}) + kLetzteSiebenTage
            << taeglich({"2026-12-20", "2026-12-27"}) + kLetzteSiebenTage;

        // No copy in the weeks of 14 and 21 December; of each of the last twelve months (February
        // 2026 to January 2027) the newest stays, January 2026 and older go.
        QTest::newRow("Lücke von Wochen: je Monat die neueste")
            << taeglich({"2025-12-31", "2026-01-31", "2026-02-01", "2026-02-20", "2026-06-10", "2026-06-15",
                         "2026-10-01", "2026-11-20", "2026-11-25"}) +
                   kLetzteSiebenTage
            << taeglich({"2026-02-20", "2026-06-15", "2026-10-01", "2026-11-25"}) + kLetzteSiebenTage;

        // Copies before an import, upgrade or restore stay 30 days to the minute and count for no
        // other rule; they take none of the seven daily places.
        QTest::newRow("jeder Anlass") << QStringList{"2026-11-01 08:00 taeglich",
                                                     "2026-11-01 09:00 vor-import",
                                                     "2026-12-06 09:59 vor-upgrade",
                                                     "2026-12-06 10:00 vor-import",
                                                     "2026-12-20 12:00 vor-wiederherstellung",
                                                     "2026-12-29 08:00 taeglich",
                                                     "2027-01-05 09:30 vor-import",
                                                     "2027-01-05 09:45 vor-upgrade"} +
                                             kLetzteSiebenTage
                                      << QStringList{"2026-11-01 08:00 taeglich", "2026-12-06 10:00 vor-import",
                                                     "2026-12-20 12:00 vor-wiederherstellung",
                                                     "2027-01-05 09:30 vor-import", "2027-01-05 09:45 vor-upgrade"} +
                                             kLetzteSiebenTage;
    }

    void behalten()
    {
        QFETCH(QStringList, kopien);
        QFETCH(QStringList, bleiben);
        QList<SicherungskopieRotation::Kopie> eingabe;
        for (const QString &zeile : kopien)
            eingabe << kopie(zeile);
        // The result holds indices into eingabe, which fit kopien too because the loop above keeps
        // the order. kJetzt minus 30 days is 6 December 10:00, so in the row "jeder Anlass" the
        // copy of that minute stays and the one of 09:59 goes.
        const QSet<int> behalten = SicherungskopieRotation::behalten(eingabe, kJetzt);
        QStringList ergebnis;
        for (int i : behalten)
            ergebnis << kopien[i];
        // A QSet has no fixed iteration order, so both lists are sorted before they are compared.
        ergebnis.sort();
        bleiben.sort();
        QCOMPARE(ergebnis, bleiben);
    }

    void namen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("erkannt");  // "yyyy-MM-dd HH:mm:ss anlass", empty: not the program's

        QTest::newRow("täglich") << "zuvuderireroz_2026-12-18_053012_taeglich.db"
                                 << "2026-12-18 05:30:12 taeglich";
        QTest::newRow("vor Import") << "zuvuderireroz_2027-01-01_000000_vor-import.db"
                                    << "2027-01-01 00:00:00 vor-import";
        QTest::newRow("vor Upgrade") << "zuvuderireroz_2026-02-28_235959_vor-upgrade.db"
                                     << "2026-02-28 23:59:59 vor-upgrade";
        QTest::newRow("vor Wiederherstellung") << "zuvuderireroz_2026-06-01_120000_vor-wiederherstellung.db"
                                               << "2026-06-01 12:00:00 vor-wiederherstellung";
        // The name must match to its end; a valid copy name followed by more text is refused.
        QTest::newRow("unfertig") << "zuvuderireroz_2026-12-18_053012_taeglich.db.unfertig"
                                  << "";
        QTest::newRow("andere Datenbank") << "andere_2026-12-18_053012_taeglich.db"
                                          << "";
        QTest::newRow("anderer Anlass") << "zuvuderireroz_2026-12-18_053012_woechentlich.db"
                                        << "";
        // The digits have the right shape, but there is no month 13, so the date itself must be
        // checked.
        QTest::newRow("kein Datum") << "zuvuderireroz_2026-13-18_053012_taeglich.db"
                                    << "";
        QTest::newRow("Großschreibung") << "Zuvuderireroz_2026-12-18_053012_taeglich.db"
                                        << "";
        QTest::newRow("Kopie vom Benutzer") << "zuvuderireroz_2026-12-18_053012_taeglich (1).db"
                                            << "";
    }

    void namen()
    {
        QFETCH(QString, name);
        QFETCH(QString, erkannt);
        const std::optional<SicherungskopieName::Teile> teile = SicherungskopieName::zerlegen(name);
        if (erkannt.isEmpty()) {
            QVERIFY(!teile);
            return;
        }
        // QVERIFY leaves the slot on failure, which guards the dereferences below.
        QVERIFY(teile);
        QCOMPARE(teile->zeit.toString("yyyy-MM-dd HH:mm:ss") + QLatin1Char(' ') +
                     SicherungskopieName::anlassText(teile->anlass),
                 erkannt);
        // Building the name from the parts must give back the same text, so reading and writing
        // cannot drift apart: 05:30:12 has to become 053012 again.
        QCOMPARE(SicherungskopieName::dateiName(teile->zeit, teile->anlass), name);
    }
};

// Needs no GUI, only a core application. The moc include is required because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSicherungskopieRotation)
#include "tst_sicherungskopie_rotation.moc"
