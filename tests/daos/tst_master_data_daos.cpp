/*
 * Runs the data access objects for musicians, employers, pay entries and settings against a real
 * test database and checks what they store, what an owner scope lets them see or change, and what
 * they answer when the store fails. A test starts with the fresh TestDatabase from init(), fills
 * it through FixtureRows, raw SQL or the DAOs, acts through DAOs built on m_t->db(), and checks
 * the outcome through the DAOs or past them with m_t->scalar(). The owner id set on a DAO is the
 * state that most tests turn: no value means unscoped, a number limits the DAO to that account's
 * rows. Where statements must fail, a DatabaseErrorCapture is created after the fixtures and
 * before the action, so only the errors of the action are counted.
 */
#include <QFile>
#include <QSet>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "database/daos/benutzer_dao.h"
#include "database/daos/einstellungen_dao.h"
#include "database/daos/entgelt_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "database_error_capture.h"
#include "fixture_rows.h"
#include "support/engine_runs.h"
#include "support/test_database.h"

namespace {

// A trigger "keep" that refuses the event on the table with the message "gesperrt" (when: only rows
// that meet the condition), written in each engine's own trigger language.
void blockingTrigger(TestDatabase &t, const QString &event, const QString &table, const QString &when = QString())
{
    // PostgreSQL cannot hold the action in the trigger itself, so a function that raises the error
    // is created first. Its WHEN condition needs parentheses: "NEW.benutzer_default = 1" becomes
    // "FOR EACH ROW WHEN (NEW.benutzer_default = 1)". An empty condition leaves the clause out,
    // and the trigger then refuses the event for any row.
    if (t.engine() == Sql::Engine::Postgres) {
        t.exec(QStringLiteral("CREATE OR REPLACE FUNCTION keep_fn() RETURNS trigger LANGUAGE plpgsql AS "
                              "$$ BEGIN RAISE EXCEPTION 'gesperrt'; END $$; "
                              "CREATE TRIGGER keep BEFORE %1 ON %2 FOR EACH ROW %3 EXECUTE FUNCTION keep_fn()")
                   .arg(event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when)));
        return;
    }
    // In SQLite, RAISE(ABORT) undoes only the statement that fired the trigger and leaves the
    // surrounding transaction open. Changes of earlier statements therefore vanish only if the DAO
    // itself rolls back, which is what the rollback tests rely on.
    t.exec(QStringLiteral("CREATE TRIGGER keep BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
               .arg(event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN %1").arg(when)));
}

}  // namespace

using Owner = std::optional<qint64>;

// One row for smallestGroupDFactor() to create. A factor or owner without value is handed on as
// missing, not as 0.
struct PayEntry
{
    QString gruppe;
    std::optional<double> faktor;
    Owner owner;
};

// These macros specialise a Qt template and have to stand outside any namespace, so the unnamed
// namespace is closed before them and opened again after. They let addColumn() and QFETCH() carry
// the two types.
Q_DECLARE_METATYPE(Owner)
Q_DECLARE_METATYPE(QList<PayEntry>)

namespace {

// Values that would show a loss on the way: umlauts, an en dash and an emoji that takes two UTF-16
// units in a QString and four bytes in UTF-8. 23.75 and 7.5 have exact binary forms, so they can
// be compared without tolerance.
Benutzer fullBenutzer()
{
    Benutzer b;
    b.benutzerId = 42;
    b.benutzerDefault = 1;
    b.vorname = QStringLiteral("Jörg");
    b.nachname = QStringLiteral("Müller-Lüdenscheidt");
    b.name = QStringLiteral("jörg.m");
    b.strasse = QStringLiteral("Kirchstraße 3");
    b.ort = QStringLiteral("12345 Quellfurt");
    b.geburtsdatum = 19750321;
    b.pruefung = QStringLiteral("C-Prüfung");
    b.pruefungsjahr = 19990701;
    b.stufe = 4;
    b.berufstart = 20000101;
    // organist and chorleiter differ, so a mix-up of the two columns would fail the comparison.
    b.organist = 0;
    b.chorleiter = 1;
    b.telefon = QStringLiteral("0123 4567");
    b.email = QStringLiteral("joerg@example.org");
    b.stundenSatz = 23.75;
    b.wochenarbeitszeit = 7.5;
    b.bemerkung = QStringLiteral("Orgel & Chor – sonntags");
    b.sonstiges = QStringLiteral("🎹");
    return b;
}

Gemeinde fullGemeinde()
{
    Gemeinde g;
    g.gemeindeId = 17;
    g.gemeindedefault = 1;
    g.name = QStringLiteral("St. Jürgen");
    g.ort = QStringLiteral("Quellfurt");
    g.strasse = QStringLiteral("Am Markt 1");
    g.arbeitgebernummer = QStringLiteral("AG-77");
    g.personalnummer = QStringLiteral("P-0815");
    // The distance is text with a decimal comma and must come back as written; a conversion to a
    // number would not give "7,5" again.
    g.km = QStringLiteral("7,5");
    g.email = QStringLiteral("pfarramt@example.org");
    g.telefon = QStringLiteral("0123");
    g.mobilfunk = QStringLiteral("0170");
    g.taetigseit = 20150401;
    g.taetigals = QStringLiteral("Organist");
    g.vereinbarung = QStringLiteral("Honorar");
    g.bemerkung = QStringLiteral("Schlüssel im Pfarrbüro");
    g.sonstiges = QStringLiteral("–");
    // The round trip stores only musician 42, so this link points at no existing row. The test
    // thus expects the insert to work without a check of the link's target.
    g.gemeindeBenutzer = 3;
    return g;
}

Entgelt fullEntgelt()
{
    Entgelt e;
    e.entgeltId = 9;
    e.gruppe = QStringLiteral("B");
    e.artDesDienstes = QStringLiteral("Hauptgottesdienst mit Abendmahl");
    e.stundenFaktor = 3.0;
    // 0xFF112233 is 4279312947 and lies above 2147483647, the largest signed 32-bit number. A
    // column or conversion of that width would change the value, so the round trip also checks the
    // width of the colour fields.
    e.backgroundcolor = 0xFF112233;
    e.textcolor = 0xFFFFFFFF;
    e.entgeltDefault = 1;
    return e;
}

// Keeps the order of the list, so comparisons with the result check the order of the rows as well
// as their names.
QStringList benutzerNames(const QList<Benutzer> &list)
{
    QStringList names;
    for (const Benutzer &b : list)
        names.append(b.name);
    return names;
}

QStringList gemeindeNames(const QList<Gemeinde> &list)
{
    QStringList names;
    for (const Gemeinde &g : list)
        names.append(g.name);
    return names;
}

// A missing artDesDienstes turns into an empty string, so missing and empty cannot be told apart
// in the result.
QStringList entgeltArten(const QList<Entgelt> &list)
{
    QStringList names;
    for (const Entgelt &e : list)
        names.append(e.artDesDienstes.value_or(QString()));
    return names;
}

// Settings without a musician appear as -1 instead of being dropped, so an unexpected row of that
// kind still makes a comparison fail.
QList<qint64> settingsMusicians(const QList<Einstellungen> &list)
{
    QList<qint64> ids;
    for (const Einstellungen &e : list)
        ids.append(e.benutzerId.value_or(-1));
    return ids;
}

}  // namespace

// Qt Test runs the private slots as tests, except for init() and cleanup(), which it calls around
// them, and the slots ending in _data, which fill the table for the test of the same name. Because
// a class with Q_OBJECT is defined in a source file here, the generated .moc file has to be
// included at the end.
class TestMasterDataDaos : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row too, not just before each test function, so keys and
    // rows from one data row never reach the next.
    void init() { m_t = std::make_unique<TestDatabase>(); }
    // Runs even after a failed check. The DAOs are local to the test functions and are gone by
    // then, so none of them outlives the database it was built on.
    void cleanup() { m_t.reset(); }

    void roundTripKeepsEveryField_data();
    void roundTripKeepsEveryField();
    void ownerScopeOfReadsAndCounts_data();
    void ownerScopeOfReadsAndCounts();
    void insertStampsOwner_data();
    void insertStampsOwner();
    void updateNeverTakesOverARow_data();
    void updateNeverTakesOverARow();
    void updateWithoutKeyChangesNothing();
    void defaultMusician_data();
    void defaultMusician();
    void setDefaultForUserStaysInScope();
    void oneDefaultPerOwner_data();
    void oneDefaultPerOwner();
    void failedMarkRollsBack_data();
    void failedMarkRollsBack();
    void deleteMusicianCascades();
    void deleteEmployerAndPayEntryCascade();
    void deleteCascadeStaysInScope();
    void deleteCascadeRollsBackWhenAStepFails_data();
    void deleteCascadeRollsBackWhenAStepFails();
    void countDienste();
    void employersForExport_data();
    void employersForExport();
    void smallestGroupDFactor_data();
    void smallestGroupDFactor();
    void settingsReads();
    void failingStoreYieldsFallbacks();

private:
    // Set only between init() and cleanup(). Whatever is built from m_t->db() must stay local to a
    // test function.
    std::unique_ptr<TestDatabase> m_t;
};

// The first row checks that a given key is kept, the second that a key is generated and that unset
// fields come back as unset.
void TestMasterDataDaos::roundTripKeepsEveryField_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("every field set, key given") << true;
    QTest::newRow("only required fields, new key") << false;
}

