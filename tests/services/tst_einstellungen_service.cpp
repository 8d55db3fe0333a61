/*
 * Checks which settings row is opened and saved for a musician and an account, how its values are
 * shown and parsed, and which theme the program starts with. Each test gets its own database,
 * platform and registry from init(). The signed-in owner, the current musician and the theme live
 * in the registry, while service() builds a new service per call. Tests sign in first, then add
 * musicians and choose the current one, because the owner in force decides whose they are. Rows
 * are planted and read back by direct SQL, so the checks do not rely on the service's own reading.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

#include "daos/database_error_capture.h"
#include "database/app_database.h"
#include "database/tables.h"
#include "models/benutzer.h"
#include "providers/owner_propagation.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "services/settings/einstellungen_service.h"
#include "support/registry_rows.h"
#include "support/test_database.h"
#include "support/test_platform.h"

// Both types are used as QTest columns, whose values travel through Qt's meta-type system.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

using OptId = std::optional<qint64>;

// One settings row as the table holds it.
struct Zeile
{
    qint64 id = 0;
    // Empty stands for NULL in the table, meaning a row without musician. That differs from an id
    // of 0.
    OptId benutzerId;
    qint64 kmFilterAktiv = 0;
    double kmAb = 0;
    double kmBis = 0;
    // 0 is light, 1 is dark and 2 is the system's theme, the numbers the tests below compare with.
    qint64 themeMode = 2;
    qint64 updateModus = 0;
    QString updateUrl;
    // Mirrors the column dienstEndeNutzeStartDatum: 1 for on, 0 for off.
    qint64 dienstEnde = 1;
    // Empty for a row that belongs to no account, such as one made by an administrator.
    OptId owner;
};

}  // namespace

class TestEinstellungenService : public QObject
{
    Q_OBJECT

private:
    // The registry is built from the platform and a pointer to the database, so it is declared
    // last and destroyed first.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<Registry> m_registry;

    Registry &registry() { return *m_registry; }
    // A new service for each call means that whatever one call leaves for the next has to be in
    // the registry or the table, not in the service object.
    EinstellungenService service() { return EinstellungenService(*m_registry); }

    // The sign-in decides the owner; none for nobody or an administrator.
    void signIn(OptId owner) { OwnerPropagation::apply(*m_registry, owner); }

    // A musician of the signed-in account.
    qint64 addBenutzer(const QString &name, int isDefault = 0) { return ::addBenutzer(registry(), name, isDefault); }

    // Bypasses the service, so a test can plant what it needs: a theme of 7, or a row of another
    // account. Columns not named in the statement take the table's defaults. Returns the id of the
    // new row.
    qint64 addZeile(OptId benutzerId, qint64 themeMode, OptId owner, double kmAb = 0, qint64 updateModus = 0,
                    const QString &url = QString())
    {
        SQLite::Statement q(m_db->sqlite(),
                            "INSERT INTO einstellungen_table (benutzer_id, themeMode, owner_id, kmAb, "
                            "updateModus, updateUrl) VALUES (?, ?, ?, ?, ?, ?)");
        // Binding with an index alone writes NULL, which is how a row without musician or without
        // owner is made.
        if (benutzerId)
            q.bind(1, static_cast<int64_t>(*benutzerId));
        else
            q.bind(1);
        q.bind(2, static_cast<int64_t>(themeMode));
        if (owner)
            q.bind(3, static_cast<int64_t>(*owner));
        else
            q.bind(3);
        q.bind(4, kmAb);
        q.bind(5, static_cast<int64_t>(updateModus));
        q.bind(6, url.toStdString());
        q.exec();
        // Has to be asked on the connection that did the insert, since SQLite keeps the last row
        // id per connection.
        return m_db->sqlite().getLastInsertRowid();
    }

    // Rows come back by ascending id, so at(0) is the row added first. The tests count on that
    // when they compare by position.
    QList<Zeile> zeilen()
    {
        QList<Zeile> result;
        // The columns are read by number below, so a change to this list has to be carried over to
        // the getColumn() calls.
        SQLite::Statement q(m_db->sqlite(),
                            "SELECT einstellungen_id, benutzer_id, kmFilterAktiv, kmAb, kmBis, themeMode, "
                            "updateModus, updateUrl, dienstEndeNutzeStartDatum, owner_id FROM "
                            "einstellungen_table ORDER BY einstellungen_id");
        while (q.executeStep()) {
            Zeile z;
            z.id = q.getColumn(0).getInt64();
            // SQLite gives 0 when a NULL is read as a number, so NULL has to be asked for first to
            // keep "no musician" apart from an id of 0.
            if (!q.getColumn(1).isNull())
                z.benutzerId = q.getColumn(1).getInt64();
            z.kmFilterAktiv = q.getColumn(2).getInt64();
            z.kmAb = q.getColumn(3).getDouble();
            z.kmBis = q.getColumn(4).getDouble();
            z.themeMode = q.getColumn(5).getInt64();
            z.updateModus = q.getColumn(6).getInt64();
            z.updateUrl = QString::fromStdString(q.getColumn(7).getString());
            z.dienstEnde = q.getColumn(8).getInt64();
            if (!q.getColumn(9).isNull())
                z.owner = q.getColumn(9).getInt64();
            result.append(z);
        }
        return result;
    }

    // The switches, the update mode and the address differ from the start values, so a field that
    // a save left out would show up in the row. The kilometres are text, as in the input fields.
    static EinstellungenWerte werte(ThemeMode theme, const QString &kmAb = QStringLiteral("5"),
                                    const QString &kmBis = QStringLiteral("50"))
    {
        EinstellungenWerte w;
        w.themeMode = theme;
        w.kmFilterAktiv = true;
        w.kmAb = kmAb;
        w.kmBis = kmBis;
        w.dienstEndeNutzeStartDatum = false;
        w.updateModus = 1;
        w.updateUrl = QStringLiteral("https://updates.example.org/vestra/");
        return w;
    }

private slots:
    // QtTest calls this before each test function and again for each of its data rows, so rows and
    // sign-ins do not carry over.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_platform = std::make_unique<TestPlatform>();
        m_registry = std::make_unique<Registry>(m_platform->platform(), &m_db->db());
    }

    void cleanup()
    {
        // The registry goes first because it was given the platform and the database and must not
        // outlive them.
        m_registry.reset();
        m_platform.reset();
        m_db.reset();
    }

    // Without any row: system, no restriction, end date on, manual updates, no address; saving
    // stores a new row for the current musician under the current owner.
    void startValuesAndTheFirstSave()
    {
        signIn(7);
        // Added after the sign-in, so that the musician belongs to account 7.
        const qint64 musiker = addBenutzer(QStringLiteral("orgel"));
        registry().aktuellerBenutzerProvider().update(musiker);

        const EinstellungenWerte start = service().open();
        // With no row to read, open() gives the same values as a default-constructed
        // EinstellungenWerte.
        QCOMPARE(start, EinstellungenWerte());
        QCOMPARE(start.themeMode, ThemeMode::System);
        QVERIFY(!start.kmFilterAktiv);
        QVERIFY(start.dienstEndeNutzeStartDatum);
        QCOMPARE(start.updateModus, 0);
        QVERIFY(start.updateUrl.isEmpty());

        // save() returns an empty optional on success and the error text on failure, hence the
        // negation.
        QVERIFY(!service().save(start));
        const QList<Zeile> rows = zeilen();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().benutzerId, OptId(musiker));
        QCOMPARE(rows.first().owner, OptId(7));
        QCOMPARE(rows.first().updateUrl, QString());
        QCOMPARE(rows.first().themeMode, qint64(2));
    }

    void openShowsTheRow_data()
    {
        QTest::addColumn<double>("kmAb");
        QTest::addColumn<qint64>("themeMode");
        QTest::addColumn<qint64>("updateModus");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shownKm");
        QTest::addColumn<int>("shownTheme");
        QTest::addColumn<int>("shownModus");
        QTest::addColumn<QString>("shownUrl");

        // A row with an empty address shows this default. Without any row the address stays empty,
        // as the first test checks.
        const QString standard = Tables::defaultUpdateUrl();
        QTest::newRow("dark, automatic") << 12.0 << qint64(1) << qint64(1) << "https://x.example/"
                                         << "12" << 1 << 1 << "https://x.example/";
        QTest::newRow("decimals stay") << 12.5 << qint64(0) << qint64(0) << ""
                                       << "12,5" << 0 << 0 << standard;
        // The stored number is checked against the known themes before it is used: 7 is shown as
        // 2, the system's theme.
        QTest::newRow("theme out of range shows system") << 0.25 << qint64(7) << qint64(0) << ""
                                                         << "0,25" << 2 << 0 << standard;
        QTest::newRow("negative theme shows system") << 3.0 << qint64(-1) << qint64(0) << ""
                                                     << "3" << 2 << 0 << standard;
        // Mode 5 falls back to 0, manual, so an unknown number does not switch automatic updates
        // on.
        QTest::newRow("unknown update mode shows manual") << 3.0 << qint64(2) << qint64(5) << ""
                                                          << "3" << 2 << 0 << standard;
    }

    void openShowsTheRow()
    {
        QFETCH(double, kmAb);
        QFETCH(qint64, themeMode);
        QFETCH(qint64, updateModus);
        QFETCH(QString, url);
        QFETCH(QString, shownKm);
        QFETCH(int, shownTheme);
        QFETCH(int, shownModus);
        QFETCH(QString, shownUrl);

        const qint64 musiker = addBenutzer(QStringLiteral("orgel"));
        // The row has no owner and nobody is signed in, so ownership plays no part in this test.
        addZeile(musiker, themeMode, std::nullopt, kmAb, updateModus, url);
        registry().aktuellerBenutzerProvider().update(musiker);

        const EinstellungenWerte shown = service().open();
        QCOMPARE(shown.kmAb, shownKm);
        QCOMPARE(int(shown.themeMode), shownTheme);
        QCOMPARE(shown.updateModus, shownModus);
        QCOMPARE(shown.updateUrl, shownUrl);
    }

    // A stored 12.5 is shown with its decimals and stored unchanged by the next save.
    void kilometresSurviveARoundTrip()
    {
        const qint64 musiker = addBenutzer(QStringLiteral("orgel"));
        addZeile(musiker, 2, std::nullopt, 12.5);
        registry().aktuellerBenutzerProvider().update(musiker);

        const EinstellungenWerte shown = service().open();
        QCOMPARE(shown.kmAb, QStringLiteral("12,5"));
        // Saves the text exactly as shown. If "12,5" could not be read back, the row would lose
        // its 12.5.
        QVERIFY(!service().save(shown));
        QCOMPARE(zeilen().first().kmAb, 12.5);
    }

    void kmText_data()
    {
        QTest::addColumn<std::optional<double>>("km");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<double>() << "";
        QTest::newRow("whole") << std::optional<double>(13.0) << "13";
        QTest::newRow("zero") << std::optional<double>(0.0) << "0";
        // The sign is dropped in the text. The read-back check still holds because 0.0 and -0.0
        // compare equal.
        QTest::newRow("minus zero") << std::optional<double>(-0.0) << "0";
        QTest::newRow("half") << std::optional<double>(12.5) << "12,5";
        QTest::newRow("tenth") << std::optional<double>(0.1) << "0,1";
        QTest::newRow("negative") << std::optional<double>(-2.75) << "-2,75";
        // Infinity has no text, and the read-back check leaves it out because parseKm() takes no
        // empty text.
        QTest::newRow("infinite") << std::optional<double>(std::numeric_limits<double>::infinity()) << "";
    }

    void kmText()
    {
        QFETCH(std::optional<double>, km);
        QFETCH(QString, text);
        QCOMPARE(EinstellungenService::kmText(km), text);
        // What is shown reads back as the stored value.
        if (km && std::isfinite(*km))
            QCOMPARE(EinstellungenService::parseKm(text).value(), *km);
    }

    void parseKm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("km");
        QTest::newRow("comma") << "12,5" << std::optional<double>(12.5);
        QTest::newRow("point") << "12.5" << std::optional<double>(12.5);
        // Blanks around the number are ignored.
        QTest::newRow("blanks") << " 7 " << std::optional<double>(7.0);
        QTest::newRow("exponent") << "1e3" << std::optional<double>(1000.0);
        QTest::newRow("empty") << "" << std::optional<double>();
        QTest::newRow("word") << "zwölf" << std::optional<double>();
        // A comma counts as a decimal separator, not as a thousands separator, so a second one
        // makes the text invalid.
        QTest::newRow("two separators") << "1,2,3" << std::optional<double>();
        // Number parsers commonly accept "nan" and "inf" as doubles. They are refused here because
        // a distance has to be finite to be compared and stored.
        QTest::newRow("nan") << "nan" << std::optional<double>();
        QTest::newRow("NaN") << "NaN" << std::optional<double>();
        QTest::newRow("inf") << "inf" << std::optional<double>();
        QTest::newRow("-inf") << "-inf" << std::optional<double>();
        // A double ends at about 1.8e308, so this value would overflow to infinity and counts as
        // no number.
        QTest::newRow("too large") << "1e400" << std::optional<double>();
    }

    void parseKm()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, km);
        QCOMPARE(EinstellungenService::parseKm(text), km);
    }

    void fieldMessages_data()
    {
        QTest::addColumn<QString>("ab");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("abMessage");
        QTest::addColumn<QString>("bisMessage");
        QTest::newRow("fine") << "5"
                              << "10,5"
                              << ""
                              << "";
        // Text of blanks alone counts as empty, so it gets the request for a value and not the
        // message about an invalid number.
        QTest::newRow("both empty") << ""
                                    << "  "
                                    << "Bitte Wert eingeben"
                                    << "Bitte Wert eingeben";
        QTest::newRow("no numbers") << "fünf"
                                    << "inf"
                                    << "Keine gültige Zahl"
                                    << "Keine gültige Zahl";
        // The upper limit has to be strictly larger. Numbers are compared, not texts, so "10" and
        // "10,0" are equal and give the message.
        QTest::newRow("equal") << "10"
                               << "10,0"
                               << ""
                               << "muss > ab km sein";
        QTest::newRow("comma and point are the same") << "10,5"
                                                      << "10.5"
                                                      << ""
                                                      << "muss > ab km sein";
        // As text "9" would sort after "10"; compared as numbers it is smaller and is refused.
        QTest::newRow("smaller") << "10"
                                 << "9"
                                 << ""
                                 << "muss > ab km sein";
        // With no lower number there is nothing to compare against, so the error appears at the
        // field that caused it and not at both.
        QTest::newRow("ab no number: bis not compared") << "x"
                                                        << "1"
                                                        << "Keine gültige Zahl"
                                                        << "";
    }

    void fieldMessages()
    {
        QFETCH(QString, ab);
        QFETCH(QString, bis);
        QFETCH(QString, abMessage);
        QFETCH(QString, bisMessage);
        QCOMPARE(EinstellungenService::kmAbMessage(ab), abMessage);
        // The upper field comes first in the call, followed by the lower one it is compared with.
        QCOMPARE(EinstellungenService::kmBisMessage(bis, ab), bisMessage);
    }

    // Two saves per musician leave one row per musician, holding the last values.
    void oneRowPerMusician()
    {
        const qint64 orgel = addBenutzer(QStringLiteral("orgel"));
        const qint64 chor = addBenutzer(QStringLiteral("chor"));
        for (const qint64 musiker : {orgel, chor}) {
            // Switching the current musician is what directs the following saves to another row.
            registry().aktuellerBenutzerProvider().update(musiker);
            QVERIFY(!service().save(werte(ThemeMode::Light)));
            // The second save has to find the row made by the first and change it. Four saves for
            // two musicians therefore leave two rows, not four.
            QVERIFY(!service().save(werte(ThemeMode::Dark, QStringLiteral("2,5"), QStringLiteral("40"))));
        }
        const QList<Zeile> rows = zeilen();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).benutzerId, OptId(orgel));
        QCOMPARE(rows.at(1).benutzerId, OptId(chor));
        for (const Zeile &z : rows) {
            // The values are those of the second save: dark is 1, "2,5" became 2.5 and "40" became
            // 40.
            QCOMPARE(z.themeMode, qint64(1));
            QCOMPARE(z.kmFilterAktiv, qint64(1));
            QCOMPARE(z.kmAb, 2.5);
            QCOMPARE(z.kmBis, 40.0);
            QCOMPARE(z.updateModus, qint64(1));
            QCOMPARE(z.updateUrl, QStringLiteral("https://updates.example.org/vestra/"));
            QCOMPARE(z.dienstEnde, qint64(0));
        }
        // A successful save also sets the theme in the registry, so the running program follows
        // without reading the row again.
        QCOMPARE(registry().themeModeProvider().value(), ThemeMode::Dark);
    }

    // Hidden kilometre fields are stored with what they hold, 0 for no number.
    void hiddenFieldsAreStoredAsNumbers()
    {
        EinstellungenWerte w = werte(ThemeMode::Light, QStringLiteral("keine"), QStringLiteral("7,5"));
        // With the filter off the kilometre texts do not block the save: "keine" is stored as 0
        // and "7,5" as 7.5.
        w.kmFilterAktiv = false;
        QVERIFY(!service().save(w));
        // value(0) gives a default Zeile if there is no row. The check for 7.5 below would then
        // fail, since its default is 0.
        const Zeile z = zeilen().value(0);
        QCOMPARE(z.kmFilterAktiv, qint64(0));
        QCOMPARE(z.kmAb, 0.0);
        QCOMPARE(z.kmBis, 7.5);
        // No current musician was chosen, so the row is stored without one.
        QCOMPARE(z.benutzerId, OptId());
    }

    // Account 3 signs in while account 2's musician is still the current one: it sees none of
    // account 2's rows and its save changes none of them.
    void aNormalAccountNeverTouchesAnotherAccountsRow()
    {
        signIn(2);
        const qint64 fremd = addBenutzer(QStringLiteral("fremd"));
        const qint64 fremdeZeile = addZeile(fremd, 1, 2, 30);
        // A row without musician would be the obvious match for an account that has no current
        // musician, so this one tests that the owner is compared as well.
        const qint64 fremdeOhne = addZeile(std::nullopt, 1, 2, 40);
        registry().aktuellerBenutzerProvider().update(fremd);
        const QList<Zeile> vorher = zeilen();

        // Signing in changes the owner but leaves the current musician at account 2's, which is
        // the stale state this test is about.
        signIn(3);
        QCOMPARE(service().currentMusician(), OptId());
        QVERIFY(!service().rowForOpening());
        QCOMPARE(service().open(), EinstellungenWerte());
        QVERIFY(!service().rowForCurrentOrDefaultMusician());

        QVERIFY(!service().save(werte(ThemeMode::Light)));
        // The second save has to reuse the row that the first one made, giving three rows in all
        // and not four.
        QVERIFY(!service().save(werte(ThemeMode::System)));
        const QList<Zeile> nachher = zeilen();
        QCOMPARE(nachher.size(), 3);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(nachher.at(i).id, vorher.at(i).id);
            QCOMPARE(nachher.at(i).themeMode, vorher.at(i).themeMode);
            QCOMPARE(nachher.at(i).kmAb, vorher.at(i).kmAb);
            QCOMPARE(nachher.at(i).owner, OptId(2));
        }
        QCOMPARE(nachher.at(0).id, fremdeZeile);
        QCOMPARE(nachher.at(1).id, fremdeOhne);
        // The account's own row, without musician, saved twice.
        QCOMPARE(nachher.at(2).owner, OptId(3));
        QCOMPARE(nachher.at(2).benutzerId, OptId());
        // 2 is the system's theme, so the value of the second save is the one that was kept.
        QCOMPARE(nachher.at(2).themeMode, qint64(2));
        // Opened again, the account sees its own row.
        QCOMPARE(service().rowForOpening()->einstellungenId, nachher.at(2).id);
    }

    // The row of the account's own musician is used even when an administrator made it (no owner);
    // its owner stays. A row of its musician that another account owns is neither used nor changed.
    void theMusiciansOwnRow_data()
    {
        QTest::addColumn<OptId>("rowOwner");
        QTest::addColumn<bool>("usable");
        QTest::newRow("own row") << OptId(3) << true;
        QTest::newRow("made by an administrator") << OptId() << true;
        QTest::newRow("another account's") << OptId(2) << false;
    }

    void theMusiciansOwnRow()
    {
        QFETCH(OptId, rowOwner);
        QFETCH(bool, usable);

        signIn(3);
        const qint64 musiker = addBenutzer(QStringLiteral("eigen"));
        const qint64 zeile = addZeile(musiker, 1, rowOwner, 12);
        registry().aktuellerBenutzerProvider().update(musiker);

        QCOMPARE(service().currentMusician(), OptId(musiker));
        // For a row of another account the lookup comes back empty, just as if there were no row.
        QCOMPARE(service().rowForOpening().has_value(), usable);
        const std::optional<QString> failure = service().save(werte(ThemeMode::Light));
        // Saving over another account's row has to report a failure and must not add a second row
        // for the same musician, which the row count below confirms.
        QCOMPARE(failure.has_value(), !usable);
        const QList<Zeile> rows = zeilen();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().id, zeile);
        // A save does not claim a row: one without owner stays without owner even though account 3
        // changed it.
        QCOMPARE(rows.first().owner, rowOwner);
        QCOMPARE(rows.first().themeMode, usable ? qint64(0) : qint64(1));
        // After a refused save the theme stays at its start value, so the program does not show a
        // setting that was not stored.
        QCOMPARE(registry().themeModeProvider().value(), usable ? ThemeMode::Light : ThemeMode::System);
    }

    // An administrator works on every row: a stale current musician still counts, and a save without
    // musician changes the first row without musician, whoever owns it.
    void anAdministratorWorksOnEveryRow()
    {
        signIn(2);
        const qint64 fremd = addBenutzer(QStringLiteral("fremd"));
        const qint64 fremdeZeile = addZeile(fremd, 1, 2);
        const qint64 ohne = addZeile(std::nullopt, 0, 2);
        // Signing in without an owner makes the following calls those of an administrator.
        signIn(std::nullopt);
        registry().aktuellerBenutzerProvider().update(fremd);
        QCOMPARE(service().rowForOpening()->einstellungenId, fremdeZeile);

        // 0 means that no musician is chosen. Opening and saving then pick different rows, as the
        // next two checks show.
        registry().aktuellerBenutzerProvider().update(0);
        QCOMPARE(service().rowForOpening()->einstellungenId, fremdeZeile);  // the first row
        QCOMPARE(service().rowForSaving()->einstellungenId, ohne);          // the first without musician
        QVERIFY(!service().save(werte(ThemeMode::Dark)));
        // The save changed the row without musician from light (0) to dark (1) and added none. Its
        // owner stays account 2.
        QCOMPARE(zeilen().size(), 2);
        QCOMPARE(zeilen().at(1).themeMode, qint64(1));
        QCOMPARE(zeilen().at(1).owner, OptId(2));
    }

    // The update check and the entry form take the current, else the default musician's row.
    void currentOrDefaultMusician()
    {
        signIn(3);
        const qint64 erster = addBenutzer(QStringLiteral("erster"));
        // The flagged musician is added second, so a fallback to the first musician would find the
        // wrong row.
        const qint64 standard = addBenutzer(QStringLiteral("standard"), 1);
        addZeile(erster, 0, 3);
        const qint64 standardZeile = addZeile(standard, 1, 3);

        registry().aktuellerBenutzerProvider().update(erster);
        QCOMPARE(service().rowForCurrentOrDefaultMusician()->benutzerId, OptId(erster));
        // Clearing the current musician is what brings the default one into play.
        registry().aktuellerBenutzerProvider().update(0);
        QCOMPARE(service().rowForCurrentOrDefaultMusician()->einstellungenId, standardZeile);
    }

    void writeFailureIsReported()
    {
        const qint64 musiker = addBenutzer(QStringLiteral("orgel"));
        registry().aktuellerBenutzerProvider().update(musiker);
        // The trigger makes SQLite abort each insert into the settings table, and its message
        // becomes the error text looked for below.
        m_db->exec(
            QStringLiteral("CREATE TRIGGER voll BEFORE INSERT ON einstellungen_table "
                           "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"));
        // Set to something other than the theme being saved, so that a change made by the failing
        // save would be noticed.
        registry().themeModeProvider().update(ThemeMode::Light);

        // Has to exist before the save in order to catch the error that is logged during it.
        DatabaseErrorCapture log;
        const std::optional<QString> failure = service().save(werte(ThemeMode::Dark));
        QVERIFY(failure);
        QCOMPARE(log.databaseErrorCount(), 1);
        QVERIFY(log.messages().first().contains(QStringLiteral("Datenträger voll")));
        QVERIFY2(failure->contains(QStringLiteral("Datenträger voll")), qPrintable(*failure));
        // A failed save leaves neither a row nor a changed theme behind.
        QVERIFY(zeilen().isEmpty());
        QCOMPARE(registry().themeModeProvider().value(), ThemeMode::Light);
    }

    void startupTheme_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<int>("expected");
        // The names in the first column select a branch in startupTheme(). "leer" matches none of
        // them and so leaves the tables empty.
        QTest::newRow("default musician without row ignores the row without musician")
            << "standard ohne zeile" << int(ThemeMode::System);
        QTest::newRow("flagged default musician's row") << "standard dunkel" << int(ThemeMode::Dark);
        QTest::newRow("first musician stands in for the default") << "erster dunkel" << int(ThemeMode::Dark);
        QTest::newRow("no musician: the row without musician") << "ohne musiker" << int(ThemeMode::Dark);
        QTest::newRow("no musician, every row has one: the first row") << "alle mit musiker" << int(ThemeMode::Dark);
        QTest::newRow("no rows at all") << "leer" << int(ThemeMode::System);
        QTest::newRow("index out of range") << "sieben" << int(ThemeMode::System);
        QTest::newRow("light") << "hell" << int(ThemeMode::Light);
    }

    void startupTheme()
    {
        QFETCH(QString, fall);
        QFETCH(int, expected);

        if (fall == QStringLiteral("standard ohne zeile")) {
            addBenutzer(QStringLiteral("a"));
            addBenutzer(QStringLiteral("standard"), 1);
            addZeile(std::nullopt, 1, std::nullopt);
        } else if (fall == QStringLiteral("standard dunkel")) {
            const qint64 a = addBenutzer(QStringLiteral("a"));
            const qint64 s = addBenutzer(QStringLiteral("standard"), 1);
            // The unflagged musician and the light row both come first, so dark can come only from
            // following the default flag.
            addZeile(a, 0, std::nullopt);
            addZeile(s, 1, std::nullopt);
        } else if (fall == QStringLiteral("erster dunkel")) {
            const qint64 a = addBenutzer(QStringLiteral("a"));
            const qint64 b = addBenutzer(QStringLiteral("b"));
            // The row of the second musician is added first. Taking the first row would give
            // light; taking the first musician's row gives dark.
            addZeile(b, 0, std::nullopt);
            addZeile(a, 1, std::nullopt);
        } else if (fall == QStringLiteral("ohne musiker")) {
            // No musician exists here, just a settings row that names one. The row without
            // musician wins although it was added later.
            addZeile(5, 0, std::nullopt);
            addZeile(std::nullopt, 1, std::nullopt);
        } else if (fall == QStringLiteral("alle mit musiker")) {
            // With no row free of a musician, the first row decides: 5 is dark and 6 is light, so
            // dark is expected.
            addZeile(5, 1, std::nullopt);
            addZeile(6, 0, std::nullopt);
        } else if (fall == QStringLiteral("sieben")) {
            addZeile(std::nullopt, 7, std::nullopt);
        } else if (fall == QStringLiteral("hell")) {
            addZeile(std::nullopt, 0, std::nullopt);
        }

        // A registry fresh as at start-up, nobody signed in.
        Registry start(m_platform->platform(), &m_db->db());
        // The theme is worked out from the two repositories alone. The call after it has to bring
        // the same result into the registry.
        QCOMPARE(int(EinstellungenService::startupTheme(start.benutzerRepositoryProvider(),
                                                        start.einstellungenRepositoryProvider())),
                 expected);
        EinstellungenService::applyStartupTheme(start);
        QCOMPARE(int(start.themeModeProvider().value()), expected);
    }

    // A database that cannot be opened starts with the system's theme, without a message.
    void startupThemeWithoutDatabase()
    {
        // SQLite can create a database file but not the folder above it, so opening fails at this
        // path.
        AppDatabase kaputt(QDir(m_platform->documentsPath()).filePath(QStringLiteral("fehlt/keine.db")));
        // The registry keeps to a database declared before it, so the database is still there when
        // the registry is destroyed.
        Registry start(m_platform->platform(), &kaputt);
        EinstellungenService::applyStartupTheme(start);
        QCOMPARE(start.themeModeProvider().value(), ThemeMode::System);
    }
};

// The class is defined in a .cpp file, so the code that moc generates for Q_OBJECT has to be
// included after it.
QTEST_MAIN(TestEinstellungenService)
#include "tst_einstellungen_service.moc"
