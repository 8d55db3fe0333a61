#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QAccessible>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "alle_dienste_seite.h"
#include "app/my_app.h"
#include "app/navigator.h"
#include "controllers/dienst_form_controller.h"
#include "core/auth_route_guard.h"
#include "database/daos/benutzer_dao.h"
#include "models/benutzer.h"
#include "models/dienst.h"
#include "models/entgelt.h"
#include "models/gemeinde.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "support/app_fixture.h"
#include "support/gui_helpers.h"
#include "support/registry_rows.h"
#include "vars_und_consts.h"
#include "widgets/benutzer_dropdown_widget.h"
#include "widgets/datum_uhrzeit_feld.h"
#include "widgets/dialog_driver.h"
#include "widgets/dienst_action_buttons_widget.h"
#include "widgets/dienst_form_fields_widget.h"
#include "widgets/drawer_entry.h"
#include "widgets/drawer_host.h"
#include "widgets/elided_combo_box.h"
#include "widgets/entgelt_dropdown_widget.h"
#include "widgets/gemeinde_dropdown_widget.h"
#include "widgets/left_drawer.h"
#include "widgets/right_drawer.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"

namespace {

// Both messages are compared character by character, so a change of wording or of the emoji in the
// form has to be made here as well.
const QString kSchluss = QStringLiteral("Irgendwann muss auch einmal Schluss sein😎");
const QString kBeginnFehlt = QStringLiteral("Dienstbeginn festlegen!");

}  // namespace

// Qt Test creates one object of this class and runs its private slots in order, calling init() and
// cleanup() around each data row. A slot whose name ends in _data supplies the rows for the slot
// of the same name without that ending.
class TestAlleDiensteSeite : public QObject
{
    Q_OBJECT

private:
    // Exists between init() and cleanup(). The accessors and helpers below dereference it without
    // a check, so _data slots must not use them.
    std::unique_ptr<AppFixture> m_f;
    // Names are recorded before the answer is chosen, so a test can tell "was not asked for" from
    // "was asked for and could not be built".
    QStringList m_asked;            // every route name the screen asked the navigator for
    QSet<QString> m_standInRoutes;  // routes answered with an empty stand-in screen
    QSet<QString> m_missingRoutes;  // routes that do not exist (yet)

    Registry &registry() { return m_f->registry; }
    Navigator &navigator() { return m_f->navigator(); }
    SnackBarHost &snackBar() { return m_f->app->snackBar(); }

    // Registers the first account of the empty store, which the last check expects to be an
    // administrator. A failed check leaves just this helper; the calling slot runs on, with the
    // failure already recorded.
    void signInAdmin()
    {
        // The result is an optional error text: empty means success. The call finishes later, so
        // await() holds the test until the outcome is there.
        const auto error = AppFixture::await(m_f->auth().registerAccount(
            QStringLiteral("kantorin@example.de"), QStringLiteral("Geheim123"), QStringLiteral("Kantorin")));
        // The message argument may be evaluated even when the check passes, and the optional is
        // empty then; value_or() keeps that case valid.
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QVERIFY(m_f->auth().state().isAdmin());
    }

    // A second, normal account (created by the administrator) that signs in instead.
    void signInNormalAccount()
    {
        // The second account is created from within the administrator's session, so this sign-in
        // has to come first.
        signInAdmin();
        // Unlike registration and login, this call returns its optional error directly and needs
        // no await().
        const auto created =
            m_f->auth().registerUser(QStringLiteral("organist@example.de"), QStringLiteral("Geheim123"),
                                     QStringLiteral("Organist"), AppUser::kRoleUser);
        QVERIFY(!created);
        // Ends the administrator's session before the new account logs in; from here on userId()
        // refers to the normal account.
        m_f->auth().logout();
        const auto error =
            AppFixture::await(m_f->auth().login(QStringLiteral("organist@example.de"), QStringLiteral("Geheim123")));
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QVERIFY(!m_f->auth().state().isAdmin());
    }

    // Needs a signed-in account: with nobody signed in there is no user to read the id from.
    qint64 userId() { return m_f->auth().state().user->userId.value(); }

    // The key contains the account's id, for instance setup_dismissed_1 for id 1, so this must
    // follow the sign-in. It must also precede openScreen(), because an account without data is
    // taken to the setup as soon as the screen has opened.
    void dismissSetup() { m_f->platform.preferences.setBool(QStringLiteral("setup_dismissed_%1").arg(userId()), true); }

    // The leading colons select the free helper from the test support. Without them the name would
    // find this member, which hides the free function and takes different arguments.
    qint64 addBenutzer(const QString &name, int isDefault = 0) { return ::addBenutzer(registry(), name, isDefault); }

    // Stores an employer through the repository and returns its row id. The kilometres are text,
    // which is why the tests can also enter values such as "ca. 7" in the form.
    qint64 addGemeinde(const QString &name, int isDefault, const QString &km, const QString &bemerkung)
    {
        Gemeinde g;
        g.name = name;
        g.gemeindedefault = isDefault;
        g.km = km;
        g.bemerkung = bemerkung;
        const qint64 id = registry().gemeindeRepositoryProvider().insert(g);
        // The QVERIFY macros return without a value and therefore don't compile in a function that
        // returns an id. qFatal() ends the whole run instead, so no test goes on with an id that
        // doesn't exist.
        if (id < 1)
            qFatal("employer not stored");
        return id;
    }

    // Fills in just the fields these tests look at. Group and kind are shown together, as "C
    // Predigtgottesdienst" in the collision dialog, and the factor is the same for each entry.
    qint64 addEntgelt(const QString &gruppe, const QString &art, int isDefault = 0)
    {
        Entgelt e;
        e.gruppe = gruppe;
        e.artDesDienstes = art;
        e.stundenFaktor = 2.0;
        e.entgeltDefault = isDefault;
        const qint64 id = registry().entgeltRepositoryProvider().insert(e);
        if (id < 1)
            qFatal("pay entry not stored");
        return id;
    }

    // Writes services straight through the repository, past the form and its checks. They point at
    // employer 1 and pay entry 1, so callers store one of each beforehand.
    void addDienste(qint64 benutzerId, int anzahl)
    {
        for (int i = 0; i < anzahl; ++i) {
            Dienst d;
            d.benutzerId = benutzerId;
            d.gemeindeId = 1;
            d.entgeltId = 1;
            // Starts lie two hours apart and each service lasts one hour: the first runs from 0 to
            // 3,600,000 ms after the base time, the second begins at 7,200,000. One musician's
            // services therefore don't overlap. The product is computed as int, which suffices up
            // to i = 298.
            d.datumVon = 1'700'000'000'000 + i * 7'200'000;
            d.datumBis = d.datumVon + 3'600'000;
            // Must equal datumBis minus datumVon in milliseconds, the same relation the save test
            // checks for rows written by the form.
            d.stundenGenau = 3'600'000;
            if (registry().diensteRepositoryProvider().insert(d) < 1)
                qFatal("service not stored");
        }
    }

    // Stores a musician's settings by SQL, leaving the remaining columns to the table's defaults.
    // A themeMode of 0 is read back as the light theme and 1 as the dark one.
    void addEinstellungen(qint64 benutzerId, qint64 themeMode)
    {
        SQLite::Statement q(m_f->database.sqlite(),
                            "INSERT INTO einstellungen_table (benutzer_id, themeMode) VALUES (?, ?)");
        // Parameters are numbered from 1. The casts pick one bind() overload: qint64 is long long,
        // while int64_t is plain long on some platforms, which would make the call ambiguous.
        q.bind(1, static_cast<int64_t>(benutzerId));
        q.bind(2, static_cast<int64_t>(themeMode));
        q.exec();
    }