// Inserts one record of each kind and compares it as a whole with what getById() and getAll()
// return. A field that the insert or the read leaves out shows up in the row with all values set;
// a field that gets an invented value shows up in the other row.
void TestMasterDataDaos::roundTripKeepsEveryField()
{
    QFETCH(bool, full);
    BenutzerDao benutzerDao(m_t->db());
    GemeindeDao gemeindeDao(m_t->db());
    EntgeltDao entgeltDao(m_t->db());

    Benutzer b = full ? fullBenutzer() : Benutzer{};
    // Only the names are filled in; the other fields keep the values of a default-constructed
    // record and must return that way.
    if (!full) {
        b.vorname = QStringLiteral("Anna");
        b.nachname = QStringLiteral("Öztürk");
        b.name = QStringLiteral("anna");
    }
    Gemeinde g = full ? fullGemeinde() : Gemeinde{};
    if (!full)
        g.name = QStringLiteral("Dorfkirche");
    Entgelt e = full ? fullEntgelt() : Entgelt{};
    if (!full)
        e.gruppe = QStringLiteral("D");

    const qint64 benutzerKey = benutzerDao.insert(b);
    const qint64 gemeindeKey = gemeindeDao.insert(g);
    const qint64 entgeltKey = entgeltDao.insert(e);
    // A given key must be returned unchanged by insert(), not replaced by a generated one.
    if (full) {
        QCOMPARE(benutzerKey, 42);
        QCOMPARE(gemeindeKey, 17);
        QCOMPARE(entgeltKey, 9);
    } else {
        QVERIFY(benutzerKey > 0);
        // Generated keys are not known in advance, so they are copied into the expected records
        // before the whole records are compared.
        b.benutzerId = benutzerKey;
        g.gemeindeId = gemeindeKey;
        e.entgeltId = entgeltKey;
    }

    QCOMPARE(benutzerDao.getById(benutzerKey), std::optional<Benutzer>(b));
    QCOMPARE(gemeindeDao.getById(gemeindeKey), std::optional<Gemeinde>(g));
    QCOMPARE(entgeltDao.getById(entgeltKey), std::optional<Entgelt>(e));
    QCOMPARE(benutzerDao.getAll(), QList<Benutzer>{b});
    QCOMPARE(gemeindeDao.getAll(), QList<Gemeinde>{g});
    QCOMPARE(entgeltDao.getAll(), QList<Entgelt>{e});
    // One past the only stored key, 43 in the first data row, must give no record rather than an
    // error or the nearest row.
    QVERIFY(!benutzerDao.getById(benutzerKey + 1));
}

void TestMasterDataDaos::ownerScopeOfReadsAndCounts_data()
{
    QTest::addColumn<Owner>("scope");
    QTest::addColumn<QStringList>("visible");
    // The owner propagation gives administrators and signed-out sessions no owner id.
    QTest::newRow("administrator or nobody: every row") << Owner() << QStringList{"ohne", "zwei", "drei"};
    // An account does not see rows without owner either: "ohne" is hidden from account 2 just as
    // "drei" is.
    QTest::newRow("account 2: its own rows") << Owner(2) << QStringList{"zwei"};
    // A scope that matches nothing must give empty lists and must not fall back to the unowned
    // rows.
    QTest::newRow("account 4: no rows of its own") << Owner(4) << QStringList{};
}

// Puts three rows into each table, then asks four DAOs with the same scope. Lists, single reads
// and counts are checked together, since a scope missing in just one of them would let another
// account's rows through.
void TestMasterDataDaos::ownerScopeOfReadsAndCounts()
{
    QFETCH(Owner, scope);
    QFETCH(QStringList, visible);
    // Index i ties the lists together: name, owner and the ids collected below belong to the same
    // row. "ohne" has no owner, "zwei" has owner 2, "drei" has owner 3.
    const QStringList all{"ohne", "zwei", "drei"};
    const QList<Owner> owners{Owner(), Owner(2), Owner(3)};
    QList<qint64> benutzerIds, gemeindeIds, entgeltIds;
    for (int i = 0; i < all.size(); ++i) {
        benutzerIds.append(FixtureRows::benutzer(*m_t, all[i], owners[i]));
        gemeindeIds.append(FixtureRows::gemeinde(*m_t, all[i], owners[i]));
        entgeltIds.append(FixtureRows::entgelt(*m_t, QStringLiteral("A"), all[i], 1.0, owners[i]));
        // The settings get the same owner as their musician, so the musician's id is enough to say
        // which settings should be visible.
        FixtureRows::einstellungen(*m_t, benutzerIds.last(), owners[i]);
    }

    BenutzerDao benutzerDao(m_t->db());
    GemeindeDao gemeindeDao(m_t->db());
    EntgeltDao entgeltDao(m_t->db());
    EinstellungenDao einstellungenDao(m_t->db());
    benutzerDao.setOwnerId(scope);
    gemeindeDao.setOwnerId(scope);
    entgeltDao.setOwnerId(scope);
    einstellungenDao.setOwnerId(scope);

    // The comparison includes the order. "ohne", "zwei", "drei" is the order of insertion and not
    // the alphabetical one, so a list sorted by name would fail here.
    QCOMPARE(benutzerNames(benutzerDao.getAll()), visible);
    QCOMPARE(gemeindeNames(gemeindeDao.getAll()), visible);
    QCOMPARE(entgeltArten(entgeltDao.getAll()), visible);
    QList<qint64> visibleSettings;
    for (int i = 0; i < all.size(); ++i) {
        const bool seen = visible.contains(all[i]);
        // A row outside the scope has to look exactly like one that does not exist: no value, not
        // an error.
        QCOMPARE(benutzerDao.getById(benutzerIds[i]).has_value(), seen);
        QCOMPARE(gemeindeDao.getById(gemeindeIds[i]).has_value(), seen);
        QCOMPARE(entgeltDao.getById(entgeltIds[i]).has_value(), seen);
        QCOMPARE(einstellungenDao.getByBenutzerId(benutzerIds[i]).has_value(), seen);
        if (seen)
            visibleSettings.append(benutzerIds[i]);
    }
    QCOMPARE(settingsMusicians(einstellungenDao.getAll()), visibleSettings);

    // count() ignores the owner; countForOwner never counts rows without owner.
    QCOMPARE(benutzerDao.count(), 3);
    QCOMPARE(gemeindeDao.count(), 3);
    QCOMPARE(entgeltDao.count(), 3);
    // countForOwner() goes by its argument and not by the scope of the DAO. With the scope set to
    // account 4, the answer for account 2 must still be 1.
    QCOMPARE(benutzerDao.countForOwner(2), 1);
    QCOMPARE(gemeindeDao.countForOwner(3), 1);
    QCOMPARE(entgeltDao.countForOwner(2), 1);
    // Owner 0 must not be taken for "no owner", otherwise the row "ohne" would give 1.
    QCOMPARE(benutzerDao.countForOwner(0), 0);
    QCOMPARE(gemeindeDao.countForOwner(4), 0);
}

