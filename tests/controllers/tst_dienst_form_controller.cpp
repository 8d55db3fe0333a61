/*
 * Drives DienstFormController through the repositories of a Registry on a test database and pins
 * down how the form preselects entries, resets itself, applies settings and stores a service. A
 * typical test fills the tables, calls the controller's update methods to load its lists, and then
 * compares controller state, shared providers or rows read by SQL. The current musician lives in
 * the registry, not in the controller, and loading or resetting writes it only on a later turn of
 * the event loop. Tests therefore call flush() or use QTRY_COMPARE before they rely on it.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QtTest>
#include <memory>

#include "controllers/dienst_form_controller.h"
#include "models/benutzer.h"
#include "models/dienst.h"
#include "models/entgelt.h"
#include "models/gemeinde.h"
#include "providers/auth_notifier.h"
#include "providers/owner_propagation.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "repositories/interfaces/i_einstellungen_repository.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "support/registry_rows.h"
#include "support/test_database.h"
#include "support/test_platform.h"

namespace {

using OptId = std::optional<qint64>;

// Marks a column that the employer does not have (NULL in the store) in data rows.
const QString kKeiner = QStringLiteral("<none>");

std::optional<QString> optText(const QString &text)
{
    return text == kKeiner ? std::nullopt : std::optional<QString>(text);
}

// Settings with a flag the real table cannot hold (its column is NOT NULL): an unset flag arrives
// from an imported or older database, and the controller must read it as "on".
class FesteEinstellungen : public IEinstellungenRepository
{
public:
    std::optional<Einstellungen> getByBenutzerId(std::optional<qint64> benutzerId) override
    {
        for (const Einstellungen &e : rows) {
            if (e.benutzerId == benutzerId)
                return e;
        }
        return std::nullopt;
    }
    QList<Einstellungen> getAll() override { return rows; }

    // Filled by the test before the controller loads its settings. The lookup goes through it in
    // order, so the first row of a musician wins.
    QList<Einstellungen> rows;
};

}  // namespace

class TestDienstFormController : public QObject
{
    Q_OBJECT

private:
    // These four depend on each other from top to bottom. Members are destroyed in reverse order,
    // so the controller goes first and the database last even if cleanup() did not run.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<Registry> m_registry;
    std::unique_ptr<DienstFormController> m_controller;

    // Valid only between init() and cleanup(); outside of them the pointer is null.
    DienstFormController &controller() { return *m_controller; }
    // The same notifier that the controller reads and writes, so an update here acts like a change
    // of musician made elsewhere in the application.
    SimpleNotifier<OptId> &aktuellerBenutzer() { return m_registry->aktuellerBenutzerProvider(); }

    // The settings repository is a parameter so that unsetFlagCountsAsOn() can pass its own rows
    // while the other repositories stay those of the registry. It is handed on by reference, so
    // keep it alive for as long as the controller.
    std::unique_ptr<DienstFormController> makeController(IEinstellungenRepository &einstellungen)
    {
        return std::make_unique<DienstFormController>(
            m_registry->benutzerRepositoryProvider(), m_registry->gemeindeRepositoryProvider(),
            m_registry->entgeltRepositoryProvider(), m_registry->diensteRepositoryProvider(), einstellungen,
            *m_registry);
    }

    // The leading :: is required: this member hides the free helper of the same name, and without
    // it the call would not find the overload that takes a registry.
    qint64 addBenutzer(const QString &name, int isDefault = 0) { return ::addBenutzer(*m_registry, name, isDefault); }

    // Arguments that are left out reach the repository as no value rather than as empty text,
    // which is the case the "without km and remark" rows need.
    qint64 addGemeinde(const QString &name, int isDefault = 0, std::optional<QString> km = std::nullopt,
                       std::optional<QString> bemerkung = std::nullopt)
    {
        Gemeinde g;
        g.name = name;
        g.gemeindedefault = isDefault;
        g.km = std::move(km);
        g.bemerkung = std::move(bemerkung);
        // QVERIFY and QCOMPARE leave a function with a plain return, so they cannot be used where
        // an id has to be returned. A failed insert, seen as an id below 1, ends the whole run
        // instead of letting later checks fail for a misleading reason.
        const qint64 id = m_registry->gemeindeRepositoryProvider().insert(g);
        if (id < 1)
            qFatal("employer not stored");
        return id;
    }

    // Passing no value for art stores an entry without a kind of service, which
    // entgeltPreselection() uses for its odd entries.
    qint64 addEntgelt(const QString &gruppe, std::optional<QString> art, int isDefault = 0)
    {
        Entgelt e;
        e.gruppe = gruppe;
        e.artDesDienstes = std::move(art);
        e.stundenFaktor = 2.0;
        e.entgeltDefault = isDefault;
        const qint64 id = m_registry->entgeltRepositoryProvider().insert(e);
        if (id < 1)
            qFatal("pay entry not stored");
        return id;
    }

    // Stores services past the controller, so its count does not change until it is told to load
    // again. Employer 1 and pay entry 1 need not exist: benutzerPreselection() calls this without
    // adding either. The musician may be 0 as well, see countFollowsTheMusician().
    void addDienste(qint64 benutzerId, int anzahl)
    {
        for (int i = 0; i < anzahl; ++i) {
            Dienst d;
            d.benutzerId = benutzerId;
            d.gemeindeId = 1;
            d.entgeltId = 1;
            // Starts lie 1 ms apart, so for anzahl = 3 they end in 000, 001 and 002 and no two
            // services are identical. Each lasts 3,600,000 ms, which is one hour.
            d.datumVon = 1'700'000'000'000 + i;
            d.datumBis = d.datumVon + 3'600'000;
            d.stundenGenau = 3'600'000;
            if (m_registry->diensteRepositoryProvider().insert(d) < 1)
                qFatal("service not stored");
        }
    }

    // The settings table has no insert in the data-access layer (the settings screen writes it
    // itself); a flag of none leaves the column to its table default.
    void addEinstellungen(qint64 benutzerId, qint64 themeMode, std::optional<qint64> flag = std::nullopt)
    {
        // Two statements are needed because a table default applies only when the column is not
        // named. Binding NULL to it would be an explicit value, which a NOT NULL column rejects.
        if (flag) {
            SQLite::Statement q(m_db->sqlite(),
                                "INSERT INTO einstellungen_table (benutzer_id, themeMode, "
                                "dienstEndeNutzeStartDatum) VALUES (?, ?, ?)");
            // qint64 is long long, while int64_t is plain long on some platforms. The cast selects
            // the int64_t overload of bind() there instead of leaving the call ambiguous.
            q.bind(1, static_cast<int64_t>(benutzerId));
            q.bind(2, static_cast<int64_t>(themeMode));
            q.bind(3, static_cast<int64_t>(*flag));
            q.exec();
        } else {
            SQLite::Statement q(m_db->sqlite(),
                                "INSERT INTO einstellungen_table (benutzer_id, themeMode) VALUES (?, ?)");
            q.bind(1, static_cast<int64_t>(benutzerId));
            q.bind(2, static_cast<int64_t>(themeMode));
            q.exec();
        }
    }

    // A settings row that belongs to an account (owner), for a musician or for none.
    void addEinstellungenOf(std::optional<qint64> benutzerId, qint64 themeMode, qint64 owner)
    {
        // Plain SQL goes past the registry and the owner set with OwnerPropagation, so the owner
        // has to be written out here.
        SQLite::Statement q(m_db->sqlite(),
                            "INSERT INTO einstellungen_table (benutzer_id, themeMode, owner_id) VALUES (?, ?, ?)");
        // bind() with an index alone binds NULL, which gives the settings row without a musician.
        if (benutzerId)
            q.bind(1, static_cast<int64_t>(*benutzerId));
        else
            q.bind(1);
        q.bind(2, static_cast<int64_t>(themeMode));
        q.bind(3, static_cast<int64_t>(owner));
        q.exec();
    }

    // Counts the whole table over all musicians, unlike the controller's diensteCount(), which
    // belongs to one musician.
    qint64 diensteRows() { return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")); }

    // Lets the deferred writes of the current musician happen.
    static void flush() { QCoreApplication::processEvents(); }

    // One musician, one employer, one pay entry, all loaded and the current musician written.
    void loadCompleteForm()
    {
        addBenutzer(QStringLiteral("orgel"));
        // Loading the employers copies "12" and "Orgel" into the text fields. The reset tests
        // compare against exactly these values.
        addGemeinde(QStringLiteral("St. Marien"), 1, QStringLiteral("12"), QStringLiteral("Orgel"));
        addEntgelt(QStringLiteral("B"), QStringLiteral("Hauptgottesdienst ohne Abendmahl"));
        controller().updateBenutzerList();
        controller().updateGemeindeList();
        controller().updateEntgelteList();
        // Without this turn of the event loop the current musician would still be the initial 0
        // and not the musician just added.
        flush();
    }

private slots:
    void initTestCase()
    {
        // The musicians' local time, with its clock changes.
        qputenv("TZ", "Europe/Berlin");
        // On the same night the offset drops from 7200 s to 3600 s, which proves that the time
        // zone took effect. Qt Test runs initTestCase() before the data functions, so the date
        // rows of addRecordStoresTheDienst_data() are already built in this zone.
        QCOMPARE(QDateTime(QDate(2024, 10, 27), QTime(1, 30)).offsetFromUtc(), 7200);
        QCOMPARE(QDateTime(QDate(2024, 10, 27), QTime(3, 30)).offsetFromUtc(), 3600);
    }

    // Runs before each data row as well, not just once per test function, so every row starts with
    // new tables and ids. The order is fixed by the dependencies: the registry needs platform and
    // database, and the controller needs the registry's repositories.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_platform = std::make_unique<TestPlatform>();
        m_registry = std::make_unique<Registry>(m_platform->platform(), &m_db->db());
        m_controller = makeController(m_registry->einstellungenRepositoryProvider());
    }

    // Takes things down in the reverse order of init(). If this were left to the next init(), its
    // first assignment would replace the database while the old registry and controller still
    // referred to it.
    void cleanup()
    {
        m_controller.reset();
        m_registry.reset();
        m_platform.reset();
        m_db.reset();
    }

    void startsEmpty()
    {
        QVERIFY(controller().benutzerItems().isEmpty());
        QCOMPARE(controller().selectedGemeindeId(), OptId());
        QCOMPARE(controller().benutzerAuswahl().value(), OptId());
        // QCOMPARE treats a null QString and an empty one as equal, so this accepts either.
        QCOMPARE(controller().kmText().text(), QString());
        QCOMPARE(controller().defaultKm(), QString());
        QVERIFY(!controller().dienstBeginn().has_value());
        // On is also the starting value. Tests that want to see the option being switched on
        // therefore have to load a row that switches it off first.
        QVERIFY(controller().dienstEndeNutzeStartDatum());
        QCOMPARE(controller().diensteCount(), 0);
    }

    void benutzerPreselection_data()
    {
        QTest::addColumn<QList<int>>("flags");  // benutzerDefault per musician, in store order
        QTest::addColumn<int>("chosen");        // index of the pre-selected musician, -1 for none

        QTest::newRow("no default: the first") << QList<int>{0, 0, 0} << 0;
        QTest::newRow("one default") << QList<int>{0, 1, 0} << 1;
        // The store accepts more than one default. For flags {1, 0, 1} the last flagged entry in
        // store order wins, which is index 2.
        QTest::newRow("two defaults: the later") << QList<int>{1, 0, 1} << 2;
        QTest::newRow("no musician") << QList<int>{} << -1;
    }

    void benutzerPreselection()
    {
        QFETCH(QList<int>, flags);
        QFETCH(int, chosen);

        QList<qint64> ids;
        for (int i = 0; i < flags.size(); ++i) {
            ids.append(addBenutzer(QStringLiteral("musiker%1").arg(i), flags.at(i)));
            addDienste(ids.last(), i + 1);  // musician i has i + 1 services
        }
        const OptId expected = chosen >= 0 ? OptId(ids.at(chosen)) : OptId();
        // Attached before the list is loaded, so that a write made during the call itself would be
        // counted below.
        QSignalSpy aktuellGeaendert(&aktuellerBenutzer(), &SimpleNotifierBase::changed);

        controller().updateBenutzerList();

        QCOMPARE(controller().benutzerItems().size(), flags.size());
        for (int i = 0; i < flags.size(); ++i) {
            const DropDownBenutzer &item = controller().benutzerItems().at(i);
            QCOMPARE(item.id, ids.at(i));
            QCOMPARE(item.name, QStringLiteral("musiker%1").arg(i));
            QCOMPARE(item.isDefault, flags.at(i));
        }
        // The default and the pre-selection are different things. For {0, 0, 0} lastIndexOf()
        // gives -1, so there is no default musician although the first one is pre-selected.
        const int lastDefault = int(flags.lastIndexOf(1));
        QCOMPARE(controller().defaultBenutzerId(), lastDefault >= 0 ? OptId(ids.at(lastDefault)) : OptId());
        QCOMPARE(controller().benutzerAuswahl().value(), expected);
        // The count already belongs to the pre-selected musician at this point, before the shared
        // current musician has been written. With index 2 chosen it must be 3.
        QCOMPARE(controller().diensteCount(), chosen >= 0 ? chosen + 1 : 0);

        // The shared current musician is written on a later turn of the event loop, not now.
        QCOMPARE(aktuellGeaendert.count(), 0);
        QCOMPARE(aktuellerBenutzer().value(), OptId(0));
        // In the row without musicians the expected value is none, so the deferred write must
        // replace the initial 0 there too.
        QTRY_COMPARE(aktuellerBenutzer().value(), expected);
    }

    // An administrator sees every account's musicians; each account may have marked one of its own.
    void administratorsOwnDefaultComesFirst_data()
    {
        QTest::addColumn<QList<int>>("owners");  // per musician in store order: 0 no owner (the administrator's)
        QTest::addColumn<QList<int>>("flags");   // benutzerDefault per musician
        QTest::addColumn<int>("chosen");

        // Both musicians are flagged. The rule of the later default alone would give index 1, but
        // the entry without an owner counts as the administrator's own and wins at index 0.
        QTest::newRow("own default before another account's") << QList<int>{0, 2} << QList<int>{1, 1} << 0;
        QTest::newRow("own default between two others") << QList<int>{2, 0, 3} << QList<int>{1, 1, 1} << 1;
        // Owner 1 is the id of the account registered in the test, so a musician stored under the
        // administrator's own id counts as its own just like one without an owner.
        QTest::newRow("own default of an account promoted later") << QList<int>{1, 2} << QList<int>{1, 1} << 0;
        // The only unflagged musician is the administrator's, so ownership decides nothing and the
        // last flagged one, index 2, is taken.
        QTest::newRow("no own default: the later default as before") << QList<int>{0, 2, 3} << QList<int>{0, 1, 1} << 2;
    }

    void administratorsOwnDefaultComesFirst()
    {
        QFETCH(QList<int>, owners);
        QFETCH(QList<int>, flags);
        QFETCH(int, chosen);

        // Registration finishes asynchronously, so the test keeps the event loop running until the
        // future is done before it reads the result.
        QFuture<std::optional<QString>> angemeldet = m_registry->authStateProvider().registerAccount(
            QStringLiteral("kantor@example.de"), QStringLiteral("Orgel2024"), QStringLiteral("Kantor"));
        QVERIFY(QTest::qWaitFor([&angemeldet] { return angemeldet.isFinished(); }, 15000));
        // The result carries a text only when registration was refused. In the new database the
        // first account becomes administrator with id 1, and the rows with owner 1 depend on that
        // number.
        QVERIFY(!angemeldet.result());
        QVERIFY(m_registry->authStateProvider().state().isAdmin());
        QCOMPARE(m_registry->authStateProvider().state().user->userId, OptId(1));

        QList<qint64> ids;
        for (int i = 0; i < owners.size(); ++i) {
            // The owner set here is the one under which the next musician is stored, so it has to
            // change before each insert. A 0 in the data row stands for no owner.
            OwnerPropagation::apply(*m_registry, owners.at(i) ? OptId(owners.at(i)) : OptId());
            ids.append(addBenutzer(QStringLiteral("musiker%1").arg(i), flags.at(i)));
        }
        OwnerPropagation::apply(*m_registry, std::nullopt);  // the administrator works unscoped
        // resetAll() does nothing while one of the three lists is empty, so the reset at the end
        // of this test needs an employer and a pay entry to be loaded.
        addGemeinde(QStringLiteral("St. Marien"));
        addEntgelt(QStringLiteral("A"), QStringLiteral("Gottesdienst"));
        controller().updateGemeindeList();
        controller().updateEntgelteList();

        controller().updateBenutzerList();
        QCOMPARE(controller().benutzerItems().size(), owners.size());
        QCOMPARE(controller().benutzerAuswahl().value(), OptId(ids.at(chosen)));
        QTRY_COMPARE(aktuellerBenutzer().value(), OptId(ids.at(chosen)));
        // "Zurücksetzen" returns to the same musician.
        controller().benutzerAuswahl().update(ids.first() == ids.at(chosen) ? ids.last() : ids.first());
        // The dropdown was just moved to a musician other than the expected one: to the last if
        // the first is expected, otherwise to the first. A reset without effect would therefore be
        // noticed.
        controller().resetAll();
        QCOMPARE(controller().benutzerAuswahl().value(), OptId(ids.at(chosen)));
    }

    void gemeindePreselection_data()
    {
        // flags, km and bemerkung hold one entry per employer in store order, so they must be
        // equally long; chosen is an index into them.
        QTest::addColumn<QList<int>>("flags");
        QTest::addColumn<QStringList>("km");
        QTest::addColumn<QStringList>("bemerkung");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("expectedKm");
        QTest::addColumn<QString>("expectedBemerkung");

        QTest::newRow("no default: the first")
            << QList<int>{0, 0} << QStringList{"5", "8"} << QStringList{"Empore", "Chor"} << 0 << "5"
            << "Empore";
        QTest::newRow("default in the middle")
            << QList<int>{0, 1, 0} << QStringList{"3", "12", "9"} << QStringList{"x", "Orgel", "z"} << 1 << "12"
            << "Orgel";
        QTest::newRow("two defaults: the later")
            << QList<int>{1, 0, 1} << QStringList{"3", "4", "9"} << QStringList{"x", "y", "z"} << 2 << "9"
            << "z";
        // The chosen employer has neither value, so both fields must become empty. Falling back to
        // the first employer's "5" and "a" would be wrong.
        QTest::newRow("default without km and remark")
            << QList<int>{0, 1} << QStringList{"5", kKeiner} << QStringList{"a", kKeiner} << 1 << ""
            << "";
        QTest::newRow("first without km and remark")
            << QList<int>{0, 0} << QStringList{kKeiner, "5"} << QStringList{kKeiner, "a"} << 0 << ""
            << "";
    }

    void gemeindePreselection()
    {
        QFETCH(QList<int>, flags);
        QFETCH(QStringList, km);
        QFETCH(QStringList, bemerkung);
        QFETCH(int, chosen);
        QFETCH(QString, expectedKm);
        QFETCH(QString, expectedBemerkung);

        QList<qint64> ids;
        for (int i = 0; i < flags.size(); ++i)
            ids.append(addGemeinde(QStringLiteral("Gemeinde %1").arg(i), flags.at(i), optText(km.at(i)),
                                   optText(bemerkung.at(i))));
        // Old texts that loading must replace. Without them the rows that expect empty fields
        // would pass even if the fields were never written.
        controller().kmText().setText(QStringLiteral("alt"));
        controller().bemerkungText().setText(QStringLiteral("alt"));
        QSignalSpy changed(&controller(), &DienstFormController::changed);

        controller().updateGemeindeList();

        QCOMPARE(controller().gemeindeItems().size(), flags.size());
        for (int i = 0; i < flags.size(); ++i) {
            QCOMPARE(controller().gemeindeItems().at(i).id, ids.at(i));
            QCOMPARE(controller().gemeindeItems().at(i).isDefault, flags.at(i));
        }
        // The employer is held twice: canAddRecord() goes by selectedGemeindeId(), while
        // gemeindeAuswahl() is a notifier that can be set separately. Loading the list has to
        // bring both to the same id.
        QCOMPARE(controller().selectedGemeindeId(), OptId(ids.at(chosen)));
        QCOMPARE(controller().gemeindeAuswahl().value(), OptId(ids.at(chosen)));
        QCOMPARE(controller().kmText().text(), expectedKm);
        QCOMPARE(controller().bemerkungText().text(), expectedBemerkung);
        // Remembered apart from the text field, because the field can be edited afterwards and
        // resetAll() still has to return to the employer's kilometres.
        QCOMPARE(controller().defaultKm(), expectedKm);
        QVERIFY(changed.count() >= 1);
    }

    void noEmployerKeepsTheTexts()
    {
        controller().kmText().setText(QStringLiteral("33"));
        controller().bemerkungText().setText(QStringLiteral("Notiz"));
        // A selection that no longer matches an employer: the empty list must clear it, although
        // it leaves the texts alone.
        controller().setSelectedGemeindeId(5);

        controller().updateGemeindeList();

        QVERIFY(controller().gemeindeItems().isEmpty());
        QCOMPARE(controller().selectedGemeindeId(), OptId());
        QCOMPARE(controller().gemeindeAuswahl().value(), OptId());
        QCOMPARE(controller().defaultGemeindeId(), OptId());
        QCOMPARE(controller().kmText().text(), QStringLiteral("33"));
        QCOMPARE(controller().bemerkungText().text(), QStringLiteral("Notiz"));
        // The default kilometres are empty at the start. With no employer to supply them they take
        // over what the field holds at that moment, here "33".
        QCOMPARE(controller().defaultKm(), QStringLiteral("33"));
    }

    void entgeltPreselection_data()
    {
        QTest::addColumn<QList<int>>("flags");
        QTest::addColumn<int>("chosen");

        QTest::newRow("no default: the first") << QList<int>{0, 0} << 0;
        QTest::newRow("two defaults: the later") << QList<int>{1, 1, 0} << 1;
        QTest::newRow("no pay entry") << QList<int>{} << -1;
    }

    void entgeltPreselection()
    {
        QFETCH(QList<int>, flags);
        QFETCH(int, chosen);

        QList<qint64> ids;
        for (int i = 0; i < flags.size(); ++i) {
            // Every second entry without a kind of service: the dropdown shows "" for it.
            const std::optional<QString> art =
                i % 2 == 0 ? std::optional<QString>(QStringLiteral("Art %1").arg(i)) : std::nullopt;
            ids.append(addEntgelt(QStringLiteral("C"), art, flags.at(i)));
        }
        // An id that is not among the entries. It makes the row without pay entries meaningful,
        // since an untouched controller would have no selection anyway.
        controller().setSelectedEntgeltId(999);

        controller().updateEntgelteList();

        QCOMPARE(controller().entgeltItems().size(), flags.size());
        for (int i = 0; i < flags.size(); ++i) {
            const DropDownEntgelte &item = controller().entgeltItems().at(i);
            QCOMPARE(item.id, ids.at(i));
            QCOMPARE(item.gruppe, QStringLiteral("C"));
            QCOMPARE(item.artDesDienstes, i % 2 == 0 ? QStringLiteral("Art %1").arg(i) : QString(""));
        }
        const OptId expected = chosen >= 0 ? OptId(ids.at(chosen)) : OptId();
        // As with the employer, the selected id and the dropdown's notifier are separate values
        // that must agree after loading.
        QCOMPARE(controller().selectedEntgeltId(), expected);
        QCOMPARE(controller().entgeltAuswahl().value(), expected);
    }

    void resetEmptiesTheRemarkAndKeepsTheKilometres()
    {
        loadCompleteForm();
        QCOMPARE(controller().kmText().text(), QStringLiteral("12"));
        QCOMPARE(controller().bemerkungText().text(), QStringLiteral("Orgel"));

        controller().kmText().setText(QStringLiteral("40"));
        controller().bemerkungText().setText(QStringLiteral("Vertretung"));
        // A reset is not the same as loading again. The kilometres return from "40" to the
        // employer's "12", but the remark becomes empty although the employer has "Orgel".
        controller().resetAll();

        QCOMPARE(controller().kmText().text(), QStringLiteral("12"));
        QCOMPARE(controller().bemerkungText().text(), QString());
    }

    void resetAllRestoresTheStartingValues()
    {
        const qint64 erster = addBenutzer(QStringLiteral("erster"));
        const qint64 standard = addBenutzer(QStringLiteral("standard"), 1);
        // One service against three, so the count alone tells which musician it was taken for.
        addDienste(erster, 1);
        addDienste(standard, 3);
        const qint64 gemeindeStandard = addGemeinde(QStringLiteral("St. Marien"), 1, QStringLiteral("12"));
        const qint64 gemeindeAndere = addGemeinde(QStringLiteral("St. Petri"), 0, QStringLiteral("30"));
        // Neither pay entry is flagged, so the reset must go back to the first one, while musician
        // and employer go back to their flagged entries.
        const qint64 entgeltErstes = addEntgelt(QStringLiteral("A"), QStringLiteral("Hauptgottesdienst"));
        const qint64 entgeltAnderes = addEntgelt(QStringLiteral("D"), QStringLiteral("Taufe"));
        controller().updateBenutzerList();
        controller().updateGemeindeList();
        controller().updateEntgelteList();
        flush();

        // The user changes everything on the form.
        controller().benutzerAuswahl().update(erster);
        // The dropdown and the shared current musician are independent. The call below passes no
        // musician and so counts for the shared one, which is why both are moved to the first
        // musician.
        aktuellerBenutzer().update(erster);
        controller().updateDiensteList(std::nullopt);
        QCOMPARE(controller().diensteCount(), 1);
        controller().setSelectedGemeindeId(gemeindeAndere);
        controller().gemeindeAuswahl().update(gemeindeAndere);
        controller().setSelectedEntgeltId(entgeltAnderes);
        controller().entgeltAuswahl().update(entgeltAnderes);
        controller().setDienstBeginn(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
        controller().setDienstEnde(QDateTime(QDate(2025, 6, 1), QTime(11, 0)));
        controller().kmText().setText(QStringLiteral("30"));
        // Attached only after all the edits, so that the signals counted below come from
        // resetAll().
        QSignalSpy changed(&controller(), &DienstFormController::changed);

        controller().resetAll();

        QCOMPARE(controller().benutzerAuswahl().value(), OptId(standard));
        QCOMPARE(controller().selectedGemeindeId(), OptId(gemeindeStandard));
        QCOMPARE(controller().gemeindeAuswahl().value(), OptId(gemeindeStandard));
        QCOMPARE(controller().selectedEntgeltId(), OptId(entgeltErstes));
        QCOMPARE(controller().entgeltAuswahl().value(), OptId(entgeltErstes));
        QVERIFY(!controller().dienstBeginn().has_value());
        QVERIFY(!controller().dienstEnde().has_value());
        QCOMPARE(controller().kmText().text(), QStringLiteral("12"));
        QVERIFY(changed.count() >= 1);
        // The current musician follows only on a later turn; the count refresh is under way.
        QCOMPARE(aktuellerBenutzer().value(), OptId(erster));
        // The deferred write moves the current musician from the first to the default one, and the
        // count must then rise from 1 to 3.
        QTRY_COMPARE(aktuellerBenutzer().value(), OptId(standard));
        QTRY_COMPARE(controller().diensteCount(), 3);
    }

    void resetAllWithAnEmptyListChangesNothing_data()
    {
        QTest::addColumn<bool>("mitBenutzer");
        QTest::addColumn<bool>("mitGemeinde");
        QTest::addColumn<bool>("mitEntgelt");

        // Each row leaves exactly one list empty. The reset is all or nothing, so a single missing
        // list must keep even the values of the other two unchanged.
        QTest::newRow("no musician") << false << true << true;
        QTest::newRow("no employer") << true << false << true;
        QTest::newRow("no pay entry") << true << true << false;
    }

    void resetAllWithAnEmptyListChangesNothing()
    {
        QFETCH(bool, mitBenutzer);
        QFETCH(bool, mitGemeinde);
        QFETCH(bool, mitEntgelt);

        if (mitBenutzer)
            addBenutzer(QStringLiteral("orgel"), 1);
        if (mitGemeinde)
            addGemeinde(QStringLiteral("St. Marien"), 1, QStringLiteral("12"));
        if (mitEntgelt)
            addEntgelt(QStringLiteral("B"), QStringLiteral("Predigt"), 1);
        controller().updateBenutzerList();
        controller().updateGemeindeList();
        controller().updateEntgelteList();
        // The pending write of the pre-selected musician has to happen now. Left until the later
        // flush(), it would overwrite the 42 set below and look like an effect of the reset.
        flush();

        const QDateTime beginn(QDate(2025, 6, 1), QTime(10, 0));
        const QDateTime ende(QDate(2025, 6, 1), QTime(11, 0));
        controller().setDienstBeginn(beginn);
        controller().setDienstEnde(ende);
        controller().kmText().setText(QStringLiteral("7"));
        controller().bemerkungText().setText(QStringLiteral("Notiz"));
        // 77, 88, 66 and 42 are not ids of stored entries, so resetting even one of these values
        // to a loaded entry would show up in the comparisons.
        controller().setSelectedGemeindeId(77);
        controller().setSelectedEntgeltId(88);
        controller().benutzerAuswahl().update(66);
        aktuellerBenutzer().update(42);
        QSignalSpy changed(&controller(), &DienstFormController::changed);

        controller().resetAll();
        // Gives a write queued by resetAll() the chance to happen. Without this turn the check of
        // the current musician would pass too early.
        flush();

        QCOMPARE(changed.count(), 0);
        QCOMPARE(controller().dienstBeginn(), std::optional<QDateTime>(beginn));
        QCOMPARE(controller().dienstEnde(), std::optional<QDateTime>(ende));
        QCOMPARE(controller().kmText().text(), QStringLiteral("7"));
        QCOMPARE(controller().bemerkungText().text(), QStringLiteral("Notiz"));
        QCOMPARE(controller().selectedGemeindeId(), OptId(77));
        QCOMPARE(controller().selectedEntgeltId(), OptId(88));
        QCOMPARE(controller().benutzerAuswahl().value(), OptId(66));
        QCOMPARE(aktuellerBenutzer().value(), OptId(42));
    }

    void loadSettingsAppliesTheRow_data()
    {
        QTest::addColumn<QString>("flag");  // SQL value of dienstEndeNutzeStartDatum; empty: column left out
        QTest::addColumn<int>("themeMode");
        QTest::addColumn<int>("themeBefore");
        QTest::addColumn<bool>("expectedFlag");
        QTest::addColumn<int>("expectedTheme");

        // The table stores 0 for light, 1 for dark and 2 for system, so each row gives the stored
        // number and the expected enum value separately. In the first four rows the theme before
        // the call differs from the expected one, so that a missed update is noticed.
        const int light = int(ThemeMode::Light);
        const int dark = int(ThemeMode::Dark);
        const int system = int(ThemeMode::System);
        QTest::newRow("flag 1, light") << "1" << 0 << dark << true << light;
        QTest::newRow("flag 0, dark") << "0" << 1 << light << false << dark;
        QTest::newRow("flag left to the table default, system") << "" << 2 << light << true << system;
        // A stored 2 must be read as off; a test for "not zero" would switch the option on.
        QTest::newRow("flag 2 is not on") << "2" << 2 << dark << false << system;
        // 7 and -1 lie outside the stored range of 0 to 2. The theme must stay as it was, while
        // the flag in the same row is still applied.
        QTest::newRow("unknown theme keeps the theme") << "1" << 7 << dark << true << dark;
        QTest::newRow("negative theme keeps the theme") << "1" << -1 << light << true << light;
    }

    void loadSettingsAppliesTheRow()
    {
        QFETCH(QString, flag);
        QFETCH(int, themeMode);
        QFETCH(int, themeBefore);
        QFETCH(bool, expectedFlag);
        QFETCH(int, expectedTheme);

        const qint64 vorher = addBenutzer(QStringLiteral("vorher"));
        const qint64 musiker = addBenutzer(QStringLiteral("musiker"));
        // First a row that switches the option off, so that switching it on is visible.
        addEinstellungen(vorher, 1, 0);
        // An empty text becomes none, which makes addEinstellungen() leave the column out; "2"
        // becomes the number 2.
        addEinstellungen(musiker, themeMode, flag.isEmpty() ? std::nullopt : std::optional<qint64>(flag.toLongLong()));
        aktuellerBenutzer().update(vorher);
        controller().loadSettings();
        QVERIFY(!controller().dienstEndeNutzeStartDatum());

        aktuellerBenutzer().update(musiker);
        // Must come after the first loadSettings(), because that call has itself applied the dark
        // theme of the other musician's row.
        m_registry->themeModeProvider().update(ThemeMode(themeBefore));
        controller().loadSettings();

        QCOMPARE(controller().dienstEndeNutzeStartDatum(), expectedFlag);
        QCOMPARE(int(m_registry->themeModeProvider().value()), expectedTheme);
    }

    void loadSettingsFindsTheRow_data()
    {
        QTest::addColumn<QString>("aktuell");  // "orgel", "standard", "ohne" (no row), "none", "0"
        QTest::addColumn<int>("expectedTheme");

        QTest::newRow("the current musician's row") << "orgel" << int(ThemeMode::Light);
        QTest::newRow("no current musician: the default musician's row") << "none" << int(ThemeMode::Dark);
        // The shared musician is 0 until a list has been loaded and written, so 0 is handled like
        // no musician and not like an id that has no row.
        QTest::newRow("current musician 0: the default musician's row") << "0" << int(ThemeMode::Dark);
        // A musician is current here, so the default musician is not consulted. The search goes on
        // to the first row of the table, which is light, and not to the default musician's dark
        // one.
        QTest::newRow("musician without a row: the first row") << "ohne" << int(ThemeMode::Light);
    }

    void loadSettingsFindsTheRow()
    {
        QFETCH(QString, aktuell);
        QFETCH(int, expectedTheme);

        QHash<QString, qint64> ids;
        ids.insert(QStringLiteral("orgel"), addBenutzer(QStringLiteral("orgel")));
        ids.insert(QStringLiteral("standard"), addBenutzer(QStringLiteral("standard"), 1));
        ids.insert(QStringLiteral("ohne"), addBenutzer(QStringLiteral("ohne")));
        addEinstellungen(ids.value(QStringLiteral("orgel")), 0);
        addEinstellungen(ids.value(QStringLiteral("standard")), 1);
        if (aktuell == QStringLiteral("none"))
            aktuellerBenutzer().update(std::nullopt);
        else if (aktuell == QStringLiteral("0"))
            aktuellerBenutzer().update(0);
        else
            aktuellerBenutzer().update(ids.value(aktuell));
        // Neither stored row has this theme, so a search that finds nothing cannot be mistaken for
        // one that found a row.
        m_registry->themeModeProvider().update(ThemeMode::System);

        controller().loadSettings();

        QCOMPARE(int(m_registry->themeModeProvider().value()), expectedTheme);
    }

    void loadSettingsWithoutAnyRowChangesNothing()
    {
        // The musician exists but the settings table is empty, so the fallback to the first row
        // has nothing to return either.
        aktuellerBenutzer().update(addBenutzer(QStringLiteral("orgel")));
        m_registry->themeModeProvider().update(ThemeMode::Dark);

        controller().loadSettings();

        QCOMPARE(m_registry->themeModeProvider().value(), ThemeMode::Dark);
        QVERIFY(controller().dienstEndeNutzeStartDatum());
    }

    void loadSettingsOfANormalAccountUsesOnlyItsOwnRows_data()
    {
        QTest::addColumn<bool>("ownMusicianCurrent");  // else the other account's musician is still current
        QTest::addColumn<bool>("ownRow");              // the account has a settings row without musician
        QTest::addColumn<int>("expectedTheme");

        // The theme tells whose row was used: account 2's rows are dark, account 3's row is light,
        // and System is the value set before the call, which remains when no row was applied.
        QTest::newRow("stale musician, no own row") << false << false << int(ThemeMode::System);
        QTest::newRow("stale musician, own row") << false << true << int(ThemeMode::Light);
        // The account's own row without a musician serves as the fallback when its current
        // musician has none.
        QTest::newRow("own musician without row, own row") << true << true << int(ThemeMode::Light);
        QTest::newRow("own musician without row, no own row") << true << false << int(ThemeMode::System);
    }

    void loadSettingsOfANormalAccountUsesOnlyItsOwnRows()
    {
        QFETCH(bool, ownMusicianCurrent);
        QFETCH(bool, ownRow);
        QFETCH(int, expectedTheme);

        // Account 2's musician with a dark row, and a dark row of account 2 without musician first.
        OwnerPropagation::apply(*m_registry, 2);
        const qint64 fremd = addBenutzer(QStringLiteral("fremd"));
        // As the first row of the table, this is the one a fallback would take if it ignored the
        // owner.
        addEinstellungenOf(std::nullopt, 1, 2);
        addEinstellungenOf(fremd, 1, 2);
        // Account 3 signs in; the shared current musician may still be account 2's.
        OwnerPropagation::apply(*m_registry, 3);
        const qint64 eigen = addBenutzer(QStringLiteral("eigen"));
        if (ownRow)
            addEinstellungenOf(std::nullopt, 0, 3);
        // The other account's musician has a settings row of its own, so finding a row by musician
        // id is not enough; it must also belong to the signed-in account.
        aktuellerBenutzer().update(ownMusicianCurrent ? eigen : fremd);
        m_registry->themeModeProvider().update(ThemeMode::System);

        controller().loadSettings();

        QCOMPARE(int(m_registry->themeModeProvider().value()), expectedTheme);
    }

    // Only the ids matter here: musicians 1 and 2 are not in the database, since the settings come
    // from the list below. The row with the flag 0 is loaded first because on is the starting
    // value, and an ignored second row would otherwise go unnoticed.
    void unsetFlagCountsAsOn()
    {
        FesteEinstellungen einstellungen;
        Einstellungen aus;
        aus.benutzerId = 1;
        aus.dienstEndeNutzeStartDatum = 0;
        Einstellungen ungesetzt;
        ungesetzt.benutzerId = 2;
        einstellungen.rows = {aus, ungesetzt};
        // Declared after the repository it reads from, so it is destroyed before it.
        const std::unique_ptr<DienstFormController> c = makeController(einstellungen);

        aktuellerBenutzer().update(1);
        c->loadSettings();
        QVERIFY(!c->dienstEndeNutzeStartDatum());

        aktuellerBenutzer().update(2);
        c->loadSettings();
        QVERIFY(c->dienstEndeNutzeStartDatum());
    }

    void addRecordStoresTheDienst_data()
    {
        QTest::addColumn<QDateTime>("beginn");
        QTest::addColumn<QDateTime>("ende");
        QTest::addColumn<QString>("km");
        // Milliseconds from start to end: 10:00 to 11:30 is 90 minutes, or 5,400,000.
        QTest::addColumn<qint64>("stundenGenau");

        const QDate tag(2025, 6, 15);
        QTest::newRow("10:00 to 11:30") << QDateTime(tag, QTime(10, 0)) << QDateTime(tag, QTime(11, 30)) << "12"
                                        << qint64(5'400'000);
        // An end before the start is neither refused nor swapped. The negative duration is stored
        // as it is.
        QTest::newRow("end before start")
            << QDateTime(tag, QTime(11, 30)) << QDateTime(tag, QTime(10, 0)) << "12" << qint64(-5'400'000);
        // Kilometres are kept as text and not read as a number, so "ca. 7" has to survive
        // unchanged.
        QTest::newRow("kilometres as typed")
            << QDateTime(tag, QTime(18, 0)) << QDateTime(tag, QTime(19, 0)) << "ca. 7" << qint64(3'600'000);
        QTest::newRow("no kilometres") << QDateTime(tag, QTime(18, 0)) << QDateTime(tag, QTime(19, 0)) << ""
                                       << qint64(3'600'000);
        // From 22:00:00.250 to 01:15:30 on the next day is 3 h 15 min 30 s less 250 ms: 11,730,000
        // - 250 = 11,729,750. Rounding to seconds or minutes would show here.
        QTest::newRow("over midnight, with seconds")
            << QDateTime(tag, QTime(22, 0, 0, 250)) << QDateTime(tag.addDays(1), QTime(1, 15, 30)) << "3"
            << qint64(11'729'750);
        // The clocks go back from 03:00 to 02:00 in that night: three hours pass, not two.
        const QDate oktober(2024, 10, 27);
        // 01:30 at UTC+2 is 23:30 UTC and 03:30 at UTC+1 is 02:30 UTC, which gives 10,800,000 ms.
        // Subtracting the wall-clock times would give only 7,200,000.
        QTest::newRow("across the October clock change")
            << QDateTime(oktober, QTime(1, 30)) << QDateTime(oktober, QTime(3, 30)) << "12" << qint64(10'800'000);
        // And forward from 02:00 to 03:00 in spring: one hour passes.
        const QDate maerz(2025, 3, 30);
        // 01:30 at UTC+1 is 00:30 UTC and 03:30 at UTC+2 is 01:30 UTC, so 3,600,000 ms pass
        // although the clock moves on by two hours.
        QTest::newRow("across the March clock change")
            << QDateTime(maerz, QTime(1, 30)) << QDateTime(maerz, QTime(3, 30)) << "12" << qint64(3'600'000);
    }

    void addRecordStoresTheDienst()
    {
        QFETCH(QDateTime, beginn);
        QFETCH(QDateTime, ende);
        QFETCH(QString, km);
        QFETCH(qint64, stundenGenau);

        // Flagged as default so that the dropdown settles on this musician, while the service is
        // meant for the other one.
        const qint64 angezeigt = addBenutzer(QStringLiteral("angezeigt"), 1);
        const qint64 aktuell = addBenutzer(QStringLiteral("aktuell"));
        const qint64 gemeinde = addGemeinde(QStringLiteral("St. Marien"), 1, QStringLiteral("12"));
        const qint64 entgelt = addEntgelt(QStringLiteral("B"), QStringLiteral("Predigt"), 1);
        controller().updateBenutzerList();
        controller().updateGemeindeList();
        controller().updateEntgelteList();
        flush();
        QCOMPARE(controller().benutzerAuswahl().value(), OptId(angezeigt));
        // The service belongs to the shared current musician, whatever the dropdown shows.
        aktuellerBenutzer().update(aktuell);
        controller().setDienstBeginn(beginn);
        controller().setDienstEnde(ende);
        controller().kmText().setText(km);
        // The quotation marks and the line break must come back unchanged from the table.
        controller().bemerkungText().setText(QStringLiteral("Orgel \"neu\"\nzweite Zeile"));
        QVERIFY(controller().canAddRecord());

        const std::optional<qint64> id = controller().addRecord();

        QCOMPARE(diensteRows(), 1);
        QVERIFY(id.has_value());
        // The table holds a single row at this point, so this compares the returned id with the
        // key of the new service.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT dienste_id FROM dienste_table")), *id);
        SQLite::Database &sql = m_db->sqlite();
        // Reads the columns directly instead of through the repository, so that matching mistakes
        // in its writing and reading cannot cancel each other out.
        SQLite::Statement q(sql,
                            "SELECT benutzer_id, gemeinde_id, entgelt_id, datum_von, datum_bis, stundenGenau, "
                            "km, bemerkung FROM dienste_table");
        QVERIFY(q.executeStep());
        QCOMPARE(q.getColumn(0).getInt64(), aktuell);
        QCOMPARE(q.getColumn(1).getInt64(), gemeinde);
        QCOMPARE(q.getColumn(2).getInt64(), entgelt);
        QCOMPARE(q.getColumn(3).getInt64(), beginn.toMSecsSinceEpoch());
        QCOMPARE(q.getColumn(4).getInt64(), ende.toMSecsSinceEpoch());
        QCOMPARE(q.getColumn(5).getInt64(), stundenGenau);
        // An empty field is stored as empty text and not as NULL. The text comparison alone might
        // not tell the two apart.
        QVERIFY(!q.getColumn(6).isNull());
        QCOMPARE(QString::fromStdString(q.getColumn(6).getString()), km);
        QCOMPARE(QString::fromStdString(q.getColumn(7).getString()), QStringLiteral("Orgel \"neu\"\nzweite Zeile"));
    }

    void addRecordNeedsACompleteSelection_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("current musician") << "benutzer";
        QTest::newRow("employer") << "gemeinde";
        QTest::newRow("pay entry") << "entgelt";
        QTest::newRow("start") << "beginn";
        QTest::newRow("end") << "ende";
    }

    void addRecordNeedsACompleteSelection()
    {
        QFETCH(QString, missing);

        loadCompleteForm();
        controller().setDienstBeginn(QDateTime(QDate(2025, 6, 15), QTime(10, 0)));
        controller().setDienstEnde(QDateTime(QDate(2025, 6, 15), QTime(11, 0)));
        // Shows that the form was complete, so a refusal further down is due to the one value
        // taken away.
        QVERIFY(controller().canAddRecord());

        // The names must match those in the data function; a text not named here falls through to
        // the last branch and clears the end.
        if (missing == QStringLiteral("benutzer"))
            aktuellerBenutzer().update(std::nullopt);
        else if (missing == QStringLiteral("gemeinde"))
            controller().setSelectedGemeindeId(std::nullopt);
        else if (missing == QStringLiteral("entgelt"))
            controller().setSelectedEntgeltId(std::nullopt);
        else if (missing == QStringLiteral("beginn"))
            controller().setDienstBeginn(std::nullopt);
        else
            controller().setDienstEnde(std::nullopt);

        QVERIFY(!controller().canAddRecord());
        // addRecord() checks the selection itself and returns none, so a caller that skips
        // canAddRecord() still stores no incomplete service.
        QCOMPARE(controller().addRecord(), std::nullopt);
        QCOMPARE(diensteRows(), 0);
    }

    void countFollowsTheMusician()
    {
        const qint64 a = addBenutzer(QStringLiteral("a"));
        const qint64 b = addBenutzer(QStringLiteral("b"));
        addDienste(a, 2);
        addDienste(b, 1);
        addDienste(0, 4);  // services without a musician: counted when nobody is current

        // A musician passed in is used directly; the shared one is still 0 here, for which there
        // are 4 services and not 2.
        controller().updateDiensteList(a);
        QCOMPARE(controller().diensteCount(), 2);

        aktuellerBenutzer().update(b);
        QSignalSpy changed(&controller(), &DienstFormController::changed);
        // Passing none means "the current musician", so the count follows b without naming it.
        controller().updateDiensteList(std::nullopt);
        QCOMPARE(controller().diensteCount(), 1);
        QCOMPARE(changed.count(), 1);

        aktuellerBenutzer().update(std::nullopt);
        // With nobody current the lookup falls back to musician 0, which is why the four services
        // stored under 0 are counted.
        controller().updateDiensteList(std::nullopt);
        QCOMPARE(controller().diensteCount(), 4);
    }

    void saveThenCountThenReset()
    {
        loadCompleteForm();
        controller().resetAll();
        flush();
        QCOMPARE(controller().diensteCount(), 0);
        controller().setDienstBeginn(QDateTime(QDate(2025, 6, 15), QTime(10, 0)));
        controller().setDienstEnde(QDateTime(QDate(2025, 6, 15), QTime(11, 0)));
        controller().bemerkungText().setText(QStringLiteral("Vertretung"));

        // Saving has to come before the reset, which clears start and end and would leave nothing
        // complete to store. The count is loaded in between, as the form does after saving.
        controller().addRecord();
        controller().updateDiensteList(std::nullopt);
        controller().resetAll();

        // Read without a further turn of the event loop: the new service must already be included
        // when resetAll() returns.
        QCOMPARE(controller().diensteCount(), 1);
        QVERIFY(!controller().dienstBeginn().has_value());
        QVERIFY(!controller().dienstEnde().has_value());
        QCOMPARE(controller().kmText().text(), QStringLiteral("12"));
        QCOMPARE(controller().bemerkungText().text(), QString());
        // The cleared times make the form incomplete again, so the same service cannot be stored
        // twice by repeating the save.
        QVERIFY(!controller().canAddRecord());
    }

    void disposeSilencesTheFields()
    {
        addBenutzer(QStringLiteral("orgel"));
        // Both spies are attached before dispose(), so they would catch a signal sent afterwards.
        QSignalSpy kmSpy(&controller().kmText(), &EditableText::changed);
        QSignalSpy auswahlSpy(&controller().benutzerAuswahl(), &SimpleNotifierBase::changed);

        // dispose() silences the controller without destroying it. Its fields can still be called
        // below, and cleanup() deletes the object later.
        controller().dispose();
        controller().kmText().setText(QStringLiteral("5"));
        controller().updateBenutzerList();
        // Lets a write queued by the call above happen, so that the final check of the current
        // musician means something.
        flush();

        QCOMPARE(kmSpy.count(), 0);
        QCOMPARE(auswahlSpy.count(), 0);
        // One musician is stored, so a list that is still empty shows that updating after
        // dispose() has no effect.
        QVERIFY(controller().benutzerItems().isEmpty());
        QCOMPARE(aktuellerBenutzer().value(), OptId(0));
    }
};

// Runs the tests with a QCoreApplication and no GUI, which is enough because the deferred writes
// need only its event loop. The .moc include is needed since the Q_OBJECT class is defined in a
// .cpp source and not in a header.
QTEST_GUILESS_MAIN(TestDienstFormController)
#include "tst_dienst_form_controller.moc"