    // Counts the whole table regardless of musician, so a test that stores a service in advance
    // has to include it in the expected number.
    qint64 diensteRows() { return m_f->database.scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")); }

    // A musician, an employer with kilometres and remark, and one pay entry.
    void addCompleteMasterData()
    {
        // The 1 marks each of the three rows as the default, so that the screen preselects them
        // and the form lacks nothing but its two dates.
        addBenutzer(QStringLiteral("Kantorin Weber"), 1);
        // The "12" is the value the kilometre field starts with and returns to after a reset; many
        // checks below depend on it.
        addGemeinde(QStringLiteral("St. Marien"), 1, QStringLiteral("12"), QStringLiteral("Orgel"));
        addEntgelt(QStringLiteral("B"), QStringLiteral("Hauptgottesdienst ohne Abendmahl"), 1);
    }

    // Null once the screen has replaced itself (by the setup wizard).
    QPointer<AlleDiensteSeite> openScreen()
    {
        // Goes through the navigator so that the factory and the route guard take part as in the
        // app. The QPointer becomes null when the screen is deleted; tests in which the screen
        // stays hold it as a plain pointer.
        const QPointer<AlleDiensteSeite> seite =
            qobject_cast<AlleDiensteSeite *>(navigator().pushNamed(QStringLiteral("/home")));
        if (!seite)
            qFatal("main screen not built");
        // The current musician is written on the next turn of the event loop.
        QCoreApplication::processEvents();
        // A second round handles what the first one has put in the queue, so that callers find the
        // screen settled.
        QCoreApplication::processEvents();
        return seite;
    }

    // Accepts the common base class, so it works for the musician, employer and pay dropdowns
    // alike.
    static QString comboText(DropdownField *dropdown) { return dropdown->comboBox()->currentText(); }

    // A short left click gives a field a value without a dialog, whereas holding the button opens
    // the picker. The two checks make sure the values reached the controller and not just the
    // widgets.
    void setBothDates(AlleDiensteSeite *seite)
    {
        QTest::mouseClick(seite->formFields()->beginnField(), Qt::LeftButton);
        QTest::mouseClick(seite->formFields()->endeField(), Qt::LeftButton);
        QVERIFY(seite->controller().dienstBeginn().has_value());
        QVERIFY(seite->controller().dienstEnde().has_value());
    }

private slots:
    void init()
    {
        // The test object outlives the single test, so names left over from the previous row would
        // otherwise change the answers given in this one.
        m_asked.clear();
        m_standInRoutes.clear();
        m_missingRoutes.clear();
        m_f = std::make_unique<AppFixture>();
        navigator().setFactory([this](const QString &name) -> QWidget * {
            m_asked << name;
            if (m_missingRoutes.contains(name))
                return nullptr;
            // An empty widget is enough for the navigator to count the route as opened, and a test
            // can leave it again with pop().
            if (m_standInRoutes.contains(name)) {
                auto *standIn = new QWidget;
                standIn->setObjectName(QStringLiteral("standIn"));
                return standIn;
            }
            return m_f->app->buildRoute(name);
        });
        // isVisible() is true only if all parents are shown too, so the visibility checks below
        // depend on the window being on screen.
        m_f->app->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f->app->window()));
    }

    // Runs after a failed test as well, so the next row never meets this one's database, window or
    // navigator.
    void cleanup() { m_f.reset(); }

    // --- first run -------------------------------------------------------------------------

    void newAccountWithoutDataIsTakenToSetup_data()
    {
        // Both rows expect the same result. They differ in whether the store is empty or merely
        // holds nothing that belongs to the signed-in account.
        QTest::addColumn<bool>("normalAccount");
        QTest::newRow("administrator, empty store") << false;
        // The administrator's rows belong to somebody else: the normal account still owns nothing.
        QTest::newRow("normal account, others own data") << true;
    }

    void newAccountWithoutDataIsTakenToSetup()
    {
        QFETCH(bool, normalAccount);
        if (normalAccount) {
            signInNormalAccount();
            // A row without owner, as an administrator stores it; then back to the account's scope.
            m_f->registry.benutzerDaoProvider().setOwnerId(std::nullopt);
            // With the owner unset in the line above, this musician is stored without belonging to
            // the normal account.
            addBenutzer(QStringLiteral("Fremder Musiker"));
            // Has to be back in place before the screen opens, because the decision for the setup
            // is to be made from what this account owns.
            m_f->registry.benutzerDaoProvider().setOwnerId(userId());
        } else {
            signInAdmin();
        }
        // Needed before openScreen(): the screen asks for the setup by itself while it is being
        // opened.
        m_standInRoutes << QStringLiteral("/setup");
        const QPointer<AlleDiensteSeite> seite = openScreen();
        // A list with the setup alone proves that "/home" was replaced and not covered, so there
        // is no way back to it. The change comes on a later turn of the event loop, hence the
        // polling.
        QTRY_COMPARE(navigator().routeNames(), QStringList{QStringLiteral("/setup")});
        QVERIFY(m_asked.contains(QStringLiteral("/setup")));
        // The replaced screen is deleted with a delay, so the pointer is polled as well.
        QTRY_VERIFY(seite.isNull());
    }

    // The opposite of the first-run case: the same empty store, but with the preference set, so
    // the screen stays and has to explain what is missing.
    void withSetupDismissedTheHintAndAddButtonsShow()
    {
        signInAdmin();
        dismissSetup();
        AlleDiensteSeite *seite = openScreen();
        // A redirect would arrive late. Without this pause the check that the setup was not
        // requested could pass too early.
        QTest::qWait(20);
        QVERIFY(!m_asked.contains(QStringLiteral("/setup")));
        QCOMPARE(navigator().currentScreen(), seite);

        QVERIFY(seite->setupHint()->isVisible());
        auto *hint = seite->findChild<QLabel *>(QStringLiteral("setupHintText"));
        QCOMPARE(hint->text(), AlleDiensteSeite::setupHintText());
        QVERIFY(buttonWithText(seite, QStringLiteral("Einrichtung starten"))->isVisible());
        // The form and its buttons stay hidden while master data is missing; the hint takes their
        // place.
        QVERIFY(!seite->formFields()->isVisible());
        QVERIFY(!seite->actionButtons()->isVisible());

        QVERIFY(seite->benutzerDropdown()->addButton()->isVisible());
        QCOMPARE(seite->benutzerDropdown()->addButton()->text(), QStringLiteral("Benutzer hinzufügen"));
        QVERIFY(seite->gemeindeDropdown()->addButton()->isVisible());
        QCOMPARE(seite->gemeindeDropdown()->addButton()->text(), QStringLiteral("Dienstgeber/Kirchengem. zufügen"));
        // The pay table offers a row with two ways, adding and importing, where the other two
        // dropdowns have a single button.
        QVERIFY(seite->entgeltDropdown()->addRow()->isVisible());

        // Messages at once, without pressing "Speichern".
        QCOMPARE(seite->benutzerDropdown()->error(), QStringLiteral("Kein Benutzer angelegt"));
        QCOMPARE(seite->gemeindeDropdown()->error(), QStringLiteral("Keine Kirchengemeinde angelegt"));
        QCOMPARE(seite->entgeltDropdown()->error(), QStringLiteral("Keine Vergütung definiert"));
        QCOMPARE(seite->benutzerDropdown()->counterText(), QStringLiteral("∑ 0 Benutzer"));
        QCOMPARE(seite->gemeindeDropdown()->counterText(), QStringLiteral("∑ 0 Dienstgeber"));
        QCOMPARE(seite->entgeltDropdown()->counterText(), QStringLiteral("∑ 0 Pauschalvergütung"));
    }

    void nobodySignedInIsNeverTakenToSetup_data()
    {
        // Having never signed in and having signed out again are separate ways to reach a state
        // without a user, and both must behave alike.
        QTest::addColumn<bool>("afterSignOut");
        QTest::newRow("start-up state") << false;
        QTest::newRow("signed out") << true;
    }

    void nobodySignedInIsNeverTakenToSetup()
    {
        QFETCH(bool, afterSignOut);
        if (afterSignOut) {
            signInAdmin();
            m_f->auth().logout();
        }
        // Makes sure the precondition holds, since with a user present the test would be about
        // something else.
        QVERIFY(!m_f->auth().state().user);
        // The route guard would send the user to the login; here only the screen's own decision counts.
        m_f->app->routeGuard().setEnabled(false);
        // Makes the setup reachable, so that a wrong redirect would succeed and show up in the
        // route names instead of ending unnoticed.
        m_standInRoutes << QStringLiteral("/setup");
        AlleDiensteSeite *seite = openScreen();
        // Gives a delayed redirect time to happen before its absence is checked.
        QTest::qWait(50);
        QVERIFY(!m_asked.contains(QStringLiteral("/setup")));
        QCOMPARE(navigator().routeNames(), QStringList{QStringLiteral("/home")});
        // The hint appears here without any dismissal being stored, as there is no account to
        // store it for.
        QVERIFY(seite->setupHint()->isVisible());
    }

    // --- the pay table ----------------------------------------------------------------------

    void withoutPayEntryTheImportRowShowsAndImportFillsTheForm()
    {
        // No dismissal is needed: a musician and an employer exist, so the account isn't new. The
        // missing pay table alone is enough to keep the form hidden and the hint visible.
        signInAdmin();
        addBenutzer(QStringLiteral("Kantorin Weber"), 1);
        addGemeinde(QStringLiteral("St. Marien"), 1, QStringLiteral("12"), QStringLiteral("Orgel"));
        AlleDiensteSeite *seite = openScreen();

        EntgeltDropdownWidget *entgelt = seite->entgeltDropdown();
        QVERIFY(seite->setupHint()->isVisible());
        QVERIFY(entgelt->addRow()->isVisible());
        QCOMPARE(entgelt->addButton()->text(), QStringLiteral("Zufügen"));
        QCOMPARE(entgelt->importButton()->text(), QStringLiteral("Import"));
        QVERIFY(entgelt->addRow()->findChild<QLabel *>()->text() == QStringLiteral("oder"));
        QVERIFY(entgelt->infoButton()->isVisible());
        // Each add button depends on its own list, so these two are gone while the pay row still
        // shows.
        QVERIFY(!seite->benutzerDropdown()->addButton()->isVisible());
        QVERIFY(!seite->gemeindeDropdown()->addButton()->isVisible());
        QVERIFY(!seite->formFields()->isVisible());
        QVERIFY(!seite->actionButtons()->isVisible());

        entgelt->importButton()->click();
        // The import may finish after the click has returned; once the form is visible, the
        // remaining state can be checked without polling.
        QTRY_VERIFY(seite->formFields()->isVisible());
        QVERIFY(seite->actionButtons()->isVisible());
        QVERIFY(!seite->setupHint()->isVisible());
        QVERIFY(!entgelt->addRow()->isVisible());
        // The table was empty, so the count is exactly what the import stores. The counter text
        // below has to report the same 29.
        QCOMPARE(entgelt->comboBox()->count(), 29);
        QCOMPARE(entgelt->counterText(), QStringLiteral("∑ 29 Pauschalvergütung"));
        // After the import one entry is selected without the user's doing. Its text consists of
        // the group, a separator and the kind of service.
        QCOMPARE(comboText(entgelt), QStringLiteral("B | Hauptgottesdienst ohne Abendmahl"));
        QCOMPARE(entgelt->error(), QString());
        // The kilometres come from the employer; the remark was emptied by the reset.
        QCOMPARE(seite->formFields()->kmEdit()->text(), QStringLiteral("12"));
        QCOMPARE(seite->formFields()->bemerkungEdit()->toPlainText(), QString());
    }

    void infoBubbleExplainsBothWaysAndClosesWithEscape()
    {
        signInAdmin();
        dismissSetup();
        AlleDiensteSeite *seite = openScreen();
        // Dismissing the setup keeps the empty screen open, and the info button is part of the row
        // shown when no pay entry exists.
        QToolButton *info = seite->entgeltDropdown()->infoButton();
        QVERIFY(!info->accessibleName().isEmpty());
        info->click();
        QWidget *bubble = nullptr;
        // The assignment sits inside the polled expression, so the pointer found by the successful
        // attempt is kept for the checks below.
        QTRY_VERIFY((bubble = QApplication::activePopupWidget()) != nullptr);
        const QString text = bubble->findChild<QLabel *>()->text();
        QVERIFY(text.contains(QStringLiteral("Pauschalvergütungen")));
        QVERIFY(text.contains(QStringLiteral("font-size:20px")));
        QVERIFY(text.contains(QStringLiteral("<pre")));
        QVERIFY(text.contains(QStringLiteral("bzw besteht!😎")));
        // To the left of the icon.
        QVERIFY(bubble->geometry().right() <= info->mapToGlobal(QPoint(0, 0)).x());
        // The key goes to the bubble itself, because a popup and not the main window receives the
        // keyboard while it is open.
        QTest::keyClick(bubble, Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }

    // --- adding master data -----------------------------------------------------------------

    void addButtonsOpenTheEmptyFormAndReloadOnReturn_data()
    {
        // Each row names the dropdown whose button is pressed and the route expected from it; the
        // test derives everything else from the first column.
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("route");
        QTest::newRow("musician") << "benutzer"
                                  << "/add_benutzer";
        QTest::newRow("employer") << "gemeinde"
                                  << "/add_gemeinde";
        QTest::newRow("pay entry") << "entgelt"
                                   << "/add_entgelttabelle";
    }

    void addButtonsOpenTheEmptyFormAndReloadOnReturn()
    {
        QFETCH(QString, which);
        QFETCH(QString, route);
        signInAdmin();
        dismissSetup();
        // All three edit ids start at 5, so the test can see which one the button resets and that
        // the other two are left alone.
        registry().editBenutzerItemProvider().update(5);
        registry().editGemeindeItemProvider().update(5);
        registry().editEntgelttabelleItemProvider().update(5);
        AlleDiensteSeite *seite = openScreen();
        // Set after the main screen has been opened, which is early enough since the route is
        // requested by the click.
        m_standInRoutes << route;

        QPushButton *button = which == QStringLiteral("benutzer")   ? seite->benutzerDropdown()->addButton()
                              : which == QStringLiteral("gemeinde") ? seite->gemeindeDropdown()->addButton()
                                                                    : seite->entgeltDropdown()->addButton();
        button->click();
        QCOMPARE(navigator().currentRouteName(), route);
        // The value -1 stands for a new entry. For the musician row the expected ids are -1, 5 and
        // 5, for the employer 5, -1 and 5. A stale 5 would make the form edit an existing row
        // instead of opening empty.
        const qint64 expectedBenutzer = which == QStringLiteral("benutzer") ? -1 : 5;
        const qint64 expectedGemeinde = which == QStringLiteral("gemeinde") ? -1 : 5;
        const qint64 expectedEntgelt = which == QStringLiteral("entgelt") ? -1 : 5;
        QCOMPARE(registry().editBenutzerItemProvider().value(), expectedBenutzer);
        QCOMPARE(registry().editGemeindeItemProvider().value(), expectedGemeinde);
        QCOMPARE(registry().editEntgelttabelleItemProvider().value(), expectedEntgelt);

        // What the form stored shows once the user comes back.
        if (which == QStringLiteral("benutzer"))
            addBenutzer(QStringLiteral("Neuer Organist"));
        else if (which == QStringLiteral("gemeinde"))
            addGemeinde(QStringLiteral("St. Petri"), 0, QStringLiteral("3"), QString());
        else
            addEntgelt(QStringLiteral("C"), QStringLiteral("Predigtgottesdienst"));
        QVERIFY(navigator().pop());
        QCOMPARE(navigator().currentScreen(), seite);
        // The casts give the branches of the conditional one common type; the three dropdowns are
        // different classes.
        DropdownField *dropdown =
            which == QStringLiteral("benutzer")   ? static_cast<DropdownField *>(seite->benutzerDropdown())
            : which == QStringLiteral("gemeinde") ? static_cast<DropdownField *>(seite->gemeindeDropdown())
                                                  : static_cast<DropdownField *>(seite->entgeltDropdown());
        // The table was empty before, so the single item can only come from a reload after the
        // return. The message about missing data must vanish with it.
        QCOMPARE(dropdown->comboBox()->count(), 1);
        QCOMPARE(dropdown->error(), QString());
    }

    void aRouteThatDoesNotExistYetShowsAMessageInstead()
    {
        signInAdmin();
        dismissSetup();
        AlleDiensteSeite *seite = openScreen();
        // Added after the screen is open. The earlier dismissal has kept the screen from asking
        // for "/setup" on its own, so the request checked below comes from the button.
        m_missingRoutes << QStringLiteral("/add_benutzer") << QStringLiteral("/setup");
        seite->benutzerDropdown()->addButton()->click();
        QCOMPARE(navigator().currentScreen(), seite);
        QCOMPARE(snackBar().history().last(), AlleDiensteSeite::kNichtVerfuegbar);

        // This button replaces the screen when it works. If the target can't be built, the current
        // screen must survive, otherwise the user would be left with nothing.
        buttonWithText(seite, QStringLiteral("Einrichtung starten"))->click();
        QVERIFY(m_asked.contains(QStringLiteral("/setup")));
        QCOMPARE(navigator().currentScreen(), seite);
        // One message for each refused route, two in total; the second isn't dropped for having
        // the same text.
        QCOMPARE(snackBar().history().size(), 2);
    }

    void setupButtonReplacesTheScreen()
    {
        signInAdmin();
        dismissSetup();
        // Held as a QPointer because the click below leads to the deletion of the screen.
        const QPointer<AlleDiensteSeite> seite = openScreen();
        m_standInRoutes << QStringLiteral("/setup");
        buttonWithText(seite, QStringLiteral("Einrichtung starten"))->click();
        // The route changes within the click, so it is compared at once; the deletion follows
        // later and is polled.
        QCOMPARE(navigator().routeNames(), QStringList{QStringLiteral("/setup")});
        QTRY_VERIFY(seite.isNull());
    }

    // --- entering and saving ----------------------------------------------------------------

    void savingAnIncompleteFormShowsTheMessagesAndStoresNothing_data()
    {
        // The messages are listed per field, so each row also proves that the field with a value
        // stays free of one. In "only the start" the start message is empty and the end carries
        // its text.
        QTest::addColumn<bool>("setStart");
        QTest::addColumn<bool>("setEnd");
        QTest::addColumn<QString>("startMessage");
        QTest::addColumn<QString>("endMessage");
        QTest::newRow("only the start") << true << false << QString() << kSchluss;
        QTest::newRow("only the end") << false << true << kBeginnFehlt << QString();
        QTest::newRow("neither") << false << false << kBeginnFehlt << kSchluss;
    }

    void savingAnIncompleteFormShowsTheMessagesAndStoresNothing()
    {
        QFETCH(bool, setStart);
        QFETCH(bool, setEnd);
        QFETCH(QString, startMessage);
        QFETCH(QString, endMessage);
        signInAdmin();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        // The widget is updated in place, so this pointer stays usable for the checks before and
        // after the save.
        DienstFormFieldsWidget *fields = seite->formFields();
        QVERIFY(fields->isVisible());
        // No date message before "Speichern".
        QCOMPARE(fields->beginnError(), QString());
        QCOMPARE(fields->endeError(), QString());

        if (setStart)
            QTest::mouseClick(fields->beginnField(), Qt::LeftButton);
        if (setEnd)
            QTest::mouseClick(fields->endeField(), Qt::LeftButton);
        // Runs the validation of both fields. Both must report in the same attempt, as the row
        // "neither" expects two messages after one click.
        seite->actionButtons()->saveButton()->click();

        QCOMPARE(fields->beginnError(), startMessage);
        QCOMPARE(fields->endeError(), endMessage);
        // The messages alone would not show that the save was refused; the empty table does.
        QCOMPARE(diensteRows(), 0);
        QVERIFY(!snackBar().history().contains(AlleDiensteSeite::kGespeichert));
        // Setting the missing value takes its message away.
        if (!setEnd) {
            QTest::mouseClick(fields->endeField(), Qt::LeftButton);
            QCOMPARE(fields->endeError(), QString());
        }
    }

    void aSuccessfulSaveStoresResetsAndCounts()
    {
        signInAdmin();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        DienstFormFieldsWidget *fields = seite->formFields();
        // Zero takes the plural; after the save below the same button must switch to the singular.
        QCOMPARE(seite->actionButtons()->listButton()->text(), QStringLiteral("0 Diensteinsätze verwalten."));
        QCOMPARE(fields->kmEdit()->text(), QStringLiteral("12"));

        setBothDates(seite);
        QVERIFY(
            fields->beginnField()->text().contains(QLocale(QLocale::German).monthName(QDate::currentDate().month())));
        // Typing appends to the "12" taken from the employer, so the field is emptied first.
        fields->kmEdit()->clear();
        // Text that is no number is accepted on purpose here: the field must pass it on unchanged.
        QTest::keyClicks(fields->kmEdit(), QStringLiteral("ca. 7"));
        fields->bemerkungEdit()->setFocus();
        typeText(fields->bemerkungEdit(), QStringLiteral("Trauung in Gräfenhain"));
        seite->actionButtons()->saveButton()->click();

        QCOMPARE(diensteRows(), 1);
        // The comparison is made in SQL and yields 1 when the stored duration equals end minus
        // start. The times come from clicks and aren't known beforehand, so the relation is
        // checked instead of the values.
        SQLite::Statement q(m_f->database.sqlite(),
                            "SELECT km, bemerkung, datum_bis - datum_von = stundenGenau FROM dienste_table");
        // The statement has to be stepped before its columns can be read; false would mean there
        // is no row.
        QVERIFY(q.executeStep());
        QCOMPARE(QString::fromStdString(q.getColumn(0).getString()), QStringLiteral("ca. 7"));
        QCOMPARE(QString::fromStdString(q.getColumn(1).getString()), QStringLiteral("Trauung in Gräfenhain"));
        QCOMPARE(q.getColumn(2).getInt(), 1);

        QCOMPARE(fields->beginnField()->text(), QString());
        QCOMPARE(fields->endeField()->text(), QString());
        QCOMPARE(fields->beginnError(), QString());
        QCOMPARE(fields->endeError(), QString());
        // The reset after a save restores the employer's kilometres but leaves the remark empty,
        // even though this employer has "Orgel" as its remark.
        QCOMPARE(fields->kmEdit()->text(), QStringLiteral("12"));
        QCOMPARE(fields->bemerkungEdit()->toPlainText(), QString());
        // The count is read anew after the save, without leaving the screen.
        QCOMPARE(seite->actionButtons()->listButton()->text(), QStringLiteral("1 Diensteinsatz verwalten."));
        QCOMPARE(snackBar().history().last(), AlleDiensteSeite::kGespeichert);
    }

    void kilometresAreSavedHoweverTheyReachTheField_data()
    {
        // The three ways set off different signals in Qt: typing emits textEdited, whereas
        // setText() emits textChanged but not textEdited. Code that listens to typing alone would
        // save the old "12" for input that arrives otherwise.
        QTest::addColumn<QString>("how");
        QTest::newRow("typed") << "typed";
        QTest::newRow("set by an input method") << "setText";
        QTest::newRow("set by a screen reader") << "accessible";
    }

    void kilometresAreSavedHoweverTheyReachTheField()
    {
        QFETCH(QString, how);
        signInAdmin();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        QLineEdit *km = seite->formFields()->kmEdit();
        QCOMPARE(km->text(), QStringLiteral("12"));
        setBothDates(seite);
        // Differs from the employer's "12", so a value that never reached the controller can't be
        // mistaken for success.
        const QString text = QStringLiteral("ca. 9");
        if (how == QStringLiteral("typed")) {
            km->clear();
            QTest::keyClicks(km, text);
        } else if (how == QStringLiteral("setText")) {
            km->setText(text);
        } else {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(km);
            // Both pointers can be null, and the second is needed for the replacement below, so
            // they are checked before use.
            QVERIFY(accessible && accessible->editableTextInterface());
            // Replaces the whole content: with "12" in the field the range runs from 0 to 2.
            accessible->editableTextInterface()->replaceText(0, int(km->text().size()), text);
        }
        QCOMPARE(km->text(), text);
        seite->actionButtons()->saveButton()->click();
        QCOMPARE(diensteRows(), 1);
        // execAndGet() returns the first column of the first row; the count checked above makes
        // that the row just saved.
        QCOMPARE(m_f->database.sqlite().execAndGet("SELECT km FROM dienste_table").getString(), text.toStdString());
    }

    void aFailedSaveIsReportedAndKeepsTheForm()
    {
        signInAdmin();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        DienstFormFieldsWidget *fields = seite->formFields();
        // The store refuses every new service, as a full disk or a locked file would.
        m_f->database.exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON dienste_table "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // The trigger created above affects inserts alone, so the form works normally up to the
        // save and the rows can still be counted afterwards.
        setBothDates(seite);
        // Remembered because the value depends on the moment of the click; after the failure the
        // field must show the same text.
        const QString beginn = fields->beginnField()->text();
        seite->actionButtons()->saveButton()->click();

        QCOMPARE(diensteRows(), 0);
        // The failure is reported in plain words, without the "disk full" raised by the trigger.
        QCOMPARE(snackBar().history().last(), QStringLiteral("Der Diensteinsatz konnte nicht gespeichert werden."));
        QVERIFY(!snackBar().history().contains(AlleDiensteSeite::kGespeichert));
        QCOMPARE(fields->beginnField()->text(), beginn);
        QCOMPARE(seite->actionButtons()->listButton()->text(), QStringLiteral("0 Diensteinsätze verwalten."));
    }

    // A service at a time the musician is booked already is saved only after asking.
    void aCollisionAsksBeforeSaving_data()
    {
        // expectedRows includes the service booked in advance: 1 means nothing was added, 2 that
        // the new one was saved. An empty answer makes the driver close the dialog with Escape,
        // which must count as cancelling.
        QTest::addColumn<bool>("sameEmployer");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<QString>("expectedStart");
        QTest::addColumn<int>("expectedRows");
        QTest::newRow("overlap, cancelled")
            << false << QStringLiteral("Abbrechen") << QStringLiteral("Dienste überschneiden sich")
            << QStringLiteral("Überschneidung mit: ") << 1;
        QTest::newRow("overlap, Escape") << false << QString() << QStringLiteral("Dienste überschneiden sich")
                                         << QStringLiteral("Überschneidung mit: ") << 1;
        QTest::newRow("overlap, saved anyway")
            << false << QStringLiteral("Trotzdem speichern") << QStringLiteral("Dienste überschneiden sich")
            << QStringLiteral("Überschneidung mit: ") << 2;
        QTest::newRow("double, cancelled")
            << true << QStringLiteral("Abbrechen") << QStringLiteral("Dienst bereits erfasst")
            << QStringLiteral("Dieser Dienst ist bereits erfasst.") << 1;
        QTest::newRow("double, saved anyway")
            << true << QStringLiteral("Trotzdem speichern") << QStringLiteral("Dienst bereits erfasst")
            << QStringLiteral("Dieser Dienst ist bereits erfasst.") << 2;
    }

    void aCollisionAsksBeforeSaving()
    {
        QFETCH(bool, sameEmployer);
        QFETCH(QString, answer);
        QFETCH(QString, expectedTitle);
        QFETCH(QString, expectedStart);
        QFETCH(int, expectedRows);
        signInAdmin();
        const qint64 weber = addBenutzer(QStringLiteral("Kantorin Weber"), 1);
        // The parentheses in the name must turn up unchanged in the dialog text.
        const qint64 marien = addGemeinde(QStringLiteral("St. Marien (Nord)"), 1, QStringLiteral("12"), QString());
        const qint64 zell = addGemeinde(QStringLiteral("Zell"), 0, QStringLiteral("3"), QString());
        const qint64 predigt = addEntgelt(QStringLiteral("C"), QStringLiteral("Predigtgottesdienst"), 1);
        AlleDiensteSeite *seite = openScreen();
        // A fixed start makes the overlap predictable; a click on the field would not allow that.
        const QDateTime beginn(QDate(2026, 12, 12), QTime(13, 0));
        Dienst booked;
        booked.benutzerId = weber;
        // A service at the same start with the same employer counts as already recorded; a
        // different employer makes it an overlap.
        booked.gemeindeId = sameEmployer ? marien : zell;
        booked.entgeltId = predigt;
        // The new service runs from 13:00 to 14:30. The "double" case books 13:00 to 14:00, so
        // equal starts count as a repeat although the ends differ. The "overlap" case books 12:30
        // to 14:00 with the other employer.
        booked.datumVon = beginn.addSecs(sameEmployer ? 0 : -1800).toMSecsSinceEpoch();
        booked.datumBis = beginn.addSecs(3600).toMSecsSinceEpoch();
        booked.stundenGenau = booked.datumBis - booked.datumVon;
        QVERIFY(registry().diensteRepositoryProvider().insert(booked) > 0);

        // Set on the controller, since the fields have no direct way to enter an exact time
        // without the pickers.
        seite->controller().setDienstBeginn(beginn);
        seite->controller().setDienstEnde(beginn.addSecs(5400));
        QTest::qWait(0);
        // Must exist before the click: saving waits for the answer to its question, so the driver
        // has to be ready to give it from inside that wait.
        DialogDriver driver(answer);
        seite->actionButtons()->saveButton()->click();

        // Comparing the whole list also proves that exactly one dialog appeared.
        QCOMPARE(driver.titles, QStringList{expectedTitle});
        QVERIFY2(driver.texts.first().contains(expectedStart), qPrintable(driver.texts.first()));
        // The text names the service already booked, with employer, group and kind, so the user
        // can tell what the new one collides with.
        QVERIFY(driver.texts.first().contains(sameEmployer ? QStringLiteral("St. Marien (Nord), C Predigtgottesdienst")
                                                           : QStringLiteral("Zell, C Predigtgottesdienst")));
        QCOMPARE(diensteRows(), expectedRows);
        // One row means the user declined, so the entered start must survive and no success may be
        // reported.
        if (expectedRows == 1) {
            // The form keeps what was entered, for another try.
            QCOMPARE(seite->controller().dienstBeginn(), std::optional<QDateTime>(beginn));
            QVERIFY(!snackBar().history().contains(AlleDiensteSeite::kGespeichert));
        } else {
            QCOMPARE(snackBar().history().last(), AlleDiensteSeite::kGespeichert);
        }
    }

    void enterNeverStoresAService_data()
    {
        // Covers a single-line field, a multi-line field and a date field, which treat the key
        // differently by themselves: in the remark, Return merely starts a new line.
        QTest::addColumn<QString>("field");
        QTest::newRow("kilometres") << "km";
        QTest::newRow("remark") << "bemerkung";
        QTest::newRow("start") << "beginn";
    }

    void enterNeverStoresAService()
    {
        QFETCH(QString, field);
        signInAdmin();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        DienstFormFieldsWidget *fields = seite->formFields();
        // With both dates set the form is complete, so an unintended save would succeed and show
        // up as a row.
        setBothDates(seite);
        QWidget *target = field == QStringLiteral("km")          ? static_cast<QWidget *>(fields->kmEdit())
                          : field == QStringLiteral("bemerkung") ? static_cast<QWidget *>(fields->bemerkungEdit())
                                                                 : static_cast<QWidget *>(fields->beginnField());
        // Gives the field the keyboard as if the user had moved there, before the keys are sent.
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        // Return and the Enter key of the number pad are separate keys in Qt, so both are tried.
        QTest::keyClick(target, Qt::Key_Enter);
        QTest::qWait(20);
        QCOMPARE(diensteRows(), 0);
        QVERIFY(!snackBar().history().contains(AlleDiensteSeite::kGespeichert));
        // The keys must not clear the form either.
        QVERIFY(seite->controller().dienstBeginn().has_value());
        QVERIFY(seite->controller().dienstEnde().has_value());
    }

    void resetEmptiesTheDatesAndRestoresTheEmployersKilometres()
    {
        signInAdmin();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        DienstFormFieldsWidget *fields = seite->formFields();
        setBothDates(seite);
        // The field isn't emptied first, so the 5 follows the employer's "12" and gives "125". The
        // controller has to hold that text before the reset, or the check for "12" would prove
        // nothing.
        QTest::keyClicks(fields->kmEdit(), QStringLiteral("5"));
        QCOMPARE(seite->controller().kmText().text(), QStringLiteral("125"));
        seite->actionButtons()->resetButton()->click();
        // Controller and field are checked separately, because a cleared display could hide a
        // value that is still stored.
        QVERIFY(!seite->controller().dienstBeginn());
        QCOMPARE(fields->beginnField()->text(), QString());
        QCOMPARE(fields->kmEdit()->text(), QStringLiteral("12"));
    }

    void countButtonUsesSingularOnlyForOne_data()
    {
        // Zero, one and two are the smallest set that shows the singular belongs to one alone.
        QTest::addColumn<int>("services");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "0 Diensteinsätze verwalten.";
        QTest::newRow("one") << 1 << "1 Diensteinsatz verwalten.";
        QTest::newRow("two") << 2 << "2 Diensteinsätze verwalten.";
    }

    void countButtonUsesSingularOnlyForOne()
    {
        QFETCH(int, services);
        QFETCH(QString, text);
        signInAdmin();
        addCompleteMasterData();
        // Musician 1 is the one stored by the line above, as the first row of a new table. The
        // services are written before the screen opens, so the first display must already count
        // them.
        addDienste(1, services);
        AlleDiensteSeite *seite = openScreen();
        QCOMPARE(seite->actionButtons()->listButton()->text(), text);
    }

    void countButtonOpensTheListAndRecountsOnReturn()
    {
        signInAdmin();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        m_standInRoutes << QStringLiteral("/alle_dienste_list");
        seite->actionButtons()->listButton()->click();
        QCOMPARE(navigator().currentRouteName(), QStringLiteral("/alle_dienste_list"));
        addDienste(1, 2);  // as if the list had been changed
        navigator().pop();
        // The button showed 0 when the list was opened, so the 2 can only come from a new count on
        // the return.
        QCOMPARE(seite->actionButtons()->listButton()->text(), QStringLiteral("2 Diensteinsätze verwalten."));
    }

    void remarkKeepsTwoLinesAtEveryWindowSize_data()
    {
        QTest::addColumn<QSize>("size");
        // The theme is passed as int and turned back into a ThemeMode in the test.
        QTest::addColumn<int>("theme");
        QTest::newRow("1280x800 light") << QSize(1280, 800) << int(ThemeMode::Light);
        QTest::newRow("1024x700 light") << QSize(1024, 700) << int(ThemeMode::Light);
        QTest::newRow("1024x700 dark") << QSize(1024, 700) << int(ThemeMode::Dark);
        QTest::newRow("smallest window") << QSize(640, 480) << int(ThemeMode::Light);
    }

    void remarkKeepsTwoLinesAtEveryWindowSize()
    {
        QFETCH(QSize, size);
        QFETCH(int, theme);
        signInAdmin();
        dismissSetup();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        m_f->app->window()->resize(size);
        // The window system may apply the new size later; measuring before that would use the old
        // layout.
        QTRY_COMPARE(m_f->app->window()->size(), size);
        // A change of theme while the screen is shown polishes every field anew.
        registry().themeModeProvider().update(ThemeMode(theme));
        QPlainTextEdit *remark = seite->formFields()->bemerkungEdit();
        remark->setPlainText(QStringLiteral("Erste Zeile\nZweite Zeile"));
        QTRY_VERIFY(remark->isVisible());
        // The change of theme runs as an animation, so the field is measured after its end plus a
        // margin of 50 ms.
        QTest::qWait(MyApp::kThemeAnimationMs + 50);
        // Both lines in sight, without a scroll bar; the form scrolls instead.
        const int twoLines = 2 * remark->fontMetrics().lineSpacing();
        // The viewport is the area left for text once frame and scroll bars are taken off, so its
        // height decides whether two lines fit. The message gives both numbers for the size that
        // failed.
        QVERIFY2(remark->viewport()->height() >= twoLines,
                 qPrintable(QStringLiteral("%1 < %2").arg(remark->viewport()->height()).arg(twoLines)));
        QVERIFY(!remark->verticalScrollBar()->isVisible());
        // At these heights the form no longer fits, so the surrounding area must have something to
        // scroll; otherwise the room would have been taken from the fields. Nothing is claimed for
        // the 800 pixel case.
        if (size.height() <= 700) {
            auto *form = seite->findChild<QScrollArea *>(QStringLiteral("screenScroll"));
            QVERIFY(form);
            QVERIFY(form->verticalScrollBar()->maximum() > 0);
        }
    }

    void tabMovesThroughTheFormFromTopToBottom()
    {
        signInAdmin();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        // Keyboard focus counts only in the active window, so the window is activated and the
        // change awaited before any key is sent.
        QApplication::setActiveWindow(m_f->app->window());
        QVERIFY(QTest::qWaitForWindowActive(m_f->app->window()));
        auto *menu = seite->findChild<QToolButton *>(QStringLiteral("menuButton"));
        // Sets a known starting point; the first Tab must then lead to the first widget of the
        // list.
        menu->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), menu);

        // The order of this list is the requirement: the header buttons, the dropdowns, the form
        // fields and then the action buttons. A new control in the form needs its place here.
        const QList<QWidget *> expected{
            seite->findChild<QToolButton *>(QStringLiteral("helpButton")),
            seite->findChild<QToolButton *>(QStringLiteral("moreButton")),
            seite->benutzerDropdown()->comboBox(),
            seite->gemeindeDropdown()->comboBox(),
            seite->entgeltDropdown()->comboBox(),
            seite->formFields()->beginnField(),
            seite->formFields()->endeField(),
            seite->formFields()->kmEdit(),
            seite->formFields()->bemerkungEdit(),
            seite->actionButtons()->resetButton(),
            seite->actionButtons()->saveButton(),
            seite->actionButtons()->listButton(),
        };
        for (QWidget *next : expected) {
            // The key goes to whatever has the focus now, and each step is compared at once, so a
            // wrong jump fails where it happens and not at the end.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Every field is announced with its visible label.
        QCOMPARE(seite->formFields()->beginnField()->accessibleName(), QStringLiteral("Dienstbeginn"));
        QCOMPARE(seite->formFields()->kmEdit()->accessibleName(), QStringLiteral("Entfernungskilometer"));
        QCOMPARE(seite->formFields()->bemerkungEdit()->accessibleName(), QStringLiteral("Bemerkungen"));
        QCOMPARE(seite->entgeltDropdown()->comboBox()->accessibleName(), QStringLiteral("Vergütungstabelle"));
    }

    // --- dropdowns ---------------------------------------------------------------------------

    void choosingAnotherMusicianChangesCountAndTheme()
    {
        signInAdmin();
        // Anna is the default and therefore shown first. The two musicians differ in theme and
        // number of services, so each value below identifies the one it belongs to.
        const qint64 anna = addBenutzer(QStringLiteral("Anna"), 1);
        const qint64 bernd = addBenutzer(QStringLiteral("Bernd"));
        addGemeinde(QStringLiteral("St. Marien"), 1, QStringLiteral("12"), QString());
        addEntgelt(QStringLiteral("A"), QStringLiteral("Hauptgottesdienst mit Abendmahl"), 1);
        addEinstellungen(anna, 0);
        addEinstellungen(bernd, 1);
        addDienste(anna, 1);
        addDienste(bernd, 2);

        AlleDiensteSeite *seite = openScreen();
        ElidedComboBox *combo = seite->benutzerDropdown()->comboBox();
        QCOMPARE(combo->currentText(), QStringLiteral("Anna"));
        QCOMPARE(seite->benutzerDropdown()->counterText(), QStringLiteral("∑ 2 Benutzer"));
        QCOMPARE(seite->actionButtons()->listButton()->text(), QStringLiteral("1 Diensteinsatz verwalten."));
        QCOMPARE(registry().themeModeProvider().value(), ThemeMode::Light);

        // The key below is handled by the widget with the focus. With the two names listed as Anna
        // and Bernd, one step down reaches Bernd.
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);  // a keyboard choice, as a user makes it
        QCOMPARE(combo->currentText(), QStringLiteral("Bernd"));
        // The choice has to reach the shared provider as well, since other parts of the app read
        // the current musician from there.
        QCOMPARE(registry().aktuellerBenutzerProvider().value(), std::optional<qint64>(bernd));
        QCOMPARE(seite->actionButtons()->listButton()->text(), QStringLiteral("2 Diensteinsätze verwalten."));
        QCOMPARE(registry().themeModeProvider().value(), ThemeMode::Dark);
        // The provider holds the wanted theme, this one the theme actually in use; both must
        // follow the choice.
        QCOMPARE(m_f->app->appliedTheme(), ThemeMode::Dark);

        // The purple of group A is lightened until it reads on the dark surface.
        QTRY_VERIFY(ThemeColors::current().dark);
        // The lambda is called on the spot and evaluated anew at each attempt, because the list
        // gets its new colours after the change of theme. Item 0 is the single pay entry, of group
        // A.
        QTRY_VERIFY([&] {
            const QVariant fg = seite->entgeltDropdown()->comboBox()->itemData(0, Qt::ForegroundRole);
            const QColor c = fg.value<QBrush>().color();
            // Both conditions are needed: the colour must differ from the original purple, and its
            // contrast to the surface must be at least 4.5.
            return c != QColor::fromRgba(0xFF9C27B0) &&
                   EntgeltDropdownWidget::contrast(c, ThemeColors::current().surface) >= 4.5;
        }());
    }

    void payGroupColoursStayReadableInTheDarkTheme()
    {
        // Both palettes are taken directly, so this test needs neither a sign-in nor the screen.
        const ThemeColors dark = ThemeColors::darkTheme();
        const ThemeColors light = ThemeColors::light();
        for (const QString &gruppe : {"A", "B", "C", "D", "I", "M", "U", "V"}) {
            const QColor inDark = EntgeltDropdownWidget::groupColor(gruppe, dark);
            QVERIFY2(EntgeltDropdownWidget::contrast(inDark, dark.surface) >= 4.5, qPrintable(gruppe));
            // On the white surface too, in the group's own hue.
            const QColor inLight = EntgeltDropdownWidget::groupColor(gruppe, light);
            QVERIFY2(EntgeltDropdownWidget::contrast(inLight, light.surface) >= 4.5, qPrintable(gruppe));
            // Hues are degrees on the colour circle, so a tolerance of 3 allows for rounding when
            // a colour is made darker but not for a change to another colour. The style is
            // dereferenced, so each listed group must have one.
            QVERIFY2(qAbs(inLight.hsvHue() - setEntgeltgruppeStyle(gruppe)->hsvHue()) <= 3, qPrintable(gruppe));
        }
        // Groups are matched by exact case: a small "a" is unknown and gives an invalid colour
        // instead of that of "A".
        QVERIFY(!EntgeltDropdownWidget::groupColor(QStringLiteral("a"), dark).isValid());
    }

    void choosingAnotherEmployerKeepsKilometresAndReturnFromManagementRestoresTheDefault()
    {
        signInAdmin();
        addBenutzer(QStringLiteral("Kantorin Weber"), 1);
        addGemeinde(QStringLiteral("St. Marien"), 1, QStringLiteral("12"), QStringLiteral("Orgel"));
        // Its 30 kilometres differ from the default employer's 12, so the field shows which
        // employer it was filled from.
        const qint64 petri = addGemeinde(QStringLiteral("St. Petri"), 0, QStringLiteral("30"), QStringLiteral("Chor"));
        addEntgelt(QStringLiteral("B"), QStringLiteral("Hauptgottesdienst ohne Abendmahl"), 1);
        AlleDiensteSeite *seite = openScreen();
        ElidedComboBox *combo = seite->gemeindeDropdown()->comboBox();
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(seite->controller().selectedGemeindeId(), std::optional<qint64>(petri));
        // Choosing another employer doesn't touch the kilometres already in the form, even though
        // that employer has its own value.
        QCOMPARE(seite->formFields()->kmEdit()->text(), QStringLiteral("12"));

        m_standInRoutes << QStringLiteral("/goto_gemeinde");
        // Calls the handler directly, without opening the drawer; entry 1 is the management of
        // employers.
        seite->onLeftDrawerChosen(1);
        QCOMPARE(navigator().currentRouteName(), QStringLiteral("/goto_gemeinde"));
        navigator().pop();
        // Coming back loads the master data again and returns to the default employer, so the
        // choice made before is dropped.
        QCOMPARE(combo->currentText(), QStringLiteral("St. Marien"));
        QCOMPARE(seite->formFields()->kmEdit()->text(), QStringLiteral("12"));
        // This way back fills in the employer's remark too, in contrast to the reset after an
        // import or a save, which leaves it empty.
        QCOMPARE(seite->formFields()->bemerkungEdit()->toPlainText(), QStringLiteral("Orgel"));
    }

    void longNamesAreCutAndShownAsPlainText()
    {
        signInAdmin();
        // Combines two risks in one name: markup that could be rendered as bold text, and a length
        // no field has room for.
        const QString markup = QStringLiteral("<b>Fett</b> ") + QString(200, QLatin1Char('x'));
        addBenutzer(markup, 1);
        addGemeinde(QStringLiteral("St. Marien"), 1, QString(), QString());
        addEntgelt(QStringLiteral("B"), QStringLiteral("Hauptgottesdienst ohne Abendmahl"), 1);
        AlleDiensteSeite *seite = openScreen();
        ElidedComboBox *combo = seite->benutzerDropdown()->comboBox();
        // The combo box keeps the full text; shortening affects the drawing alone, so searching
        // and selecting still work with the real name.
        QCOMPARE(combo->currentText(), markup);
        // The field does not grow with the name.
        QVERIFY(combo->width() <= seite->width());
        // A small minimum width lets the layout shrink the field. With a hint based on the text,
        // one long name would widen the whole form.
        QVERIFY(combo->minimumSizeHint().width() < 200);
        // Qt shows a tooltip as rich text when it looks like markup, so the angle brackets of the
        // name must be escaped to appear as typed.
        QVERIFY(combo->toolTip().contains(QStringLiteral("&lt;b&gt;")));
    }

    // --- date and time pickers --------------------------------------------------------------

    void pickersSetDateAndTime_data()
    {
        // The first three rows reach the picker in different ways; the last two cancel one of the
        // two dialogs, for which the way in doesn't matter.
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("cancelDate");
        QTest::addColumn<bool>("cancelTime");
        QTest::newRow("F4") << "F4" << false << false;
        QTest::newRow("Alt+Down") << "AltDown" << false << false;
        QTest::newRow("long press") << "long" << false << false;
        QTest::newRow("date cancelled") << "F4" << true << false;
        QTest::newRow("time cancelled") << "F4" << false << true;
    }

    void pickersSetDateAndTime()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, cancelDate);
        QFETCH(bool, cancelTime);
        signInAdmin();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        DatumUhrzeitFeld *field = seite->formFields()->beginnField();
        // The key isn't visible on the field, so people using a screen reader learn of it from
        // this description.
        QVERIFY(field->accessibleDescription().contains(QStringLiteral("F4")));

        // The callbacks below merely record values, and the comparisons follow once the dialogs
        // are closed. A check that failed inside a callback would leave just the callback, with
        // the dialog still open.
        QDate minimum, maximum;
        QString dateTitle, timeTitle;
        // Has to be set up before the key is pressed, because the dialog holds the test in its own
        // event loop until it is closed.
        whenDialogShows([&](QDialog *dateDialog) {
            dateTitle = dateDialog->windowTitle();
            auto *calendar = dateDialog->findChild<QCalendarWidget *>();
            minimum = calendar->minimumDate();
            maximum = calendar->maximumDate();
            calendar->setSelectedDate(QDate(2025, 3, 12));
            if (cancelDate) {
                // Leaves without preparing for a time dialog, as none may follow a cancelled date.
                QTest::keyClick(calendar, Qt::Key_Escape);
                return;
            }
            // Prepared before OK is clicked below, since confirming the date brings up the time
            // dialog.
            whenDialogShows([&](QDialog *timeDialog) {
                timeTitle = timeDialog->windowTitle();
                timeDialog->findChild<QSpinBox *>(QStringLiteral("stunde"))->setValue(10);
                timeDialog->findChild<QSpinBox *>(QStringLiteral("minute"))->setValue(30);
                if (cancelTime)
                    timeDialog->reject();
                else
                    buttonWithText(timeDialog, QStringLiteral("OK"))->click();
            });
            buttonWithText(dateDialog, QStringLiteral("OK"))->click();
        });

        field->setFocus();
        if (trigger == QStringLiteral("F4")) {
            QTest::keyClick(field, Qt::Key_F4);
        } else if (trigger == QStringLiteral("AltDown")) {
            QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
        } else {
            QTest::mousePress(field, Qt::LeftButton);
            // Holds the button longer than the limit, with 200 ms to spare. The wait keeps the
            // event loop running, so the picker can open and be answered before the button is
            // released.
            QTest::qWait(DatumUhrzeitFeld::kLongPressMs + 200);
            QTest::mouseRelease(field, Qt::LeftButton);
        }
        // Guards against a dialog left open, which would block the checks here and the tests that
        // follow.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

        QCOMPARE(dateTitle, QStringLiteral("Datum wählen"));
        QCOMPARE(minimum, QDate(2020, 1, 1));
        QCOMPARE(maximum, QDate(2100, 1, 1));
        // Date and time are taken over together or not at all: with the time cancelled, the date
        // already confirmed must not remain in the field.
        if (cancelDate || cancelTime) {
            QVERIFY(!seite->controller().dienstBeginn());
            QCOMPARE(field->text(), QString());
            return;
        }
        QCOMPARE(timeTitle, QStringLiteral("Uhrzeit wählen"));
        QCOMPARE(seite->controller().dienstBeginn(),
                 std::optional<QDateTime>(QDateTime(QDate(2025, 3, 12), QTime(10, 30))));
        // The text is German whatever the language of the system, with the month spelled out and
        // the time in 24-hour form.
        QCOMPARE(field->text(), QStringLiteral("12. März 2025 10:30"));
    }

    void endPickerFromTheKeyboardProposesTheStart()
    {
        signInAdmin();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        // Lies in the past, so a proposal made from the current time could not be mistaken for the
        // start.
        seite->controller().setDienstBeginn(QDateTime(QDate(2024, 6, 2), QTime(9, 15)));
        QDate proposed;
        // No hour has this value, so a time dialog that never appeared makes the last check fail.
        int proposedHour = -1;
        whenDialogShows([&](QDialog *dateDialog) {
            proposed = dateDialog->findChild<QCalendarWidget *>()->selectedDate();
            whenDialogShows([&](QDialog *timeDialog) {
                proposedHour = timeDialog->findChild<QSpinBox *>(QStringLiteral("stunde"))->value();
                // The proposal has been read by now; cancelling ends the test without setting an
                // end.
                timeDialog->reject();
            });
            // Confirms the date unchanged, which is needed to reach the time dialog.
            buttonWithText(dateDialog, QStringLiteral("OK"))->click();
        });
        seite->formFields()->endeField()->setFocus();
        QTest::keyClick(seite->formFields()->endeField(), Qt::Key_F4);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(proposed, QDate(2024, 6, 2));
        QCOMPARE(proposedHour, 9);
    }

    // --- drawers -----------------------------------------------------------------------------

    void drawerChoices_data()
    {
        // An empty route means the screen stays and the given message appears; a filled one means
        // the route opens without any message. The index is the position of the entry in its
        // drawer.
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("withMusician");
        QTest::addColumn<bool>("routeExists");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("message");
        const QString keineDaten = AlleDiensteSeite::kKeineExportDaten;
        const QString fehlt = AlleDiensteSeite::kNichtVerfuegbar;
        // Without a musician there is nothing to export or evaluate, so these entries must stop
        // before navigating, even though their routes are available.
        QTest::newRow("Excel export without musician") << true << 1 << false << true << "" << keineDaten;
        QTest::newRow("Quellfurt print without musician") << true << 2 << false << true << "" << keineDaten;
        QTest::newRow("Excel Vergütung without musician") << false << 6 << false << true << "" << keineDaten;
        QTest::newRow("Excel export") << true << 1 << true << true << "/goto_excelexport" << "";
        QTest::newRow("Quellfurt print") << true << 2 << true << true << "/goto_pdf_quellfurt_export" << "";
        QTest::newRow("calendar without musician") << true << 3 << false << true << "" << keineDaten;
        QTest::newRow("calendar") << true << 3 << true << true << "/kalender"
                                  << "";
        QTest::newRow("statistics without musician") << true << 4 << false << true << "" << keineDaten;
        QTest::newRow("statistics") << true << 4 << true << true << "/statistik" << "";
        QTest::newRow("Excel Vergütung") << false << 6 << true << true << "/excel_verguetung" << "";
        // A musician exists here, so the refusal comes from the missing route and needs the other
        // message.
        QTest::newRow("Excel Vergütung not there yet") << false << 6 << true << false << "" << fehlt;
        QTest::newRow("musicians") << false << 0 << true << true << "/goto_benutzer"
                                   << "";
        QTest::newRow("settings not there yet") << false << 3 << true << false << "" << fehlt;
        QTest::newRow("settings") << false << 3 << true << true << "/einstellungen"
                                  << "";
        QTest::newRow("user administration") << false << 7 << true << true << "/admin/users"
                                             << "";
    }

    void drawerChoices()
    {
        QFETCH(bool, right);
        QFETCH(int, index);
        QFETCH(bool, withMusician);
        QFETCH(bool, routeExists);
        QFETCH(QString, route);
        QFETCH(QString, message);
        signInAdmin();
        dismissSetup();
        if (withMusician)
            addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        // Registers all possible targets in the same way, so an entry that leads to the wrong one
        // shows up as a wrong route name.
        for (const QString &name : {"/goto_excelexport", "/goto_pdf_quellfurt_export", "/excel_verguetung",
                                    "/goto_benutzer", "/einstellungen", "/admin/users", "/kalender",
                                    "/statistik"}) {
            if (routeExists)
                m_standInRoutes << name;
            else
                m_missingRoutes << name;
        }

        if (right) {
            seite->findChild<QToolButton *>(QStringLiteral("moreButton"))->click();
            // Looked up after the click, because the drawer exists only while it is open.
            auto *drawer = seite->findChild<RightDrawer *>();
            QVERIFY(drawer);
            drawer->chooseEntry(index);
            QCOMPARE(seite->rightDrawerIndex(), index);
        } else {
            auto *menu = seite->findChild<QToolButton *>(QStringLiteral("menuButton"));
            QCOMPARE(menu->accessibleName(), QStringLiteral("Menü"));
            menu->click();
            auto *drawer = seite->findChild<LeftDrawer *>();
            QVERIFY(drawer);
            drawer->chooseEntry(index);
            QCOMPARE(seite->leftDrawerIndex(), index);
        }
        if (route.isEmpty()) {
            QCOMPARE(navigator().currentScreen(), seite);
            // value() returns an empty text for an empty history, where last() would stop the
            // whole run. A missing message then shows as an ordinary difference.
            QCOMPARE(snackBar().history().value(snackBar().history().size() - 1), message);
        } else {
            QCOMPARE(navigator().currentRouteName(), route);
            QVERIFY(snackBar().history().isEmpty());
        }
        // Every choice closes its drawer.
        QTRY_VERIFY(seite->findChild<DrawerHost *>() == nullptr);
    }

    void userAdministrationIsOnlyForAdministrators()
    {
        signInNormalAccount();
        dismissSetup();
        AlleDiensteSeite *seite = openScreen();
        // The route can be opened, so a refusal must come from the screen and not from a missing
        // target.
        m_standInRoutes << QStringLiteral("/admin/users");
        // Calls the handler directly, which tests its own decision for an account that isn't an
        // administrator, independent of what the drawer displays.
        seite->onLeftDrawerChosen(7);
        QVERIFY(!m_asked.contains(QStringLiteral("/admin/users")));
        QCOMPARE(navigator().currentScreen(), seite);
    }

    void infoKeepsTheLeftDrawerOpen()
    {
        signInAdmin();
        dismissSetup();
        AlleDiensteSeite *seite = openScreen();
        m_standInRoutes << QStringLiteral("/goto_ueber_mich");
        seite->openLeftDrawer();
        auto *drawer = seite->findChild<LeftDrawer *>();
        // Entry 0 is marked when the drawer opens, so the change to entry 4 below is a real one.
        QVERIFY(drawer->entry(0)->isSelected());
        drawer->chooseEntry(4);
        QCOMPARE(navigator().currentRouteName(), QStringLiteral("/goto_ueber_mich"));
        navigator().pop();
        // Waits longer than the closing animation takes: a drawer on its way out would be gone by
        // then and could not pass as open.
        QTest::qWait(DrawerHost::kAnimationMs + 50);
        QVERIFY(seite->findChild<DrawerHost *>() != nullptr);
        // The drawer that stayed open shows "Info" as the chosen entry, and only that one.
        QCOMPARE(seite->findChild<LeftDrawer *>(), drawer);
        // Checks each entry, so a mark left on the previous choice is found as well.
        for (int i = 0; i < drawer->entryCount(); ++i)
            QCOMPARE(drawer->entry(i)->isSelected(), i == 4);
        // The selection is also announced to screen readers, and the entry that lost it must lose
        // the text too.
        QCOMPARE(drawer->entry(4)->accessibleDescription(), QStringLiteral("ausgewählt"));
        QCOMPARE(drawer->entry(0)->accessibleDescription(), QString());
    }

    void returnFromADrawerEntryShowsWhatChangedMeanwhile_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("route");
        QTest::newRow("musicians") << 0 << "/goto_benutzer";
        QTest::newRow("pay table") << 2 << "/goto_entgelttabelle";
        QTest::newRow("settings") << 3 << "/einstellungen";
    }

    void returnFromADrawerEntryShowsWhatChangedMeanwhile()
    {
        QFETCH(int, index);
        QFETCH(QString, route);
        signInAdmin();
        dismissSetup();
        addCompleteMasterData();
        AlleDiensteSeite *seite = openScreen();
        m_standInRoutes << route;
        // The starting values matter: the later counts of 2 and the dark theme prove a reload only
        // because things were different here.
        QCOMPARE(seite->benutzerDropdown()->comboBox()->count(), 1);
        QCOMPARE(seite->entgeltDropdown()->comboBox()->count(), 1);
        QVERIFY(registry().themeModeProvider().value() != ThemeMode::Dark);

        seite->openLeftDrawer();
        seite->findChild<LeftDrawer *>()->chooseEntry(index);
        QCOMPARE(navigator().currentRouteName(), route);
        // What the screen behind the entry stores while the main screen waits.
        const qint64 musician = registry().aktuellerBenutzerProvider().value().value_or(0);
        QVERIFY(musician > 0);
        if (index == 0)
            addBenutzer(QStringLiteral("Neuer Organist"));
        else if (index == 2)
            addEntgelt(QStringLiteral("C"), QStringLiteral("Predigtgottesdienst"));
        else
            addEinstellungen(musician, 1);
        QVERIFY(navigator().pop());
        QCOMPARE(navigator().currentScreen(), seite);

        if (index == 0) {
            QCOMPARE(seite->benutzerDropdown()->comboBox()->count(), 2);
            QVERIFY(seite->benutzerDropdown()->comboBox()->findText(QStringLiteral("Neuer Organist")) >= 0);
        } else if (index == 2) {
            // Polled, unlike the list of musicians, so the pay table may be filled shortly after
            // the return.
            QTRY_COMPARE(seite->entgeltDropdown()->comboBox()->count(), 2);
            // The item text begins with the group, so the kind of service is searched for as a
            // part of it.
            QVERIFY(seite->entgeltDropdown()->comboBox()->findText(QStringLiteral("Predigtgottesdienst"),
                                                                   Qt::MatchContains) >= 0);
        } else {
            // The row written above becomes the musician's setting on the return alone, without
            // the musician being chosen again.
            QCOMPARE(registry().themeModeProvider().value(), ThemeMode::Dark);
            QCOMPARE(m_f->app->appliedTheme(), ThemeMode::Dark);
        }
    }
};

// Supplies main() with a QApplication, which widgets require. The include below brings in the
// generated meta-object code, needed here because the class is declared in a source file and not
// in a header.
QTEST_MAIN(TestAlleDiensteSeite)
#include "tst_alle_dienste_seite.moc"