void TestMasterDataDaos::insertStampsOwner_data()
{
    QTest::addColumn<Owner>("scope");
    QTest::newRow("administrator or nobody: no owner") << Owner();
    QTest::newRow("account 2") << Owner(2);
}

// The records name no owner themselves; the value can only come from the scope of the DAO at the
// time of the insert.
void TestMasterDataDaos::insertStampsOwner()
{
    QFETCH(Owner, scope);
    BenutzerDao benutzerDao(m_t->db());
    GemeindeDao gemeindeDao(m_t->db());
    EntgeltDao entgeltDao(m_t->db());
    benutzerDao.setOwnerId(scope);
    gemeindeDao.setOwnerId(scope);
    entgeltDao.setOwnerId(scope);

    Benutzer b;
    b.vorname = b.nachname = b.name = QStringLiteral("x");
    Gemeinde g;
    g.name = QStringLiteral("x");
    Entgelt e;
    e.gruppe = QStringLiteral("A");

    // The new key goes straight into ownerOf(), which reads the stored owner directly. An unscoped
    // insert must leave the owner empty, not write 0.
    QCOMPARE(FixtureRows::ownerOf(*m_t, "benutzer_table", "benutzer_id", benutzerDao.insert(b)), scope);
    QCOMPARE(FixtureRows::ownerOf(*m_t, "gemeinde_table", "gemeinde_id", gemeindeDao.insert(g)), scope);
    QCOMPARE(FixtureRows::ownerOf(*m_t, "entgelt_tabelle_table", "entgelt_id", entgeltDao.insert(e)), scope);
}

// "changed" is the number of rows that updateRecord() must report. The first row matters most: an
// administrator has no owner id, and writing that into the row would take it away from account 3.
void TestMasterDataDaos::updateNeverTakesOverARow_data()
{
    QTest::addColumn<Owner>("scope");
    QTest::addColumn<Owner>("rowOwner");
    QTest::addColumn<int>("changed");
    QTest::newRow("administrator edits a row of account 3, owner stays 3") << Owner() << Owner(3) << 1;
    QTest::newRow("administrator edits a row without owner") << Owner() << Owner() << 1;
    QTest::newRow("account 3 edits its own row") << Owner(3) << Owner(3) << 1;
    QTest::newRow("account 2 cannot edit a row of account 3") << Owner(2) << Owner(3) << 0;
    QTest::newRow("account 2 cannot edit a row without owner") << Owner(2) << Owner() << 0;
}

// Changes one field of an existing row under a scope, then checks three things: the reported
// count, the stored text and the owner, which must stay the same in all cases.
void TestMasterDataDaos::updateNeverTakesOverARow()
{
    QFETCH(Owner, scope);
    QFETCH(Owner, rowOwner);
    QFETCH(int, changed);
    const qint64 benutzerId = FixtureRows::benutzer(*m_t, QStringLiteral("alt"), rowOwner);
    const qint64 gemeindeId = FixtureRows::gemeinde(*m_t, QStringLiteral("alt"), rowOwner);
    const qint64 entgeltId = FixtureRows::entgelt(*m_t, QStringLiteral("A"), QStringLiteral("alt"), 1.0, rowOwner);

    BenutzerDao benutzerDao(m_t->db());
    GemeindeDao gemeindeDao(m_t->db());
    EntgeltDao entgeltDao(m_t->db());
    // Loading happens before a scope is set. With the scope of account 2, getById() would give
    // nothing for a row of account 3, and dereferencing an empty optional is undefined.
    Benutzer b = *benutzerDao.getById(benutzerId);
    Gemeinde g = *gemeindeDao.getById(gemeindeId);
    Entgelt e = *entgeltDao.getById(entgeltId);
    b.name = QStringLiteral("neu");
    g.name = QStringLiteral("neu");
    e.artDesDienstes = QStringLiteral("neu");

    // From here on the DAOs act for the account under test, with records that this account may not
    // have been able to load itself.
    benutzerDao.setOwnerId(scope);
    gemeindeDao.setOwnerId(scope);
    entgeltDao.setOwnerId(scope);
    QCOMPARE(benutzerDao.updateRecord(b), changed);
    QCOMPARE(gemeindeDao.updateRecord(g), changed);
    QCOMPARE(entgeltDao.updateRecord(e), changed);

    const QString expected = changed ? QStringLiteral("neu") : QStringLiteral("alt");
    // The scope is lifted again so that the check can read the row in the refused cases too.
    benutzerDao.setOwnerId(std::nullopt);
    gemeindeDao.setOwnerId(std::nullopt);
    entgeltDao.setOwnerId(std::nullopt);
    QCOMPARE(benutzerDao.getById(benutzerId)->name, expected);
    QCOMPARE(gemeindeDao.getById(gemeindeId)->name, expected);
    QCOMPARE(entgeltDao.getById(entgeltId)->artDesDienstes, std::optional<QString>(expected));
    // Checked even when nothing changed: an update that skips the text but rewrites the owner
    // would be noticed here.
    QCOMPARE(FixtureRows::ownerOf(*m_t, "benutzer_table", "benutzer_id", benutzerId), rowOwner);
    QCOMPARE(FixtureRows::ownerOf(*m_t, "gemeinde_table", "gemeinde_id", gemeindeId), rowOwner);
    QCOMPARE(FixtureRows::ownerOf(*m_t, "entgelt_tabelle_table", "entgelt_id", entgeltId), rowOwner);
}

// The DAOs are unscoped and the rows have no owner, so nothing but the missing key can stop the
// update. An update without a key condition would turn "alt" into "neu".
void TestMasterDataDaos::updateWithoutKeyChangesNothing()
{
    FixtureRows::benutzer(*m_t, QStringLiteral("alt"), std::nullopt);
    FixtureRows::gemeinde(*m_t, QStringLiteral("alt"), std::nullopt);
    FixtureRows::entgelt(*m_t, QStringLiteral("A"), QStringLiteral("alt"), 1.0, std::nullopt);
    BenutzerDao benutzerDao(m_t->db());
    GemeindeDao gemeindeDao(m_t->db());
    EntgeltDao entgeltDao(m_t->db());
    Benutzer b;
    b.vorname = b.nachname = b.name = QStringLiteral("neu");
    Gemeinde g;
    g.name = QStringLiteral("neu");
    Entgelt e;
    e.gruppe = QStringLiteral("A");
    e.artDesDienstes = QStringLiteral("neu");

    DatabaseErrorCapture log;
    QCOMPARE(benutzerDao.updateRecord(b), 0);
    QCOMPARE(gemeindeDao.updateRecord(g), 0);
    QCOMPARE(entgeltDao.updateRecord(e), 0);
    // With one row per table, an unchanged list also shows that updateRecord() did not insert the
    // record as a new row.
    QCOMPARE(benutzerNames(benutzerDao.getAll()), QStringList{"alt"});
    QCOMPARE(gemeindeNames(gemeindeDao.getAll()), QStringList{"alt"});
    QCOMPARE(entgeltArten(entgeltDao.getAll()), QStringList{"alt"});
    // A record without key is a caller's mistake; the guard reports it like any failed statement.
    QCOMPARE(log.databaseErrorCount(), 3);
    // The list has as many entries as there were errors, so the three reads in between logged
    // nothing.
    QCOMPARE(log.messages().size(), 3);
}

