/*
 * Runs addEntgelltList() on fresh databases and compares what the DAO then returns with a copy of
 * the pay table kept here. Rows are sorted by id first, so position in the list stands for order
 * of insertion and can be matched with kErwartet index by index. Beyond the plain import, the
 * tests pin down that a repeated import adds duplicates, that entries already present keep their
 * default flag, and that a refused row does not end the run.
 */
#include <QtTest>
#include <algorithm>

#include "database/daos/entgelt_dao.h"
#include "services/master_data/add_entgellt_list.h"
#include "support/test_database.h"

namespace {

// One expected row. The texts are UTF-8 literals and must be read with fromUtf8(), or the "Ü" of
// "Übezeit" would not match.
struct Erwartet
{
    const char *gruppe;
    const char *art;
    double faktor;
};

// The ready-made pay table as the church office publishes it, in its order.
const Erwartet kErwartet[] = {
    {"A", "Hauptgottesdienst mit Abendmahl", 3.0},
    {"A", "Hauptgottesdienst mit Taufe", 3.0},
    {"B", "Hauptgottesdienst ohne Abendmahl", 2.5},
    {"B", "Abendmahlsgottesdienst mit Beichte", 2.5},
    {"C", "Predigtgottesdienst", 2.0},
    {"C", "Tageszeitengottesdienst", 2.0},
    {"C", "Gebetsgottesdienst", 2.0},
    {"C", "Kinder- und Schulgottesdienst", 2.0},
    {"C", "Beichtgottesdienst ohne Abendmahl", 2.0},
    {"D", "Taufe bis 30 Min.", 1.5},
    {"D", "Taufe mehr als 30 Min.", 1.75},
    {"D", "Taufe mehr als 45 Min.", 2.0},
    {"D", "Taufe mehr als 60 Min.", 2.25},
    {"D", "Trauung bis 30 Min.", 1.5},
    {"D", "Trauung mehr als 30 Min.", 1.75},
    {"D", "Trauung mehr als 45 Min.", 2.0},
    {"D", "Trauung mehr als 60 Min.", 2.25},
    {"D", "Beerdigung bis 30 Min.", 1.5},
    {"D", "Beerdigung mehr als 30 Min.", 1.75},
    {"D", "Beerdigung mehr als 45 Min.", 2.0},
    {"D", "Beerdigung mehr als 60 Min.", 2.25},
    {"I", "Instrumentalchorleitung mind. 90 Min.", 2.5},
    {"I", "Instrumentalchorleitung mind. 60 Min.", 2.0},
    {"I", "Instrumentalchorl. weniger als 60 Min.", 1.5},
    {"M", "MAV Arbeitszeit", 1.0},
    {"U", "Übezeit", 0.0},
    {"V", "Vokalchorleitung mind. 90 Min.", 3.0},
    {"V", "Vokalchorleitung mind. 60 Min.", 2.5},
    {"V", "Vokalchorleitung weniger als 60 Min.", 2.0},
};
// Derived from the array, 29 at present, so a changed table adjusts the expected counts by itself.
constexpr int kAnzahl = int(std::size(kErwartet));

// Sorts its own copy by id. An entry without an id counts as 0 and comes first.
QList<Entgelt> nachId(QList<Entgelt> list)
{
    std::sort(list.begin(), list.end(),
              [](const Entgelt &a, const Entgelt &b) { return a.entgeltId.value_or(0) < b.entgeltId.value_or(0); });
    return list;
}

}  // namespace

class TestAddEntgelltList : public QObject
{
    Q_OBJECT

private slots:
    void importIntoEmptyTableStoresTheTableInOrder()
    {
        TestDatabase db;
        EntgeltDao dao(db.db());

        addEntgelltList(dao);

        const QList<Entgelt> stored = nachId(dao.getAll());
        // The count is checked first, and a failed QCOMPARE leaves the test, so at(i) below cannot
        // run past the end of a short list.
        QCOMPARE(stored.size(), kAnzahl);
        for (int i = 0; i < kAnzahl; ++i) {
            const Entgelt &e = stored.at(i);
            QCOMPARE(e.gruppe, QString::fromUtf8(kErwartet[i].gruppe));
            QCOMPARE(e.artDesDienstes, std::optional<QString>(QString::fromUtf8(kErwartet[i].art)));
            // A factor of 0.0 is a real entry ("Übezeit"), so a missing factor has to be ruled out
            // before the value is read.
            QVERIFY(e.stundenFaktor.has_value());
            QCOMPARE(*e.stundenFaktor, kErwartet[i].faktor);
            // No colour of its own: the lists show it in the colour of its group.
            QCOMPARE(e.backgroundcolor, std::optional<qint64>(0));
            QCOMPARE(e.textcolor, std::optional<qint64>(0));
            // This matches one entry, the third of the table; the other 28 must carry 0.
            const bool istStandard = e.artDesDienstes == QStringLiteral("Hauptgottesdienst ohne Abendmahl");
            QCOMPARE(e.entgeltDefault, istStandard ? 1 : 0);
        }
    }