// Gives the order of choice in getDefault(): a marked musician within the scope, otherwise the
// first one within the scope, otherwise none.
void TestMasterDataDaos::defaultMusician_data()
{
    QTest::addColumn<int>("flagged");  // index into erste, zweite, dritte, fremd; -1 for none
    QTest::addColumn<Owner>("scope");
    QTest::addColumn<QString>("expected");  // empty for none
    QTest::newRow("none flagged: first in database order") << -1 << Owner() << "erste";
    QTest::newRow("second flagged") << 1 << Owner() << "zweite";
    // Index 3 is "fremd", which belongs to account 3. For account 2 the mark does not count, and
    // the choice falls back to the first row, "erste".
    QTest::newRow("flag of another account is not seen") << 3 << Owner(2) << "erste";
    QTest::newRow("own flag wins over the first row") << 2 << Owner(2) << "dritte";
    QTest::newRow("account without musicians") << -1 << Owner(5) << "";
}

void TestMasterDataDaos::defaultMusician()
{
    QFETCH(int, flagged);
    QFETCH(Owner, scope);
    QFETCH(QString, expected);
    const QStringList names{"erste", "zweite", "dritte", "fremd"};
    // The first three musicians go to account 2, the last to account 3. With flagged at -1 no
    // index matches, so all marks are 0.
    for (int i = 0; i < names.size(); ++i)
        FixtureRows::benutzer(*m_t, names[i], i < 3 ? Owner(2) : Owner(3), i == flagged ? 1 : 0);

    BenutzerDao dao(m_t->db());
    dao.setOwnerId(scope);
    const std::optional<Benutzer> found = dao.getDefault();
    // "No musician" is compared as an empty string. That is clear enough because no fixture row
    // has an empty name.
    QCOMPARE(found ? found->name : QString(), expected);
}

// Follows three marks through a chain of calls. Each step starts from the state left by the
// previous one, so the order of the calls is part of the test.
void TestMasterDataDaos::setDefaultForUserStaysInScope()
{
    // own1 and foreign start marked and own5 does not, so flags() would give 1, 1, 0 at this
    // point.
    const qint64 own1 = FixtureRows::benutzer(*m_t, QStringLiteral("own1"), 2, 1);
    const qint64 foreign = FixtureRows::benutzer(*m_t, QStringLiteral("foreign"), 3, 1);
    const qint64 own5 = FixtureRows::benutzer(*m_t, QStringLiteral("own5"), 2, 0);
    // Reads the marks by raw SQL in the order own1, foreign, own5. The DAO is scoped to account 2
    // and could not show the foreign row.
    const auto flags = [&] {
        return QList<qint64>{
            m_t->scalar(QStringLiteral("SELECT benutzer_default FROM benutzer_table WHERE benutzer_id = %1").arg(own1)),
            m_t->scalar(
                QStringLiteral("SELECT benutzer_default FROM benutzer_table WHERE benutzer_id = %1").arg(foreign)),
            m_t->scalar(
                QStringLiteral("SELECT benutzer_default FROM benutzer_table WHERE benutzer_id = %1").arg(own5))};
    };
    BenutzerDao dao(m_t->db());
    dao.setOwnerId(2);

    QVERIFY(dao.setDefaultForUser(own5));
    // own5 gained the mark and own1 lost it, while the foreign mark stayed.
    QCOMPARE(flags(), (QList<qint64>{0, 1, 1}));
    // Another account's musician is out of reach: nothing changes, and the caller hears of it.
    QVERIFY(!dao.setDefaultForUser(foreign));
    // The refusal must come before the old mark is cleared; otherwise account 2 would be left with
    // 0, 1, 0, without a default.
    QCOMPARE(flags(), (QList<qint64>{0, 1, 1}));
    QVERIFY(dao.setDefaultForUser(own1));
    QCOMPARE(flags(), (QList<qint64>{1, 1, 0}));
    // Despite its name it clears only within the scope: own1 goes to 0 and the foreign mark stays
    // at 1.
    dao.resetAllDefaults();
    QCOMPARE(flags(), (QList<qint64>{0, 1, 0}));

    // An administrator's tick moves the mark among the rows of that musician's owner only.
    dao.setOwnerId(std::nullopt);
    QVERIFY(dao.setDefaultForUser(own1));
    // The owner whose old mark is cleared is taken from the row, not from the scope. Clearing by
    // the empty scope would have hit the foreign musician too and given 1, 0, 0.
    QCOMPARE(flags(), (QList<qint64>{1, 1, 0}));
}

void TestMasterDataDaos::oneDefaultPerOwner_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("musicians") << "benutzer";
    QTest::newRow("employers") << "gemeinde";
    QTest::newRow("pay entries") << "entgelt";
}

// Runs the same chain of calls on three tables. The marks are read as a string with one digit per
// row, so each expected state shows at once who gained or lost a mark.
void TestMasterDataDaos::oneDefaultPerOwner()
{
    QFETCH(QString, kind);
    // Rows a1, a2 of account 2, b1, b2 of account 3, n1 without owner; a1, b1 and n1 marked.
    const QList<Owner> owners{Owner(2), Owner(2), Owner(3), Owner(3), Owner()};
    // In the notation of flags() below, this start is "10101".
    const QList<int> marks{1, 0, 1, 0, 1};
    QList<qint64> ids;
    QString table, key, flag;
    for (int i = 0; i < owners.size(); ++i) {
        const QString name = QStringLiteral("r%1").arg(i);
        if (kind == QLatin1String("benutzer"))
            ids << FixtureRows::benutzer(*m_t, name, owners[i], marks[i]);
        else if (kind == QLatin1String("gemeinde"))
            ids << FixtureRows::gemeinde(*m_t, name, owners[i], std::nullopt, marks[i]);
        else
            ids << FixtureRows::entgelt(*m_t, QStringLiteral("A"), name, 1.0, owners[i], marks[i]);
    }
    // The last column name carries its own double quotes, because PostgreSQL folds unquoted names
    // to lower case and would look for a column entgeltdefault.
    if (kind == QLatin1String("benutzer"))
        std::tie(table, key, flag) = std::tuple(QStringLiteral("benutzer_table"), QStringLiteral("benutzer_id"),
                                                QStringLiteral("benutzer_default"));
    else if (kind == QLatin1String("gemeinde"))
        std::tie(table, key, flag) = std::tuple(QStringLiteral("gemeinde_table"), QStringLiteral("gemeinde_id"),
                                                QStringLiteral("gemeindedefault"));
    else
        std::tie(table, key, flag) = std::tuple(QStringLiteral("entgelt_tabelle_table"), QStringLiteral("entgelt_id"),
                                                QStringLiteral("\"entgeltDefault\""));
    // The first arg() call fills %1 to %3 in one go and the second fills the remaining %4 with the
    // number. Reading by raw SQL keeps the scope, which changes from call to call, out of the
    // check.
    const auto flags = [&] {
        QString marked;
        for (qint64 id : ids)
            marked += QString::number(
                m_t->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(flag, table, key).arg(id)));
        return marked;
    };
    BenutzerDao benutzerDao(m_t->db());
    GemeindeDao gemeindeDao(m_t->db());
    EntgeltDao entgeltDao(m_t->db());
    // Sets the scope on all three DAOs but calls only the one that belongs to the kind. It returns
    // what setDefault() reports: false if no row within the scope could be changed.
    const auto setDefault = [&](Owner scope, qint64 id, bool on) {
        benutzerDao.setOwnerId(scope);
        gemeindeDao.setOwnerId(scope);
        entgeltDao.setOwnerId(scope);
        if (kind == QLatin1String("benutzer"))
            return benutzerDao.setDefault(id, on);
        if (kind == QLatin1String("gemeinde"))
            return gemeindeDao.setDefault(id, on);
        return entgeltDao.setDefault(id, on);
    };

    // An account moves its own mark; the other account's and the unowned mark stay.
    QVERIFY(setDefault(Owner(2), ids[1], true));
    // From "10101": the second digit is set, the first cleared. Digits three and five belong to
    // other groups and stay.
    QCOMPARE(flags(), QStringLiteral("01101"));
    // A row of another account changes nothing at all.
    QVERIFY(!setDefault(Owner(2), ids[3], true));
    // A clear before the check would have left "00101" here, with account 2 losing its default to
    // a refused call.
    QCOMPARE(flags(), QStringLiteral("01101"));
    // An administrator over two owners: each owner keeps exactly one default.
    QVERIFY(setDefault(Owner(), ids[3], true));
    // The target belongs to account 3, so only the mark of the third row moves to the fourth. The
    // second row keeps its mark although the administrator could see it.
    QCOMPARE(flags(), QStringLiteral("01011"));
    QVERIFY(setDefault(Owner(), ids[0], true));
    // The same within account 2: the mark moves from the second row back to the first.
    QCOMPARE(flags(), QStringLiteral("10011"));
    // Unticking leaves the owner of that row without a default, and nobody else.
    QVERIFY(setDefault(Owner(), ids[3], false));
    // Only the fourth digit falls. No other row of account 3 takes over the mark.
    QCOMPARE(flags(), QStringLiteral("10001"));
    QVERIFY(setDefault(Owner(2), ids[0], false));
    QCOMPARE(flags(), QStringLiteral("00001"));
    // A row without owner is out of reach for an account, for unticking as well.
    QVERIFY(!setDefault(Owner(3), ids[4], false));
    QCOMPARE(flags(), QStringLiteral("00001"));
    // A row that does not exist.
    QVERIFY(!setDefault(Owner(), 9999, true));
    // A missing row must not be mistaken for a row without owner: clearing the marks of unowned
    // rows for it would give "00000".
    QCOMPARE(flags(), QStringLiteral("00001"));
}

void TestMasterDataDaos::failedMarkRollsBack_data()
{
    QTest::addColumn<QString>("trigger");
    // The first mark of the step (clearing the old default) passes, the new one fails.
    QTest::newRow("setting the mark") << "NEW.benutzer_default = 1";
    // Here the clearing itself is refused. The outcome must be the same as in the other case: the
    // old mark stays and the new one is not set.
    QTest::newRow("clearing the old mark") << "NEW.benutzer_default = 0";
}

// Moving a mark takes more than one change, so a failure halfway could leave the account with no
// default. The trigger forces such a failure, and the test expects both rows as they were.
void TestMasterDataDaos::failedMarkRollsBack()
{
    QFETCH(QString, trigger);
    const qint64 old = FixtureRows::benutzer(*m_t, QStringLiteral("old"), 2, 1);
    const qint64 neu = FixtureRows::benutzer(*m_t, QStringLiteral("neu"), 2, 0);
    // "UPDATE OF" limits the trigger to updates that name this column, and the condition picks the
    // step that is to fail.
    blockingTrigger(*m_t, QStringLiteral("UPDATE OF benutzer_default"), QStringLiteral("benutzer_table"), trigger);
    BenutzerDao dao(m_t->db());
    dao.setOwnerId(2);

    DatabaseErrorCapture log;
    QVERIFY(!dao.setDefaultForUser(neu));
    // The joined messages are only the text shown on failure. The check itself wants one error, so
    // the rollback may not add a second.
    QVERIFY2(log.exactlyOneDatabaseError(), qPrintable(log.messages().join(QLatin1Char('|'))));
    // The old mark is back at 1 even in the case where clearing it had already succeeded.
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT benutzer_default FROM benutzer_table WHERE benutzer_id = %1").arg(old)),
             1);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT benutzer_default FROM benutzer_table WHERE benutzer_id = %1").arg(neu)),
             0);

    // In PostgreSQL a trigger name belongs to its table and DROP TRIGGER must name that table; in
    // SQLite the name stands alone.
    m_t->exec(m_t->engine() == Sql::Engine::Postgres ? QStringLiteral("DROP TRIGGER keep ON benutzer_table")
                                                     : QStringLiteral("DROP TRIGGER keep"));
    // The same call works once the trigger is gone, which also shows that the failed attempt left
    // no open transaction behind.
    QVERIFY(dao.setDefaultForUser(neu));
}

// Deleting a musician affects the tables in different ways: the services go, employers stay but
// lose their link, and settings are left alone. A second musician with the same kinds of rows
// shows that nothing beyond the first is touched.
void TestMasterDataDaos::deleteMusicianCascades()
{
    const qint64 gone = FixtureRows::benutzer(*m_t, QStringLiteral("gone"), std::nullopt);
    const qint64 stays = FixtureRows::benutzer(*m_t, QStringLiteral("stays"), std::nullopt);
    // The values after the owner are the distance, the default mark and the linked musician.
    const qint64 linkedToGone = FixtureRows::gemeinde(*m_t, QStringLiteral("g1"), std::nullopt, {}, 0, gone);
    const qint64 linkedToStays = FixtureRows::gemeinde(*m_t, QStringLiteral("g2"), std::nullopt, {}, 0, stays);
    const qint64 e = FixtureRows::entgelt(*m_t, QStringLiteral("A"), QStringLiteral("e"), 1.0, std::nullopt);
    // Three services for one musician and two for the other, so the counts below cannot be right
    // by mixing up the two.
    for (int i = 0; i < 3; ++i)
        FixtureRows::dienst(*m_t, {gone, linkedToGone, e, 1000 * i, 1000 * i + 500});
    for (int i = 0; i < 2; ++i)
        FixtureRows::dienst(*m_t, {stays, linkedToStays, e, 1000 * i, 1000 * i + 500});
    FixtureRows::einstellungen(*m_t, gone, std::nullopt);
    FixtureRows::einstellungen(*m_t, stays, std::nullopt);

    BenutzerDao dao(m_t->db());
    QVERIFY(dao.deleteCascade(gone));

    QVERIFY(!dao.getById(gone));
    QVERIFY(dao.getById(stays));
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table WHERE benutzer_id = %1").arg(gone)), 0);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table WHERE benutzer_id = %1").arg(stays)), 2);
    // IS NULL is asked as a value because scalar() returns a number, and an empty link could not
    // be told from 0 in it.
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT gemeinde_benutzer IS NULL FROM gemeinde_table WHERE gemeinde_id = %1")
                             .arg(linkedToGone)),
             1);
    QCOMPARE(
        m_t->scalar(
            QStringLiteral("SELECT gemeinde_benutzer FROM gemeinde_table WHERE gemeinde_id = %1").arg(linkedToStays)),
        stays);
    // Both employers are still there; only the link was removed.
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM gemeinde_table")), 2);
    // The settings of a deleted musician are kept.
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM einstellungen_table WHERE benutzer_id = %1").arg(gone)),
             1);
}

void TestMasterDataDaos::deleteEmployerAndPayEntryCascade()
{
    const qint64 m = FixtureRows::benutzer(*m_t, QStringLiteral("m"), std::nullopt);
    const qint64 g1 = FixtureRows::gemeinde(*m_t, QStringLiteral("g1"), std::nullopt);
    const qint64 g2 = FixtureRows::gemeinde(*m_t, QStringLiteral("g2"), std::nullopt);
    const qint64 e1 = FixtureRows::entgelt(*m_t, QStringLiteral("A"), QStringLiteral("e1"), 1.0, std::nullopt);
    const qint64 e2 = FixtureRows::entgelt(*m_t, QStringLiteral("B"), QStringLiteral("e2"), 1.0, std::nullopt);
    // Two services at g1 and three at g2, crossed with the pay entries so that each deletion below
    // takes some rows and leaves others.
    FixtureRows::dienst(*m_t, {m, g1, e1, 1, 2});
    FixtureRows::dienst(*m_t, {m, g1, e2, 1, 2});
    FixtureRows::dienst(*m_t, {m, g2, e1, 1, 2});
    FixtureRows::dienst(*m_t, {m, g2, e2, 1, 2});
    FixtureRows::dienst(*m_t, {m, g2, e2, 3, 4});

    GemeindeDao gemeindeDao(m_t->db());
    EntgeltDao entgeltDao(m_t->db());
    QVERIFY(gemeindeDao.deleteCascade(g1));
    QVERIFY(!gemeindeDao.getById(g1));
    QVERIFY(gemeindeDao.getById(g2));
    // Five services less the two at g1. Those at g2 stay although they share a musician and pay
    // entries with the deleted ones.
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), 3);
    QVERIFY(entgeltDao.deleteCascade(e2));
    QVERIFY(!entgeltDao.getById(e2));
    QVERIFY(entgeltDao.getById(e1));
    // Of the three left, two use e2 and go with it. The last one is g2 with e1.
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), 1);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT entgelt_id FROM dienste_table")), e1);
}