    void secondImportAddsEverythingAgain()
    {
        TestDatabase db;
        EntgeltDao dao(db.db());

        addEntgelltList(dao);
        addEntgelltList(dao);

        const QList<Entgelt> stored = nachId(dao.getAll());
        QCOMPARE(stored.size(), 2 * kAnzahl);
        // The second run sets the flag on its own entry without clearing the one from the first
        // run, hence two defaults among 58 rows.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM entgelt_tabelle_table WHERE entgeltDefault = 1")), 2);
        // The second batch repeats the first one entry for entry.
        for (int i = 0; i < kAnzahl; ++i) {
            // Ids rise with insertion, so after sorting the second batch starts at index 29: entry
            // 29 is compared with 0, entry 57 with 28.
            QCOMPARE(stored.at(kAnzahl + i).gruppe, stored.at(i).gruppe);
            QCOMPARE(stored.at(kAnzahl + i).artDesDienstes, stored.at(i).artDesDienstes);
        }
    }

    void importKeepsExistingEntriesAndTheirDefault()
    {
        TestDatabase db;
        EntgeltDao dao(db.db());
        // An entry of the user's own, already marked as default. The import brings a default entry
        // too and must not take the flag away from this one.
        Entgelt eigene;
        eigene.gruppe = QStringLiteral("X");
        eigene.artDesDienstes = QStringLiteral("Orgelvesper");
        eigene.stundenFaktor = 1.25;
        eigene.entgeltDefault = 1;
        // The returned id is kept because it is the sure way back to this entry among the 30 that
        // exist afterwards.
        const qint64 eigeneId = dao.insert(eigene);
        QVERIFY(eigeneId > 0);

        addEntgelltList(dao);

        QCOMPARE(dao.getAll().size(), kAnzahl + 1);
        const std::optional<Entgelt> danach = dao.getById(eigeneId);
        QVERIFY(danach.has_value());
        QCOMPARE(danach->entgeltDefault, 1);
        QCOMPARE(danach->artDesDienstes, eigene.artDesDienstes);
    }

    void failedInsertDoesNotStopTheImport()
    {
        TestDatabase db;
        EntgeltDao dao(db.db());
        // The store refuses every entry of group "D"; all the others must still arrive.
        db.exec(
            QStringLiteral("CREATE TRIGGER refuse_d BEFORE INSERT ON entgelt_tabelle_table "
                           "WHEN NEW.gruppe = 'D' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The group is wrapped in a QByteArray to compare its characters; two const char pointers
        // would be compared by address. The table has 12 entries in group "D", which leaves 17.
        const int ohneD = int(std::count_if(std::begin(kErwartet), std::end(kErwartet),
                                            [](const Erwartet &e) { return QByteArray(e.gruppe) != "D"; }));
        // Each refused entry is logged by the guard, and only there.
        for (int i = 0; i < kAnzahl - ohneD; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Database error: refused")));

        // ignoreMessage() was called once per refused entry, and Qt Test fails a test whose
        // announced message never arrives. This run therefore has to log at least 12 refusals.
        addEntgelltList(dao);

        const QList<Entgelt> stored = nachId(dao.getAll());
        QCOMPARE(stored.size(), ohneD);
        // The last entry of the table comes after the refused group, so finding it shows that the
        // run went on past the failures.
        QCOMPARE(stored.last().artDesDienstes,
                 std::optional<QString>(QStringLiteral("Vokalchorleitung weniger als 60 Min.")));
    }
};

QTEST_GUILESS_MAIN(TestAddEntgelltList)
#include "tst_add_entgellt_list.moc"