void TestMasterDataDaos::deleteCascadeStaysInScope()
{
    // Account 2 deletes: rows and services of account 3 stay, even where they name the deleted row.
    const qint64 own = FixtureRows::benutzer(*m_t, QStringLiteral("own"), 2);
    const qint64 foreign = FixtureRows::benutzer(*m_t, QStringLiteral("foreign"), 3);
    // The employer belongs to account 3 but is linked to the musician of account 2, so the
    // deletion below meets a link it may not clear.
    const qint64 g = FixtureRows::gemeinde(*m_t, QStringLiteral("g"), 3, {}, 0, own);
    const qint64 e = FixtureRows::entgelt(*m_t, QStringLiteral("A"), QStringLiteral("e"), 1.0, 3);
    // The sixth value is the owner. The first two services share the musician and differ only in
    // the owner, which decides whether they are deleted.
    FixtureRows::dienst(*m_t, {own, g, e, 1, 2, 2});
    FixtureRows::dienst(*m_t, {own, g, e, 1, 2, 3});
    FixtureRows::dienst(*m_t, {foreign, g, e, 1, 2, 3});

    BenutzerDao benutzerDao(m_t->db());
    GemeindeDao gemeindeDao(m_t->db());
    EntgeltDao entgeltDao(m_t->db());
    benutzerDao.setOwnerId(2);
    gemeindeDao.setOwnerId(2);
    entgeltDao.setOwnerId(2);

    QVERIFY(!benutzerDao.deleteCascade(foreign));
    // A refused deletion must leave the services untouched too, not just the musician.
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table")), 2);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), 3);

    QVERIFY(benutzerDao.deleteCascade(own));
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table")), 1);
    // One of these two services still names the deleted musician. Keeping the other account's row
    // unchanged takes precedence over removing the reference.
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table WHERE owner_id = 3")), 2);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table WHERE owner_id = 2")), 0);
    // The employer of account 3 keeps its link.
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT gemeinde_benutzer FROM gemeinde_table")), own);

    // Rows of account 3: the check comes first, so not even account 2's own services of them go.
    FixtureRows::dienst(*m_t, {std::nullopt, g, e, 5, 6, 2});
    // Account 2 owns a service at this employer but not the employer itself. Deleting services
    // first and checking afterwards would lose that service although the call reports failure.
    QVERIFY(!gemeindeDao.deleteCascade(g));
    QVERIFY(!entgeltDao.deleteCascade(e));
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table WHERE owner_id = 2")), 1);
    // Removes the extra service by raw SQL, so the total below counts only the two services of
    // account 3.
    m_t->exec(QStringLiteral("DELETE FROM dienste_table WHERE owner_id = 2"));
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM gemeinde_table")), 1);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM entgelt_tabelle_table")), 1);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), 2);
}

void TestMasterDataDaos::deleteCascadeRollsBackWhenAStepFails_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("musician") << "benutzer_table";
    QTest::newRow("employer") << "gemeinde_table";
    QTest::newRow("pay entry") << "entgelt_tabelle_table";
}

// Lets the deletion of the main row fail in one table per data row and checks that the steps
// before it are undone. Without a transaction, services would be lost while their musician,
// employer or pay entry stays.
void TestMasterDataDaos::deleteCascadeRollsBackWhenAStepFails()
{
    QFETCH(QString, table);
    const qint64 m = FixtureRows::benutzer(*m_t, QStringLiteral("m"), std::nullopt);
    const qint64 g = FixtureRows::gemeinde(*m_t, QStringLiteral("g"), std::nullopt, {}, 0, m);
    const qint64 e = FixtureRows::entgelt(*m_t, QStringLiteral("A"), QStringLiteral("e"), 1.0, std::nullopt);
    FixtureRows::dienst(*m_t, {m, g, e, 1, 2});
    FixtureRows::dienst(*m_t, {m, g, e, 3, 4});
    // The last step (deleting the row itself) fails after the services are already gone.
    blockingTrigger(*m_t, QStringLiteral("DELETE"), table);

    DatabaseErrorCapture log;
    // Starts as true so that the check below depends on the value returned by deleteCascade().
    bool deleted = true;
    if (table == QLatin1String("benutzer_table"))
        deleted = BenutzerDao(m_t->db()).deleteCascade(m);
    else if (table == QLatin1String("gemeinde_table"))
        deleted = GemeindeDao(m_t->db()).deleteCascade(g);
    else
        deleted = EntgeltDao(m_t->db()).deleteCascade(e);
    QVERIFY(!deleted);

    QVERIFY2(log.exactlyOneDatabaseError(), qPrintable(log.messages().join(QLatin1Char('|'))));
    // The trigger's own text must appear in the message, so the failure came from the blocked
    // deletion and not from an earlier step.
    QVERIFY(log.messages().first().contains(QStringLiteral("gesperrt")));
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), 2);
    // The cascade of a musician empties this link before the row is deleted. Finding m here shows
    // that this step was undone along with the services.
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT gemeinde_benutzer FROM gemeinde_table")), m);
    QCOMPARE(m_t->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 1);
    // No transaction is left open: the next change goes through.
    QVERIFY(BenutzerDao(m_t->db()).insert(Benutzer{}) > 0);
}

// Checks the number of services and of different musicians for an employer or pay entry, first
// unscoped and then for two accounts.
void TestMasterDataDaos::countDienste()
{
    const qint64 m1 = FixtureRows::benutzer(*m_t, QStringLiteral("m1"), 2);
    const qint64 m2 = FixtureRows::benutzer(*m_t, QStringLiteral("m2"), 2);
    const qint64 g = FixtureRows::gemeinde(*m_t, QStringLiteral("g"), 2);
    const qint64 empty = FixtureRows::gemeinde(*m_t, QStringLiteral("leer"), 2);
    const qint64 e = FixtureRows::entgelt(*m_t, QStringLiteral("A"), QStringLiteral("e"), 1.0, 2);
    // Two services for each of two musicians, all owned by account 2.
    for (qint64 m : {m1, m1, m2, m2})
        FixtureRows::dienst(*m_t, {m, g, e, 1, 2, 2});
    // A service of another account without musician: a musician of its own when unscoped.
    FixtureRows::dienst(*m_t, {std::nullopt, g, e, 1, 2, 3});

    BenutzerDao benutzerDao(m_t->db());
    GemeindeDao gemeindeDao(m_t->db());
    EntgeltDao entgeltDao(m_t->db());
    // Builds the expected map. Comparing whole maps also fails on a missing or additional key.
    const auto counts = [](int cnt, int benutzer) {
        return QMap<QString, int>{{QStringLiteral("cnt"), cnt}, {QStringLiteral("benutzer"), benutzer}};
    };

    // Four services with two musicians plus one without a musician give 5 and 3. A plain
    // COUNT(DISTINCT ...) skips nulls and would give 2 musicians.
    QCOMPARE(gemeindeDao.countDienste(g), counts(5, 3));
    QCOMPARE(entgeltDao.countDienste(e), counts(5, 3));
    // An employer without services still gets both keys, each with 0.
    QCOMPARE(gemeindeDao.countDienste(empty), counts(0, 0));
    QCOMPARE(benutzerDao.countDienste(m1), 2);

    benutzerDao.setOwnerId(2);
    gemeindeDao.setOwnerId(2);
    entgeltDao.setOwnerId(2);
    // The scope removes the service of account 3, and with it the missing musician that counted as
    // one: 4 and 2.
    QCOMPARE(gemeindeDao.countDienste(g), counts(4, 2));
    QCOMPARE(entgeltDao.countDienste(e), counts(4, 2));

    benutzerDao.setOwnerId(3);
    gemeindeDao.setOwnerId(3);
    // Both services of m1 belong to account 2, so account 3 gets 0, although the id of the
    // musician exists.
    QCOMPARE(benutzerDao.countDienste(m1), 0);
    // Only the service without musician is left, and it still counts as one musician.
    QCOMPARE(gemeindeDao.countDienste(g), counts(1, 1));
}

// The key lists are compared in order, and neither is alphabetical. The rows must therefore keep
// their columns in the order given here.
void TestMasterDataDaos::employersForExport_data()
{
    QTest::addColumn<bool>("extra");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("basic") << false << QStringList{"name", "gemeinde_id", "vereinbarung"};
    QTest::newRow("with extra fields") << true << QStringList{"name",         "gemeinde_id",       "vereinbarung",
                                                              "GemeindeName", "gemeindedefault",   "taetigseit",
                                                              "km",           "arbeitgebernummer", "personalnummer"};
}

// An employer belongs in the export of a musician if that musician has a service there within the
// scope. The link stored in the employer's row plays no part: no fixture here sets it.
void TestMasterDataDaos::employersForExport()
{
    QFETCH(bool, extra);
    QFETCH(QStringList, keys);
    const qint64 m = FixtureRows::benutzer(*m_t, QStringLiteral("m"), 2);
    const qint64 other = FixtureRows::benutzer(*m_t, QStringLiteral("other"), 2);
    const qint64 g1 = FixtureRows::gemeinde(*m_t, QStringLiteral("St. Jürgen"), 2, QStringLiteral("12"), 1);
    const qint64 g2 = FixtureRows::gemeinde(*m_t, QStringLiteral("Dorfkirche"), 2);
    const qint64 g3 = FixtureRows::gemeinde(*m_t, QStringLiteral("nur andere"), 2);
    const qint64 e = FixtureRows::entgelt(*m_t, QStringLiteral("A"), QStringLiteral("e"), 1.0, 2);
    // Fills two more fields so that the extra columns hold real values. personalnummer is left
    // empty on purpose of the null check further down.
    m_t->exec(QStringLiteral("UPDATE gemeinde_table SET taetigseit = 20150401, arbeitgebernummer = 'AG-1' "
                             "WHERE gemeinde_id = %1")
                  .arg(g1));
    // Even i goes to g1 and odd i to g2, five services each. Ten services must still give two
    // rows, so an employer may not be repeated per service.
    for (int i = 0; i < 10; ++i)
        FixtureRows::dienst(*m_t, {m, i % 2 ? g2 : g1, e, i, i + 1, 2});
    FixtureRows::dienst(*m_t, {other, g3, e, 1, 2, 2});
    // A service of account 3 at the third employer shows only without scope.
    FixtureRows::dienst(*m_t, {m, g3, e, 1, 2, 3});

    GemeindeDao dao(m_t->db());
    dao.setOwnerId(2);
    const QList<RowMap> rows = dao.getGemeindenFuerBenutzerExport(m, extra);
    QCOMPARE(rows.size(), 2);
    // Collected in a set because the order of the employers is not part of the check.
    QSet<qint64> ids;
    for (const RowMap &row : rows) {
        QCOMPARE(row.keys(), keys);
        ids.insert(row.value(QStringLiteral("gemeinde_id")).toLongLong());
    }
    QCOMPARE(ids, (QSet<qint64>{g1, g2}));
    // Picks the row of g1 whichever place it has. rows[1] exists, since the size check above ends
    // the test otherwise.
    const RowMap &first = rows[0].value(QStringLiteral("gemeinde_id")).toLongLong() == g1 ? rows[0] : rows[1];
    QCOMPARE(first.value(QStringLiteral("name")), QVariant(QStringLiteral("St. Jürgen")));
    // The type is checked on its own because a comparison of two numeric QVariants converts
    // between number types and would let a narrower one pass.
    QCOMPARE(first.value(QStringLiteral("gemeinde_id")).typeId(), QMetaType::LongLong);
    // An empty column gives an invalid QVariant, but its key stays in the row, as the comparison
    // of the keys has shown.
    QVERIFY(!first.value(QStringLiteral("vereinbarung")).isValid());
    if (extra) {
        QCOMPARE(first.value(QStringLiteral("GemeindeName")), QVariant(QStringLiteral("St. Jürgen")));
        QCOMPARE(first.value(QStringLiteral("gemeindedefault")), QVariant(qint64(1)));
        QCOMPARE(first.value(QStringLiteral("taetigseit")), QVariant(qint64(20150401)));
        QCOMPARE(first.value(QStringLiteral("km")), QVariant(QStringLiteral("12")));
        QCOMPARE(first.value(QStringLiteral("arbeitgebernummer")), QVariant(QStringLiteral("AG-1")));
        QVERIFY(!first.value(QStringLiteral("personalnummer")).isValid());
    }

    dao.setOwnerId(std::nullopt);
    // Without scope the service of account 3 counts too and brings in the third employer.
    QCOMPARE(dao.getGemeindenFuerBenutzerExport(m, extra).size(), 3);
    // An unknown musician gives an empty list rather than an error.
    QCOMPARE(dao.getGemeindenFuerBenutzerExport(12345, extra).size(), 0);
}

void TestMasterDataDaos::smallestGroupDFactor_data()
{
    QTest::addColumn<QList<PayEntry>>("entries");
    QTest::addColumn<Owner>("scope");
    QTest::addColumn<QVariant>("expected");  // invalid for none
    // The smaller factor comes second, so taking the first entry of the group would give 2.0. The
    // 1.0 of group A is smaller still and must not be considered.
    QTest::newRow("1.5 and 2.0") << QList<PayEntry>{{"D", 2.0, {}}, {"D", 1.5, {}}, {"A", 1.0, {}}} << Owner()
                                 << QVariant(1.5);
    QTest::newRow("no group D entry") << QList<PayEntry>{{"A", 1.0, {}}, {"C", 0.5, {}}} << Owner() << QVariant();
    // An entry without factor gives no result, the same as no entry in the group; it must not
    // count as 0.
    QTest::newRow("group D without factor") << QList<PayEntry>{{"D", {}, {}}, {"A", 1.0, {}}} << Owner() << QVariant();
    // The smaller factor, 1.5, belongs to account 3, so account 2 must get 2.0.
    QTest::newRow("only the account's own entries")
        << QList<PayEntry>{{"D", 2.0, 2}, {"D", 1.5, 3}} << Owner(2) << QVariant(2.0);
}

void TestMasterDataDaos::smallestGroupDFactor()
{
    QFETCH(QList<PayEntry>, entries);
    QFETCH(Owner, scope);
    QFETCH(QVariant, expected);
    for (const PayEntry &p : entries)
        FixtureRows::entgelt(*m_t, p.gruppe, QStringLiteral("x"), p.faktor, p.owner);
    EntgeltDao dao(m_t->db());
    dao.setOwnerId(scope);
    // Called without a group; the expected values of the data rows are those of group D.
    const std::optional<double> found = dao.getMinStundenFaktorFuerGruppe();
    // Compares presence first. The value is looked at only if there is one, and by then both sides
    // are known to agree on that.
    QCOMPARE(found.has_value(), expected.isValid());
    if (found)
        QCOMPARE(*found, expected.toDouble());
}

// Checks the reading of settings with one filled row and one without a musician. The first row is
// written by raw SQL, so the expected values do not depend on a fixture.
void TestMasterDataDaos::settingsReads()
{
    const qint64 m = FixtureRows::benutzer(*m_t, QStringLiteral("m"), std::nullopt);
    m_t->exec(QStringLiteral(
                  "INSERT INTO einstellungen_table (benutzer_id, \"datumVorauswahl\", \"kmFilterAktiv\", \"kmAb\", "
                  "\"kmBis\", \"themeMode\", \"updateModus\", \"updateUrl\", \"dienstEndeNutzeStartDatum\", "
                  "owner_id) "
                  "VALUES (%1, 7, 1, 2.5, 40.0, 1, 2, 'https://example.org/upd/', 0, 3)")
                  .arg(m));
    const qint64 withoutMusician = FixtureRows::einstellungen(*m_t, std::nullopt, std::nullopt);

    EinstellungenDao dao(m_t->db());
    Einstellungen expected;
    // The key is generated by the database and has to be looked up before the records can be
    // compared as a whole.
    expected.einstellungenId = m_t->scalar(QStringLiteral("SELECT einstellungen_id FROM einstellungen_table "
                                                          "WHERE benutzer_id = %1")
                                               .arg(m));
    expected.benutzerId = m;
    expected.kmFilterAktiv = 1;
    expected.kmAb = 2.5;
    expected.kmBis = 40.0;
    expected.themeMode = 1;
    expected.updateModus = 2;
    expected.updateUrl = QStringLiteral("https://example.org/upd/");
    expected.dienstEndeNutzeStartDatum = 0;
    QCOMPARE(dao.getByBenutzerId(m), std::optional<Einstellungen>(expected));
    QVERIFY(!dao.getByBenutzerId(m + 100));
    // Without a musician id nothing matches; callers fall back to getAll().
    QVERIFY(!dao.getByBenutzerId(std::nullopt));

    const QList<Einstellungen> all = dao.getAll();
    // Settings without musician belong to the full list even though no lookup by musician can find
    // them. The checks by index also expect the rows in the order of insertion.
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0], expected);
    QCOMPARE(all[1].einstellungenId, withoutMusician);
    QVERIFY(!all[1].benutzerId);
    // This test set neither value for the second row. Both must arrive as present values, and 1
    // here against 0 in the first row shows that the flag is really read.
    QCOMPARE(all[1].kmAb, std::optional<double>(0.0));
    QCOMPARE(all[1].dienstEndeNutzeStartDatum, std::optional<qint64>(1));
}

// Breaks the store and then calls the DAO operations one after another. Each must return a
// harmless value, such as an empty list, no value, 0, -1 or false, and log one error.
void TestMasterDataDaos::failingStoreYieldsFallbacks()
{
    // A file that is not a database: every operation must log once and answer its fallback.
    // On the server: a store whose tables are gone.
    if (m_t->engine() == Sql::Engine::Postgres) {
        m_t->exec(
            QStringLiteral("DROP TABLE benutzer_table, gemeinde_table, entgelt_tabelle_table, "
                           "einstellungen_table, dienste_table"));
    } else {
        // The file object lives only in this block. Its destructor writes out the buffer and
        // closes the file, so the damage is complete before the first DAO is used.
        QFile file(m_t->path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    BenutzerDao benutzerDao(m_t->db());
    GemeindeDao gemeindeDao(m_t->db());
    EntgeltDao entgeltDao(m_t->db());
    EinstellungenDao einstellungenDao(m_t->db());
    // Only this DAO gets a scope, so the operations below run both with and without one.
    benutzerDao.setOwnerId(2);
    Benutzer b;
    // The keys are needed for updateRecord(): without one, its guard would refuse the record and
    // log once as well, and the test would pass without reaching the store.
    b.benutzerId = 1;
    Gemeinde g;
    g.gemeindeId = 1;
    Entgelt e;
    e.entgeltId = 1;
    const QMap<QString, int> zeroCounts{{QStringLiteral("cnt"), 0}, {QStringLiteral("benutzer"), 0}};

    // Each entry pairs a name for the failure message with a call that returns true if the
    // fallback is right. The lambdas hold references and run only in the loop below, so building
    // the list touches no database.
    const QList<std::pair<const char *, std::function<bool()>>> operations{
        {"BenutzerDao::getAll", [&] { return benutzerDao.getAll().isEmpty(); }},
        {"BenutzerDao::getById", [&] { return !benutzerDao.getById(1); }},
        {"BenutzerDao::getDefault", [&] { return !benutzerDao.getDefault(); }},
        {"BenutzerDao::insert", [&] { return benutzerDao.insert(b) == -1; }},
        {"BenutzerDao::updateRecord", [&] { return benutzerDao.updateRecord(b) == 0; }},
        {"BenutzerDao::countDienste", [&] { return benutzerDao.countDienste(1) == 0; }},
        {"BenutzerDao::deleteCascade", [&] { return !benutzerDao.deleteCascade(1); }},
        {"BenutzerDao::setDefaultForUser", [&] { return !benutzerDao.setDefaultForUser(1); }},
        {"BenutzerDao::resetAllDefaults",
         [&] {
             // Returns nothing that could be compared, so for this call and the other two of its
             // name only the logged error counts.
             benutzerDao.resetAllDefaults();
             return true;
         }},
        {"BenutzerDao::count", [&] { return benutzerDao.count() == 0; }},
        {"BenutzerDao::countForOwner", [&] { return benutzerDao.countForOwner(2) == 0; }},
        {"GemeindeDao::getAll", [&] { return gemeindeDao.getAll().isEmpty(); }},
        {"GemeindeDao::getById", [&] { return !gemeindeDao.getById(1); }},
        {"GemeindeDao::insert", [&] { return gemeindeDao.insert(g) == -1; }},
        {"GemeindeDao::updateRecord", [&] { return gemeindeDao.updateRecord(g) == 0; }},
        {"GemeindeDao::setDefault", [&] { return !gemeindeDao.setDefault(1); }},
        {"GemeindeDao::resetAllDefaults",
         [&] {
             gemeindeDao.resetAllDefaults();
             return true;
         }},
        {"GemeindeDao::countDienste", [&] { return gemeindeDao.countDienste(1) == zeroCounts; }},
        {"GemeindeDao::deleteCascade", [&] { return !gemeindeDao.deleteCascade(1); }},
        {"GemeindeDao::count", [&] { return gemeindeDao.count() == 0; }},
        {"GemeindeDao::countForOwner", [&] { return gemeindeDao.countForOwner(2) == 0; }},
        {"GemeindeDao::getGemeindenFuerBenutzerExport",
         [&] { return gemeindeDao.getGemeindenFuerBenutzerExport(1, true).isEmpty(); }},
        {"EntgeltDao::getAll", [&] { return entgeltDao.getAll().isEmpty(); }},
        {"EntgeltDao::getById", [&] { return !entgeltDao.getById(1); }},
        {"EntgeltDao::insert", [&] { return entgeltDao.insert(e) == -1; }},
        {"EntgeltDao::updateRecord", [&] { return entgeltDao.updateRecord(e) == 0; }},
        {"EntgeltDao::setDefault", [&] { return !entgeltDao.setDefault(1); }},
        {"EntgeltDao::resetAllDefaults",
         [&] {
             entgeltDao.resetAllDefaults();
             return true;
         }},
        {"EntgeltDao::countDienste", [&] { return entgeltDao.countDienste(1) == zeroCounts; }},
        {"EntgeltDao::deleteCascade", [&] { return !entgeltDao.deleteCascade(1); }},
        {"EntgeltDao::count", [&] { return entgeltDao.count() == 0; }},
        {"EntgeltDao::countForOwner", [&] { return entgeltDao.countForOwner(2) == 0; }},
        {"EntgeltDao::getMinStundenFaktorFuerGruppe", [&] { return !entgeltDao.getMinStundenFaktorFuerGruppe(); }},
        {"EinstellungenDao::getByBenutzerId", [&] { return !einstellungenDao.getByBenutzerId(1); }},
        {"EinstellungenDao::getAll", [&] { return einstellungenDao.getAll().isEmpty(); }},
    };

    DatabaseErrorCapture log;
    for (const auto &[name, operation] : operations) {
        // Empties the log so that the count belongs to this operation alone and an error of the
        // one before cannot stand in for it.
        log.clear();
        QVERIFY2(operation(), name);
        // One error, not at least one: an operation made of several statements, such as
        // deleteCascade(), has to stop at the first failure instead of logging one for each step.
        QVERIFY2(log.exactlyOneDatabaseError(),
                 qPrintable(QString::fromLatin1(name) + QStringLiteral(": ") + log.messages().join(QLatin1Char('|'))));
    }
}

VESTRA_TEST_ON_EVERY_ENGINE(TestMasterDataDaos)
#include "tst_master_data_daos.moc"
