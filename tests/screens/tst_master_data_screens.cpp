/*
 * Drives the list and form screens for musicians, employers and pay entries through a running app
 * window, the way a user would. A test opens a route through the navigator, types or clicks on the
 * screen it gets back, and then checks the widgets, the messages in the snack bar history and the
 * rows in the database. Forms learn which record to show from the edit-item providers in the
 * registry, so a test sets the id there before it pushes a form route itself; -1 stands for a new
 * record. The fixture with the app and its database is built anew before each test row and dropped
 * after it, so tests share no records. Failing writes are provoked with SQLite triggers that abort
 * the statement.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include <QClipboard>

#include "alle_dienste_seite.h"
#include "controllers/dienst_form_controller.h"
#include "models/benutzer.h"
#include "models/dienst.h"
#include "models/entgelt.h"
#include "models/gemeinde.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_dienste_repository.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "screens/benutzer/benutzer_add_seite.h"
#include "screens/benutzer/benutzer_seite.h"
#include "screens/dienstgeber/dienstgeber_add_seite.h"
#include "screens/dienstgeber/dienstgeber_seite.h"
#include "screens/entgelttabelle/entgelt_tabelle_add_seite.h"
#include "screens/entgelttabelle/entgelt_tabelle_seite.h"
#include "support/accessibility_checks.h"
#include "support/app_fixture.h"
#include "support/gui_helpers.h"
#include "widgets/color_picker_row.h"
#include "widgets/dialog_driver.h"
#include "widgets/entgelt_dropdown_widget.h"
#include "widgets/form_field.h"
#include "widgets/info_bubble.h"
#include "widgets/info_button.h"
#include "widgets/left_drawer.h"
#include "widgets/master_data_card.h"
#include "widgets/setup_choice_field.h"
#include "widgets/setup_text_area.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

// The two texts are the same for musicians, employers and pay entries, so the failure tests
// compare the last snack bar message with them exactly.
const QString kSaveFailed = QStringLiteral("Speichern fehlgeschlagen.");
const QString kDeleteFailed = QStringLiteral("Löschen fehlgeschlagen.");

}  // namespace

// Qt Test calls the private slots as tests, apart from init() and cleanup(), which run around each
// test function and each of its data rows. A slot whose name ends in _data fills the table for the
// slot of the same name. The helpers above the slots stay plain private methods so that they are
// not run as tests.
class TestMasterDataScreens : public QObject
{
    Q_OBJECT

private:
    // Owned by the running test: filled in init(), reset in cleanup(). The accessors below
    // dereference it without a check, so they may be used only between those two.
    std::unique_ptr<AppFixture> m_f;

    Registry &registry() { return m_f->registry; }
    Navigator &navigator() { return m_f->navigator(); }
    SnackBarHost &snackBar() { return m_f->app->snackBar(); }
    // With an empty history the index is -1, and value() then gives an empty string instead of
    // asserting. A comparison with an expected message fails cleanly in that case.
    QString lastMessage() { return snackBar().history().value(snackBar().history().size() - 1); }
    // The result is always a number, even where a query yields text: the default-mark test reads
    // "01" as 1.
    qint64 scalar(const QString &query) { return m_f->database.scalar(query); }

    // Pushes a named route and hands back the built screen as its real type. QVERIFY cannot be
    // used here, because it returns without a value, so a wrong or missing screen ends the whole
    // test program with qFatal.
    template <typename Screen>
    Screen *open(const QString &route)
    {
        auto *screen = qobject_cast<Screen *>(navigator().pushNamed(route));
        if (!screen)
            qFatal("route %s did not build its screen", qPrintable(route));
        // Lets posted events run, such as those for layout and focus, before the caller looks at
        // the screen.
        QCoreApplication::processEvents();
        return screen;
    }

    // Gives null when the top screen is of another type. Tests use this both ways: to fetch the
    // form that a click has opened, and to prove that a form has been left.
    template <typename Screen>
    Screen *current()
    {
        return qobject_cast<Screen *>(navigator().currentScreen());
    }

    // Stores a musician directly through the repository, past the form and its required fields. No
    // exam is set, so a test that saves this record through the form has to choose one first.
    qint64 addBenutzer(const QString &name, int isDefault = 0)
    {
        Benutzer b;
        b.vorname = QStringLiteral("Vorname");
        b.nachname = QStringLiteral("Nachname");
        b.name = name;
        b.benutzerDefault = isDefault;
        return registry().benutzerRepositoryProvider().insert(b);
    }

    // Returns the new id, which tests use for the edit provider, for services or as the expected
    // selection.
    qint64 addGemeinde(const QString &name, int isDefault = 0)
    {
        Gemeinde g;
        g.name = name;
        g.gemeindedefault = isDefault;
        return registry().gemeindeRepositoryProvider().insert(g);
    }

    // The factor is optional; passing std::nullopt would store an entry without one. The default
    // of 2.0 differs from the 1.5 that the form fills in by itself, so the two cannot be confused.
    qint64 addEntgelt(const QString &gruppe, const QString &art, std::optional<double> faktor = 2.0)
    {
        Entgelt e;
        e.gruppe = gruppe;
        e.artDesDienstes = art;
        e.stundenFaktor = faktor;
        return registry().entgeltRepositoryProvider().insert(e);
    }

    // Links one service to all three kinds of record, so that deleting any of them has something
    // to count and remove. The end lies 3'600'000 after the start, and stundenGenau holds the same
    // difference. A failed insert marks the test as failed, but QVERIFY leaves only this helper
    // and the calling test runs on.
    void addDienst(qint64 benutzerId, qint64 gemeindeId, qint64 entgeltId)
    {
        Dienst d;
        d.benutzerId = benutzerId;
        d.gemeindeId = gemeindeId;
        d.entgeltId = entgeltId;
        d.datumVon = 1'700'000'000'000;
        d.datumBis = d.datumVon + 3'600'000;
        d.stundenGenau = 3'600'000;
        QVERIFY(registry().diensteRepositoryProvider().insert(d) > 0);
    }

    // Replaces the content by key events instead of setText(), so the field reacts as it does to a
    // user, with its mask and its limits. Everything is selected and deleted first, which also
    // removes a value the form has loaded. An empty text therefore just clears the field.
    static void type(FormField *field, const QString &text)
    {
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_Delete);
        typeText(field->lineEdit(), text);
    }

    static MasterDataCard *cardTitled(MasterDataListSeite *list, const QString &title)
    {
        for (MasterDataCard *card : list->cards()) {
            if (card->title() == title)
                return card;
        }
        return nullptr;
    }

private slots:
    // Brings every test row to the same start: a registered account, a visible and active window,
    // and a plain widget at the bottom of the navigator. If a check fails here, Qt Test skips the
    // test function for that row.
    void init()
    {
        m_f = std::make_unique<AppFixture>();
        // Waits for the registration to finish before anything else runs; an empty result means it
        // succeeded.
        const auto error = AppFixture::await(m_f->auth().registerAccount(
            QStringLiteral("kantorin@example.de"), QStringLiteral("Geheim123"), QStringLiteral("Kantorin")));
        QVERIFY(!error);
        QWidget *window = m_f->app->window();
        window->resize(1024, 700);
        window->show();
        // The focus checks depend on this and on the activation below: QApplication::focusWidget()
        // returns null as long as no window of the program is active.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        // The screen below the lists, as the main screen is in the program.
        navigator().pushScreen(QStringLiteral("/"), new QWidget);
    }

    // Runs after failed tests too. The current theme colours are static and outlive the fixture,
    // so they are set back to light; otherwise the dark theme of one test would colour the screens
    // of the next.
    void cleanup()
    {
        m_f.reset();
        ThemeColors::setCurrent(ThemeColors::light());
    }

    // The screen type is given by its class name, since a data row cannot carry a C++ type. String
    // literals may be streamed into the QString columns because Qt Test converts them from UTF-8,
    // which keeps the umlauts intact.
    void routesHandTheirTitles_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("title");
        QTest::newRow("add_benutzer") << "/add_benutzer"
                                      << "BenutzerAddSeite"
                                      << "Benutzer hinzufügen";
        QTest::newRow("edit_benutzer") << "/edit_benutzer"
                                       << "BenutzerAddSeite"
                                       << "Benutzer bearbeiten";
        QTest::newRow("goto_benutzer") << "/goto_benutzer"
                                       << "BenutzerSeite"
                                       << "Benutzer verwalten";
        QTest::newRow("add_gemeinde") << "/add_gemeinde"
                                      << "DienstgeberAddSeite"
                                      << "Dienstgeber hinzufügen";
        QTest::newRow("edit_gemeinde") << "/edit_gemeinde"
                                       << "DienstgeberAddSeite"
                                       << "Dienstgeber bearbeiten";
        QTest::newRow("goto_gemeinde") << "/goto_gemeinde"
                                       << "DienstgeberSeite"
                                       << "Dienstgeber verwalten";
        QTest::newRow("add_entgelttabelle") << "/add_entgelttabelle"
                                            << "EntgeltTabelleAddSeite"
                                            << "Entgelt/Vergütung hinzufügen";
        QTest::newRow("edit_entgelttabelle") << "/edit_entgelttabelle"
                                             << "EntgeltTabelleAddSeite"
                                             << "Entgelt/Vergütung bearbeiten";
        QTest::newRow("goto_entgelttabelle") << "/goto_entgelttabelle"
                                             << "EntgeltTabelleSeite"
                                             << "Entgelt/Vergütung verwalten";
    }

    // Checks that a route builds the right class and that its title reaches the title bar. The add
    // and edit routes of one kind share a class, so only the title tells them apart here.
    void routesHandTheirTitles()
    {
        QFETCH(QString, route);
        QFETCH(QString, screen);
        QFETCH(QString, title);
        // The forms open empty, for a new record.
        registry().editBenutzerItemProvider().update(-1);
        // The edit routes are opened with -1 as well; their title must come from the route and not
        // from a loaded record.
        registry().editGemeindeItemProvider().update(-1);
        registry().editEntgelttabelleItemProvider().update(-1);
        QWidget *built = navigator().pushNamed(route);
        QVERIFY(built);
        QCOMPARE(QString::fromLatin1(built->metaObject()->className()), screen);
        // The title is compared twice, in the route table and on the title bar of the built
        // screen, so a screen that ignores the title handed to it is noticed.
        QCOMPARE(MyApp::routes().value(route).title, title);
        QCOMPARE(built->findChild<TitleBar *>()->title(), title);
    }

    // --- musicians -------------------------------------------------------------------------

    void benutzerAddEditDelete()
    {
        // One musician goes through the whole cycle of refused save, save, edit, cancelled delete
        // and delete. Each part builds on the rows and on the list screen left by the part before,
        // so the parts cannot be reordered.
        auto *list = open<BenutzerSeite>(QStringLiteral("/goto_benutzer"));
        QVERIFY(list->cards().isEmpty());
        QCOMPARE(list->addButton()->accessibleName(), QStringLiteral("Benutzer hinzufügen"));
        list->addButton()->click();
        auto *form = current<BenutzerAddSeite>();
        QVERIFY(form);
        QVERIFY(!form->isEditMode());
        QCOMPARE(form->saveButton()->text(), QStringLiteral("Speichern"));
        // QTRY_COMPARE keeps the event loop turning until the focus has arrived, as it may be set
        // only after the screen is shown.
        QTRY_COMPARE(QApplication::focusWidget(), form->field(QStringLiteral("Benutzername"))->lineEdit());

        // Nothing typed: the required fields complain, the first of them has the keyboard.
        form->field(QStringLiteral("Vorname"))->setText(QStringLiteral("   "));
        // The first name holds three blanks at this point. It must draw the same error as an empty
        // field, so the required check looks past blanks.
        form->saveButton()->click();
        QCOMPARE(form->field(QStringLiteral("Benutzername"))->error(),
                 QStringLiteral("Bitte einen Benutzernamen eingeben"));
        QCOMPARE(form->field(QStringLiteral("Vorname"))->error(), QStringLiteral("Bitte einen Vornamen eingeben"));
        QCOMPARE(form->field(QStringLiteral("Nachname"))->error(), QStringLiteral("Bitte einen Nachnamen eingeben"));
        QCOMPARE(form->pruefungField()->error(), QStringLiteral("Art der Prüfung"));
        QCOMPARE(QApplication::focusWidget(), form->field(QStringLiteral("Benutzername"))->lineEdit());
        // The same form is still on top and the table is empty: a refused save neither leaves the
        // screen nor writes a row.
        QCOMPARE(current<BenutzerAddSeite>(), form);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table")), 0);

        // The markup is deliberate and serves the card check further down. It counts as plain
        // characters: 3 for the opening tag, 4 for the name and 4 for the closing tag give 11 of
        // 100.
        type(form->field(QStringLiteral("Benutzername")), QStringLiteral("<b>Anna</b>"));
        QCOMPARE(form->field(QStringLiteral("Benutzername"))->counterLabel()->text(), QStringLiteral("11/100"));
        // The blanks around the name are expected in the stored record, so validation may ignore
        // them but saving must not cut them off.
        type(form->field(QStringLiteral("Vorname")), QStringLiteral(" Anna "));
        type(form->field(QStringLiteral("Nachname")), QStringLiteral("Kantor"));
        // Typed through the date mask, digit by digit.
        type(form->field(QStringLiteral("Geburtsdatum")), QStringLiteral("29022023"));
        // The mask only puts in the dots and lets an impossible day through. 2023 is not a leap
        // year, so 29.02.2023 is refused when the form is saved, not while typing.
        QCOMPARE(form->field(QStringLiteral("Geburtsdatum"))->text(), QStringLiteral("29.02.2023"));
        // Index 2 is the entry "C-Prüfung", which the stored record is compared with below.
        form->pruefungField()->comboBox()->setCurrentIndex(2);
        form->chorleiterBox()->setChecked(true);
        type(form->field(QStringLiteral("Wochenarbeitszeit (Std.)")), QStringLiteral("abc"));
        // An address whose domain has no dot is refused; the same address with ".de" passes in the
        // next round.
        type(form->field(QStringLiteral("E-Mail")), QStringLiteral("anna@kirche"));
        form->saveButton()->click();
        QCOMPARE(form->field(QStringLiteral("Geburtsdatum"))->error(),
                 QStringLiteral("Das Geburtsdatum ist ungültig!"));
        QCOMPARE(form->field(QStringLiteral("E-Mail"))->error(), QStringLiteral("Ungültige E-Mailadresse"));
        QCOMPARE(form->field(QStringLiteral("Wochenarbeitszeit (Std.)"))->error(),
                 QStringLiteral("Numerische Eingabe, z.B.: `19,5` bzw. `19.5`"));
        // Date, address and weekly hours are wrong together, and the date gets the keyboard. The
        // user name has been corrected in the meantime, so its old error must be gone after this
        // save.
        QCOMPARE(QApplication::focusWidget(), form->field(QStringLiteral("Geburtsdatum"))->lineEdit());
        QCOMPARE(form->field(QStringLiteral("Benutzername"))->error(), QString());

        // 2024 is a leap year, so the same day is valid now.
        type(form->field(QStringLiteral("Geburtsdatum")), QStringLiteral("29022024"));
        type(form->field(QStringLiteral("E-Mail")), QStringLiteral("anna@kirche.de"));
        type(form->field(QStringLiteral("Wochenarbeitszeit (Std.)")), QStringLiteral("19,5"));
        // The comma is read as the decimal separator and the closing zero is lost: "19,20" is
        // stored as 19.2 and comes back as "19,2" in the edit form.
        type(form->field(QStringLiteral("Stundensatz")), QStringLiteral("19,20"));
        // Ends up as the number 4 in the record; the letter is dropped without an error.
        type(form->field(QStringLiteral("Entwicklungsstufe")), QStringLiteral("4a"));
        form->bemerkungField()->setText(QStringLiteral("Zeile 1\nZeile 2"));
        form->saveButton()->click();
        // Compares the pointers: saving must go back to the list that was already open, not build
        // another one.
        QCOMPARE(navigator().currentScreen(), list);

        const QList<Benutzer> all = registry().benutzerRepositoryProvider().getAll();
        QCOMPARE(all.size(), 1);
        // The whole record is compared at once, so a field that is not set here must still have
        // its default in the stored row. Assigning QString() to the optional sonstiges makes it
        // present but empty, which is not equal to having no value.
        Benutzer expected;
        expected.benutzerId = all.first().benutzerId;
        expected.name = QStringLiteral("<b>Anna</b>");
        expected.vorname = QStringLiteral(" Anna ");
        expected.nachname = QStringLiteral("Kantor");
        expected.strasse = QString();
        expected.ort = QString();
        // Dates are stored as one number, year times 10000 plus month times 100 plus day:
        // 29.02.2024 becomes 20240000 + 200 + 29 = 20240229.
        expected.geburtsdatum = 20240229;
        expected.pruefung = QStringLiteral("C-Prüfung");
        expected.organist = 0;
        expected.chorleiter = 1;
        expected.email = QStringLiteral("anna@kirche.de");
        expected.stundenSatz = 19.2;
        expected.wochenarbeitszeit = 19.5;
        expected.stufe = 4;
        expected.bemerkung = QStringLiteral("Zeile 1\nZeile 2");
        expected.sonstiges = QString();
        QCOMPARE(all.first(), expected);
        // Storing a new record is silent; only the update further down reports something.
        QVERIFY(snackBar().history().isEmpty());

        // The card shows the name as typed, never as markup.
        QCOMPARE(list->cards().size(), 1);
        MasterDataCard *card = list->cards().first();
        const QString title = QStringLiteral("%1 - <b>Anna</b>").arg(*expected.benutzerId);
        QCOMPARE(card->title(), title);
        // A QLabel left on its default format would detect the tags and show the name in bold.
        QCOMPARE(card->titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(card->titleLabel()->text(), title);
        // The card prints the date as the stored number and the hours with a point, while the form
        // shows the same values as 29.02.2024 and 19,5.
        QCOMPARE(card->lines(), (QStringList{"", "", "Geburtsdatum: 20240229", "Wochenarbeitszeit: 19.5 Std."}));
        QCOMPARE(card->defaultBox()->accessibleName(), QStringLiteral("Default"));
        QCOMPARE(card->editButton()->accessibleName(), QStringLiteral("Bearbeiten"));
        QCOMPARE(card->deleteButton()->accessibleName(), QStringLiteral("Löschen"));
        // Every card has a button named "Löschen". The description carries the card's title, so a
        // screen reader can tell which record would be deleted.
        QCOMPARE(card->deleteButton()->accessibleDescription(), title);

        // Edit: the loaded values, the default mark and "sonstiges" survive an update.
        m_f->database.exec(QStringLiteral("UPDATE benutzer_table SET benutzer_default = 1, sonstiges = 'geheim'"));
        // The SQL above goes past the screen, so the list has to read the table again. The card is
        // then fetched from cards() anew instead of using the pointer from before the refresh.
        list->refresh();
        list->cards().first()->editButton()->click();
        auto *edit = current<BenutzerAddSeite>();
        QVERIFY(edit);
        QVERIFY(edit->isEditMode());
        QCOMPARE(edit->titleBar()->title(), QStringLiteral("Benutzer bearbeiten"));
        QCOMPARE(edit->saveButton()->text(), QStringLiteral("Aktualisieren"));
        // The stored number and the decimal values have to come back in the form's own notation,
        // with dots in the date and a comma in the numbers.
        QCOMPARE(edit->field(QStringLiteral("Geburtsdatum"))->text(), QStringLiteral("29.02.2024"));
        QCOMPARE(edit->field(QStringLiteral("Wochenarbeitszeit (Std.)"))->text(), QStringLiteral("19,5"));
        QCOMPARE(edit->field(QStringLiteral("Stundensatz"))->text(), QStringLiteral("19,2"));
        QCOMPARE(edit->field(QStringLiteral("Entwicklungsstufe"))->text(), QStringLiteral("4"));
        QCOMPARE(edit->pruefungField()->chosen(), QStringLiteral("C-Prüfung"));
        QVERIFY(edit->chorleiterBox()->isChecked());
        QVERIFY(!edit->organistBox()->isChecked());
        type(edit->field(QStringLiteral("Benutzername")), QStringLiteral("Anna K."));
        type(edit->field(QStringLiteral("Stundensatz")), QStringLiteral("21,5"));
        edit->saveButton()->click();
        QCOMPARE(navigator().currentScreen(), list);
        // The message names the record as it was before the edit, although the new name "Anna K."
        // is already stored.
        QCOMPARE(lastMessage(), QStringLiteral("Daten von <b>Anna</b> wurden aktualisiert."));
        const Benutzer updated = *registry().benutzerRepositoryProvider().getById(*expected.benutzerId);
        QCOMPARE(updated.name, QStringLiteral("Anna K."));
        QCOMPARE(updated.stundenSatz, std::optional<double>(21.5));
        // The mark and "sonstiges" were set by SQL and not touched in the form. An update that
        // wrote a freshly built record would lose both.
        QCOMPARE(updated.benutzerDefault, 1);
        QCOMPARE(updated.sonstiges, std::optional<QString>(QStringLiteral("geheim")));
        QVERIFY(list->cards().first()->defaultBox()->isChecked());

        // Delete with three services: "Abbruch" keeps everything, "Löschen" removes all of it.
        const qint64 g = addGemeinde(QStringLiteral("St. Marien"));
        const qint64 e = addEntgelt(QStringLiteral("A"), QStringLiteral("Hauptgottesdienst"));
        // The three services are the number which the dialog has to announce.
        for (int i = 0; i < 3; ++i)
            addDienst(*expected.benutzerId, g, e);
        {
            // The driver has to exist before the click, because the dialog is opened, read and
            // answered while click() is running. Its titles and texts can be checked right after.
            // The block ends its life before the next dialog needs another button.
            DialogDriver driver(QStringLiteral("Abbruch"));
            list->cards().first()->deleteButton()->click();
            // The full list is compared, so a second dialog after the first would fail the test
            // too.
            QCOMPARE(driver.titles, QStringList{QStringLiteral("Soll der Benutzer\nAnna K.\ngelöscht werden?")});
            QVERIFY(driver.texts.first().contains(QStringLiteral(
                "Hinweis: Dem Benutzer\nAnna K.\n sind 3 Diensteinsätze zugeordnet, welche ebenfalls "
                "entfernt werden !!⚠️⚠️\n\nDieser Vorgang kann nicht mehr rückgängig gemacht werden!")));
        }
        // After "Abbruch" both the row and its card are still there.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table")), 1);
        QCOMPARE(list->cards().size(), 1);
        {
            DialogDriver driver(QStringLiteral("Löschen"));
            list->cards().first()->deleteButton()->click();
            QVERIFY(driver.clicked);
        }
        // Deleting the musician takes the services along; none may stay behind pointing to a
        // musician who no longer exists.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), 0);
        QVERIFY(list->cards().isEmpty());
        // The last message is still the one from the update, so a successful delete adds none of
        // its own.
        QCOMPARE(lastMessage(), QStringLiteral("Daten von <b>Anna</b> wurden aktualisiert."));
    }

    // Covers a stored exam that is not among the choices of the form. The box must stay without a
    // selection instead of showing some other exam as if it had been stored.
    void benutzerUnknownExamShowsNoChoice()
    {
        const qint64 id = addBenutzer(QStringLiteral("Alt"));
        m_f->database.exec(QStringLiteral("UPDATE benutzer_table SET pruefung = 'Orgelschein'"));
        // The id has to be in the provider before the route is pushed, because the form takes its
        // record from there when it opens.
        registry().editBenutzerItemProvider().update(id);
        auto *form = open<BenutzerAddSeite>(QStringLiteral("/edit_benutzer"));
        QCOMPARE(form->pruefungField()->chosen(), QString());
        QCOMPARE(form->pruefungField()->comboBox()->currentIndex(), -1);
        // Without a choice the save is refused, so the unknown exam is not replaced unnoticed; the
        // user has to pick one first.
        form->saveButton()->click();
        QCOMPARE(form->pruefungField()->error(), QStringLiteral("Art der Prüfung"));
    }

    void overlongStoredTextsSurviveAnEdit()
    {
        // The wizard and backups know no limits: what is stored stays whole unless it is edited.
        const QString telefon = QStringLiteral("0521 1234567 (privat), 0171 7654321 (mobil), dienstlich 0521 98765-12");
        const QString bemerkung = QStringLiteral("Orgelvertretung. ").repeated(130);
        // Guards the test data itself: if the texts fitted the limits, the test would prove
        // nothing. The phone text has 69 characters against 50, the remark 17 times 130, which is
        // 2210, against 2000.
        QVERIFY(telefon.size() > 50);
        QVERIFY(bemerkung.size() > 2000);
        Benutzer b;
        b.name = QStringLiteral("Anna");
        b.vorname = QStringLiteral("Anna");
        b.nachname = QStringLiteral("Kantor");
        b.pruefung = QStringLiteral("C-Prüfung");
        b.telefon = telefon;
        b.bemerkung = bemerkung;
        const qint64 id = registry().benutzerRepositoryProvider().insert(b);
        registry().editBenutzerItemProvider().update(id);
        auto *form = open<BenutzerAddSeite>(QStringLiteral("/edit_benutzer"));
        FormField *telefonField = form->field(QStringLiteral("Telefon"));
        QCOMPARE(telefonField->text(), telefon);
        // The counter shows the real length, 69/50 here, and does not stop at the limit.
        QCOMPARE(telefonField->counterLabel()->text(), QStringLiteral("%1/50").arg(telefon.size()));
        QCOMPARE(form->bemerkungField()->text(), bemerkung);
        // Typing stops all the same: nothing more goes in.
        telefonField->lineEdit()->setFocus();
        // Puts the cursor at the end and drops any selection. With text selected, the typed digit
        // would replace it, and the field would change for a reason that has nothing to do with
        // the limit.
        telefonField->lineEdit()->end(false);
        QTest::keyClicks(telefonField->lineEdit(), QStringLiteral("9"));
        QCOMPARE(telefonField->text(), telefon);
        form->bemerkungField()->edit()->setFocus();
        QTest::keyClicks(form->bemerkungField()->edit(), QStringLiteral("x"));
        QCOMPARE(form->bemerkungField()->text(), bemerkung);

        // Another field is edited and saved, so the two long texts travel through the form
        // untouched and must arrive in the table at full length.
        type(form->field(QStringLiteral("Benutzername")), QStringLiteral("Anna K."));
        form->saveButton()->click();
        // The form is no longer on top, so the save went through; a limit that was enforced on
        // saving would have kept it open.
        QVERIFY(!current<BenutzerAddSeite>());
        const Benutzer stored = *registry().benutzerRepositoryProvider().getById(id);
        QCOMPARE(stored.name, QStringLiteral("Anna K."));
        QCOMPARE(stored.telefon, telefon);
        QCOMPARE(stored.bemerkung, std::optional<QString>(bemerkung));
    }

    // At most one musician carries the default mark. Ticking one box takes the mark from the
    // other, and unticking leaves nobody marked.
    void defaultMarkMovesAndShowsItsMessageOnlyWhenSet()
    {
        const qint64 a = addBenutzer(QStringLiteral("Anna"), 1);
        const qint64 b = addBenutzer(QStringLiteral("Bernd"));
        auto *list = open<BenutzerSeite>(QStringLiteral("/goto_benutzer"));
        // Joins the marks in the order of the ids and reads the result as a number. For two
        // musicians the four states stay distinct: "00" is 0, "01" is 1, "10" is 10 and "11" is
        // 11. The inner query fixes the order before the values are joined.
        const auto flags = [this] {
            return scalar(
                QStringLiteral("SELECT group_concat(benutzer_default, '') FROM (SELECT benutzer_default "
                               "FROM benutzer_table ORDER BY benutzer_id)"));
        };
        QVERIFY(list->cards().at(0)->defaultBox()->isChecked());
        // click() called from code does not move the focus, so it is set first; the focus check
        // below would otherwise have nothing to keep.
        list->cards().at(1)->defaultBox()->setFocus();
        list->cards().at(1)->defaultBox()->click();
        QCOMPARE(flags(), 1);  // "01"
        QCOMPARE(lastMessage(), QStringLiteral("Der Benutzer Bernd wird auf der Seite zur Erfassung der Diensteinsätze "
                                               "vorausgewählt angezeigt."));
        // Both boxes are read from the list anew: the one that was not clicked has to follow the
        // database as well.
        QVERIFY(!list->cards().at(0)->defaultBox()->isChecked());
        QVERIFY(list->cards().at(1)->defaultBox()->isChecked());
        // The keyboard stays with the card it was on.
        QCOMPARE(QApplication::focusWidget(), list->cards().at(1)->defaultBox());

        // Removing a mark must not say anything. The message count is compared, because the last
        // text alone would look the same if the message had been repeated.
        const int messages = int(snackBar().history().size());
        list->cards().at(1)->defaultBox()->click();
        QCOMPARE(flags(), 0);  // "00"
        QCOMPARE(snackBar().history().size(), messages);

        // A mark that cannot be set is reported, never announced.
        m_f->database.exec(
            QStringLiteral("CREATE TRIGGER kaputt BEFORE UPDATE OF benutzer_default ON benutzer_table "
                           "WHEN NEW.benutzer_default = 1 BEGIN SELECT RAISE(ABORT, 'voll'); END"));
        // The trigger aborts only updates that set the mark to 1, so clearing marks still works
        // and the failure hits the setting itself. The click has already ticked the box on the
        // screen, and it has to be unticked again once the update fails.
        list->cards().at(0)->defaultBox()->click();
        QCOMPARE(lastMessage(), kSaveFailed);
        QCOMPARE(flags(), 0);
        QVERIFY(!list->cards().at(0)->defaultBox()->isChecked());
        Q_UNUSED(a)
        Q_UNUSED(b)
    }

    // Both ways of saving are covered for each kind of record, since a new record is inserted and
    // an edited one updated.
    void failedStoreKeepsTheForm_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("edit");
        QTest::newRow("musician, new") << "benutzer" << false;
        QTest::newRow("musician, edited") << "benutzer" << true;
        QTest::newRow("employer, new") << "gemeinde" << false;
        QTest::newRow("employer, edited") << "gemeinde" << true;
        QTest::newRow("pay entry, new") << "entgelt" << false;
        QTest::newRow("pay entry, edited") << "entgelt" << true;
    }

    // A save that the database refuses must leave the form open with everything typed in it, so
    // the user can try again without entering it anew.
    void failedStoreKeepsTheForm()
    {
        QFETCH(QString, kind);
        QFETCH(bool, edit);
        const QString table = kind == QLatin1String("benutzer")   ? QStringLiteral("benutzer_table")
                              : kind == QLatin1String("gemeinde") ? QStringLiteral("gemeinde_table")
                                                                  : QStringLiteral("entgelt_tabelle_table");
        // Stays at -1 for a new record; for an edited one it becomes the id of a row stored just
        // before.
        qint64 id = -1;
        if (edit) {
            id = kind == QLatin1String("benutzer")   ? addBenutzer(QStringLiteral("Anna"))
                 : kind == QLatin1String("gemeinde") ? addGemeinde(QStringLiteral("St. Marien"))
                                                     : addEntgelt(QStringLiteral("A"), QStringLiteral("Taufe"));
        }
        // The trigger aborts the statement that the form is about to send: UPDATE when a record is
        // edited, INSERT for a new one.
        m_f->database.exec(
            QStringLiteral("CREATE TRIGGER kaputt BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'voll'); END")
                .arg(edit ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"), table));
        // The branches below fill forms of different types. These two base pointers carry the
        // typed field and the form to the common checks at the end.
        FormField *typed = nullptr;
        MasterDataFormSeite *form = nullptr;
        if (kind == QLatin1String("benutzer")) {
            registry().editBenutzerItemProvider().update(id);
            auto *f = open<BenutzerAddSeite>(edit ? QStringLiteral("/edit_benutzer") : QStringLiteral("/add_benutzer"));
            // The required fields must be filled, or the form's own checks would stop the save
            // before it reaches the database and the trigger would never fire.
            for (const QString &label :
                 {QStringLiteral("Benutzername"), QStringLiteral("Vorname"), QStringLiteral("Nachname")})
                type(f->field(label), QStringLiteral("Neu"));
            f->pruefungField()->comboBox()->setCurrentIndex(0);
            typed = f->field(QStringLiteral("Benutzername"));
            form = f;
        } else if (kind == QLatin1String("gemeinde")) {
            registry().editGemeindeItemProvider().update(id);
            auto *f =
                open<DienstgeberAddSeite>(edit ? QStringLiteral("/edit_gemeinde") : QStringLiteral("/add_gemeinde"));
            typed = f->field(QStringLiteral("Name des Dienstgebers"));
            type(typed, QStringLiteral("Neu"));
            form = f;
        } else {
            registry().editEntgelttabelleItemProvider().update(id);
            auto *f = open<EntgeltTabelleAddSeite>(edit ? QStringLiteral("/edit_entgelttabelle")
                                                        : QStringLiteral("/add_entgelttabelle"));
            type(f->gruppeField(), QStringLiteral("B"));
            typed = f->artField();
            type(typed, QStringLiteral("Neu"));
            form = f;
        }
        form->saveButton()->click();
        // The form is still on top, its text is unchanged and the failure is reported once, with
        // no success message before or after it.
        QCOMPARE(navigator().currentScreen(), form);
        QCOMPARE(lastMessage(), kSaveFailed);
        QCOMPARE(typed->text(), QStringLiteral("Neu"));
        QCOMPARE(snackBar().history().size(), 1);
    }

    // Pairs each list with its edit form, because the test checks that the user lands on the list
    // the form was opened from.
    void recordThatIsGoneGoesBackToTheList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("form");
        QTest::newRow("musician") << "/goto_benutzer"
                                  << "/edit_benutzer";
        QTest::newRow("employer") << "/goto_gemeinde"
                                  << "/edit_gemeinde";
        QTest::newRow("pay entry") << "/goto_entgelttabelle"
                                   << "/edit_entgelttabelle";
    }

    // Opens an edit form for a record that does not exist. The form has to notice it, report it
    // and return to the list by itself.
    void recordThatIsGoneGoesBackToTheList()
    {
        QFETCH(QString, list);
        QFETCH(QString, form);
        QWidget *listScreen = navigator().pushNamed(list);
        // No record has been stored in this test, so 4711 matches no row in the three tables. All
        // providers are set, although only the one belonging to the route is needed.
        registry().editBenutzerItemProvider().update(4711);
        registry().editGemeindeItemProvider().update(4711);
        registry().editEntgelttabelleItemProvider().update(4711);
        // pushNamed() is called directly instead of open(), which would run the event loop before
        // recordMissing() is read; by then the form could already have gone back.
        auto *formScreen = qobject_cast<MasterDataFormSeite *>(navigator().pushNamed(form));
        QVERIFY(formScreen);
        QVERIFY(formScreen->recordMissing());
        // The way back happens later, through the event loop, so the check waits for it.
        QTRY_COMPARE(navigator().currentScreen(), listScreen);
        QCOMPARE(lastMessage(), QStringLiteral("Der Eintrag ist nicht mehr vorhanden."));
    }

    // The user confirms the dialog, but the database refuses the delete. The failure is reported,
    // and both the card and the row have to stay.
    void failedDeleteIsReported()
    {
        addGemeinde(QStringLiteral("St. Marien"));
        m_f->database.exec(QStringLiteral(
            "CREATE TRIGGER kaputt BEFORE DELETE ON gemeinde_table BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
        auto *list = open<DienstgeberSeite>(QStringLiteral("/goto_gemeinde"));
        {
            DialogDriver driver(QStringLiteral("Löschen"));
            list->cards().first()->deleteButton()->click();
            // Shows that "Löschen" was really pressed. Without this, a dialog that never appeared
            // would also leave the row in place.
            QVERIFY(driver.clicked);
        }
        QCOMPARE(lastMessage(), kDeleteFailed);
        QCOMPARE(list->cards().size(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM gemeinde_table")), 1);
    }

    // --- employers -------------------------------------------------------------------------

    void dienstgeberAddEditDelete()
    {
        // The same cycle as for musicians, with the rules of the employer form. Its name is enough
        // for a save: the form is stored with only the name and the distance filled in.
        auto *list = open<DienstgeberSeite>(QStringLiteral("/goto_gemeinde"));
        QCOMPARE(list->addButton()->accessibleName(), QStringLiteral("Dienstgeber hinzufügen"));
        list->addButton()->click();
        auto *form = current<DienstgeberAddSeite>();
        QVERIFY(form);
        form->saveButton()->click();
        QCOMPARE(form->field(QStringLiteral("Name des Dienstgebers"))->error(),
                 QStringLiteral("Gemeindename ist erforderlich"));
        type(form->field(QStringLiteral("Name des Dienstgebers")), QStringLiteral("St. Marien"));
        type(form->field(QStringLiteral("Entfernungskilometer")), QStringLiteral("12,5"));
        form->saveButton()->click();
        QCOMPARE(navigator().currentScreen(), list);

        QList<Gemeinde> all = registry().gemeindeRepositoryProvider().getAll();
        QCOMPARE(all.size(), 1);
        Gemeinde expected;
        expected.gemeindeId = all.first().gemeindeId;
        expected.name = QStringLiteral("St. Marien");
        // Text fields left empty are stored as present but empty texts, not as missing values, and
        // the comparison below tells the two apart. The start date is not in this list: left
        // empty, it stays at the default of the record.
        for (std::optional<QString> *text :
             {&expected.ort, &expected.strasse, &expected.arbeitgebernummer, &expected.personalnummer, &expected.email,
              &expected.telefon, &expected.mobilfunk, &expected.taetigals, &expected.vereinbarung, &expected.bemerkung,
              &expected.sonstiges})
            *text = QString();
        // The distance is kept as text exactly as typed, comma included, unlike the weekly hours
        // of a musician, which are turned into a number.
        expected.km = QStringLiteral("12,5");
        QCOMPARE(all.first(), expected);
        // The card gets one string with line breaks. The labels are there even when the values
        // behind them are empty.
        QCOMPARE(list->cards().first()->lines(), QStringList{QStringLiteral("\nArbeitgeber-Nr.: \nPersonal-Nr.: \n")});

        // Edit keeps the mark and the musician link; a date outside the calendar is refused.
        const qint64 musician = addBenutzer(QStringLiteral("Anna"));
        // Sets the mark and the link to the musician behind the screen's back, so that the edit
        // below has values it could lose.
        m_f->database.exec(
            QStringLiteral("UPDATE gemeinde_table SET gemeindedefault = 1, gemeinde_benutzer = %1").arg(musician));
        list->refresh();
        list->cards().first()->editButton()->click();
        auto *edit = current<DienstgeberAddSeite>();
        QVERIFY(edit);
        QCOMPARE(edit->field(QStringLiteral("Entfernungskilometer"))->text(), QStringLiteral("12,5"));
        // The mask turns this into 01.01.0000. Day and month are fine, but the year 0000 is
        // refused on saving.
        type(edit->field(QStringLiteral("Tätig seit")), QStringLiteral("01010000"));
        edit->saveButton()->click();
        QCOMPARE(edit->field(QStringLiteral("Tätig seit"))->error(),
                 QStringLiteral("Das Datum des Tätigkeitbeginns ist ungültig!"));
        type(edit->field(QStringLiteral("Tätig seit")), QStringLiteral("01042015"));
        type(edit->field(QStringLiteral("Name des Dienstgebers")), QStringLiteral("St. Marien Süd"));
        edit->textArea(QStringLiteral("Sonstiges"))->setText(QStringLiteral("Schlüssel"));
        edit->saveButton()->click();
        QCOMPARE(navigator().currentScreen(), list);
        // As with musicians, the message uses the name from before the edit.
        QCOMPARE(lastMessage(), QStringLiteral("Daten von St. Marien wurden aktualisiert."));
        const Gemeinde g = *registry().gemeindeRepositoryProvider().getById(*expected.gemeindeId);
        QCOMPARE(g.name, QStringLiteral("St. Marien Süd"));
        // 01.04.2015 as one number: 20150000 + 400 + 1.
        QCOMPARE(g.taetigseit, std::optional<qint64>(20150401));
        QCOMPARE(g.sonstiges, std::optional<QString>(QStringLiteral("Schlüssel")));
        QCOMPARE(g.gemeindedefault, 1);
        QCOMPARE(g.gemeindeBenutzer, std::optional<qint64>(musician));

        // Five services of two musicians.
        const qint64 other = addBenutzer(QStringLiteral("Bernd"));
        const qint64 e = addEntgelt(QStringLiteral("A"), QStringLiteral("Taufe"));
        // The services 0 to 2 belong to the first musician, 3 and 4 to the second. That gives the
        // 5 services and the 2 users which the dialog has to name.
        for (int i = 0; i < 5; ++i)
            addDienst(i < 3 ? musician : other, *g.gemeindeId, e);
        {
            DialogDriver driver(QStringLiteral("Löschen"));
            list->cards().first()->deleteButton()->click();
            // value(0) gives an empty string if no dialog came up, so the comparison fails instead
            // of the program crashing.
            QCOMPARE(driver.titles.value(0), QStringLiteral("Soll der Dienstgeber\nSt. Marien Süd\ngelöscht werden?"));
            QVERIFY(driver.texts.value(0).contains(QStringLiteral(
                "sind 5 Diensteinsätze zugeordnet, welche ebenfalls entfernt werden !!⚠️⚠️\n\nEs werden "
                "die Diensteinsätze aller Benutzer (2) in dieser Dienststelle/Kirchengemeinde "
                "gelöscht.")));
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM gemeinde_table")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), 0);
        // Only the employer and its services go. Both musicians stay, including the one the
        // employer was linked to.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table")), 2);
    }

    // The bubble exists only while it is open: bubble() is set after the click and null again once
    // it has closed.
    void dienstgeberInfoBubble()
    {
        auto *list = open<DienstgeberSeite>(QStringLiteral("/goto_gemeinde"));
        QVERIFY(!list->infoButton()->accessibleName().isEmpty());
        list->infoButton()->click();
        InfoBubble *bubble = list->infoButton()->bubble();
        QVERIFY(bubble);
        QTRY_VERIFY(bubble->isVisible());
        QVERIFY(bubble->text().contains(QStringLiteral(" - 1 Eintrag in der Entgelttabelle")));
        // Escape closes the bubble first, then leaves the screen.
        QTest::keyClick(bubble, Qt::Key_Escape);
        QTRY_VERIFY(!list->infoButton()->bubble());
        QCOMPARE(navigator().currentScreen(), list);
        // The next Escape is meant for the screen, so the focus is put on a control of the list
        // itself. It leads back to the "/" screen that init() placed underneath.
        list->addButton()->setFocus();
        QTest::keyClick(list->addButton(), Qt::Key_Escape);
        QCOMPARE(navigator().currentRouteName(), QStringLiteral("/"));
    }

    // --- pay table -------------------------------------------------------------------------

    void entgeltAddEditDelete()
    {
        // The cycle for a pay entry, with its single-letter group, the masked factor and the two
        // optional colours.
        auto *list = open<EntgeltTabelleSeite>(QStringLiteral("/goto_entgelttabelle"));
        QCOMPARE(list->addButton()->accessibleName(), QStringLiteral("Entgelt/Vergütung hinzufügen"));
        list->addButton()->click();
        auto *form = current<EntgeltTabelleAddSeite>();
        QVERIFY(form);
        QTRY_COMPARE(QApplication::focusWidget(), form->gruppeField()->lineEdit());
        // The empty save has two effects used below: it reports both required fields, and it fills
        // in the factor.
        form->saveButton()->click();
        QCOMPARE(form->gruppeField()->error(), QStringLiteral("Gruppenbezeichnung eingeben, z.B.: A"));
        QCOMPARE(form->artField()->error(), QStringLiteral("Beschreibung z.B.: Gottesdienst mit Taufe"));

        // Only one letter fits. "c" is taken as a capital and "d" is refused, so it neither
        // replaces the first letter nor follows it.
        QTest::keyClicks(form->gruppeField()->lineEdit(), QStringLiteral("cd"));
        QCOMPARE(form->gruppeField()->text(), QStringLiteral("C"));
        type(form->artField(), QStringLiteral("<i>Predigt</i>"));
        // The failed save wrote the default factor into the empty field.
        QCOMPARE(form->faktorField()->text(), QStringLiteral("1.5"));
        // The helper clears the field first, so the "1.5" already there does not mix with the new
        // digits. The mask then sets the comma after the first digit: 175 becomes 1,75.
        type(form->faktorField(), QStringLiteral("175"));
        QCOMPARE(form->faktorField()->text(), QStringLiteral("1,75"));
        // The first background circle is white and the fourth text circle is 0xFFC62828; both are
        // compared with the stored record below.
        form->backgroundRow()->circles().at(0)->click();
        form->textRow()->circles().at(3)->click();
        QVERIFY(form->backgroundRow()->circles().at(0)->isChecked());
        form->saveButton()->click();
        QCOMPARE(navigator().currentScreen(), list);

        const QList<Entgelt> all = registry().entgeltRepositoryProvider().getAll();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().gruppe, QStringLiteral("C"));
        QCOMPARE(all.first().artDesDienstes, std::optional<QString>(QStringLiteral("<i>Predigt</i>")));
        QCOMPARE(all.first().stundenFaktor, std::optional<double>(1.75));
        // Stored unsigned: white is 4294967295.
        QCOMPARE(all.first().backgroundcolor, std::optional<qint64>(4294967295LL));
        // The alpha byte FF sets the highest of the 32 bits, so the value has to travel as a
        // 64-bit number: 4291176488. Read as a signed 32-bit number it would turn into -3790808.
        QCOMPARE(all.first().textcolor, std::optional<qint64>(0xFFC62828LL));
        QCOMPARE(scalar(QStringLiteral("SELECT backgroundcolor FROM entgelt_tabelle_table")), 4294967295LL);

        MasterDataCard *card = list->cards().first();
        QCOMPARE(card->title(), QStringLiteral("Gruppe: C"));
        // The text of the pay entry holds tags as well and has to be shown as typed. The factor
        // appears with a point on the card and with a comma in the form.
        QCOMPARE(card->lines(), QStringList{QStringLiteral("<i>Predigt</i>\n1.75 Std.")});
        QCOMPARE(card->linesLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(card->textColor(), QColor::fromRgba(0xFFC62828));

        // Edit: "Keine" removes a colour; an untouched factor stays, a touched one is read anew.
        m_f->database.exec(QStringLiteral("UPDATE entgelt_tabelle_table SET stundenFaktor = 12.5, entgeltDefault = 1"));
        list->refresh();
        list->cards().first()->editButton()->click();
        auto *edit = current<EntgeltTabelleAddSeite>();
        QVERIFY(edit);
        // 12,5 has two digits before the comma, a shape the mask cannot produce by typing, since
        // 125 would become 1,25. It must therefore be shown and saved back as it was loaded.
        QCOMPARE(edit->faktorField()->text(), QStringLiteral("12,5"));
        QCOMPARE(edit->chosenBackground(), std::optional<QColor>(QColor(Qt::white)));
        QCOMPARE(edit->keineText()->accessibleName(), QStringLiteral("Keine Schriftfarbe"));
        QCOMPARE(edit->keineBackground()->accessibleName(), QStringLiteral("Keine Hintergrundfarbe"));
        edit->keineText()->click();
        // No text colour is chosen any more. It is stored as a missing value, not as some colour
        // number, while the white background stays chosen.
        QVERIFY(!edit->chosenText());
        edit->saveButton()->click();
        QCOMPARE(lastMessage(), QStringLiteral("Daten von C wurden aktualisiert."));
        Entgelt stored = registry().entgeltRepositoryProvider().getAll().first();
        QCOMPARE(stored.stundenFaktor, std::optional<double>(12.5));
        QCOMPARE(stored.textcolor, std::optional<qint64>());
        QCOMPARE(stored.entgeltDefault, 1);

        // A second edit of the same record, this time touching the factor. Clearing it counts as a
        // change, so the loaded 12.5 must not come back; the default 1.5 is stored.
        list->cards().first()->editButton()->click();
        // The earlier form was left by its save, so the variable is pointed at the newly opened
        // one.
        edit = current<EntgeltTabelleAddSeite>();
        edit->faktorField()->lineEdit()->setFocus();
        edit->faktorField()->lineEdit()->selectAll();
        QTest::keyClick(edit->faktorField()->lineEdit(), Qt::Key_Delete);
        QCOMPARE(edit->faktorField()->text(), QString());
        edit->saveButton()->click();
        stored = registry().entgeltRepositoryProvider().getAll().first();
        QCOMPARE(stored.stundenFaktor, std::optional<double>(1.5));

        // Four services of two musicians.
        const qint64 m1 = addBenutzer(QStringLiteral("Anna"));
        const qint64 m2 = addBenutzer(QStringLiteral("Bernd"));
        const qint64 g = addGemeinde(QStringLiteral("St. Marien"));
        // Services 1 and 3 go to the first musician, 0 and 2 to the second: four services of two
        // users for the dialog.
        for (int i = 0; i < 4; ++i)
            addDienst(i % 2 ? m1 : m2, g, *stored.entgeltId);
        {
            DialogDriver driver(QStringLiteral("Löschen"));
            list->cards().first()->deleteButton()->click();
            // The dialog names the entry by its description, not by the group letter that heads
            // the card.
            QCOMPARE(driver.titles.value(0),
                     QStringLiteral("Soll der Vergütungssatz\n<i>Predigt</i>\ngelöscht werden?"));
            QVERIFY(driver.texts.value(0).contains(QStringLiteral(
                "sind 4 Diensteinsätze zugeordnet, welche dadurch ebenfalls entfernt werden !!⚠️⚠️\n\nEs "
                "werden die Diensteinsätze aller Benutzer (2) in diesem Vergütungssatz gelöscht.")));
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM entgelt_tabelle_table")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table")), 0);
    }

    // The prefix of the input selects how it gets into the field: "paste:" through the clipboard,
    // "set:" by setText(), and no prefix by key events. "ß" is a case of its own, because its
    // usual capital form in QString is the two letters "SS", which would not fit into a field for
    // one.
    void gruppeTakesOneLetterAsCapital_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("typed a") << "a"
                                 << "A";
        QTest::newRow("typed ß stays ß") << "ß"
                                         << "ß";
        QTest::newRow("typed ä") << "ä"
                                 << "Ä";
        QTest::newRow("a digit is refused") << "1"
                                            << "";
        QTest::newRow("pasted word") << "paste:orgel"
                                     << "O";
        QTest::newRow("set by the program") << "set:b7"
                                            << "B";
    }

    // The rule of one capital letter has to hold however the text arrives. A longer text is cut to
    // its first letter instead of being refused as a whole: "orgel" gives "O" and "b7" gives "B".
    void gruppeTakesOneLetterAsCapital()
    {
        QFETCH(QString, input);
        QFETCH(QString, shown);
        registry().editEntgelttabelleItemProvider().update(-1);
        auto *form = open<EntgeltTabelleAddSeite>(QStringLiteral("/add_entgelttabelle"));
        QLineEdit *edit = form->gruppeField()->lineEdit();
        // mid(4) and mid(6) cut off "set:" and "paste:", leaving just the text that goes into the
        // field.
        if (input.startsWith(QStringLiteral("set:"))) {
            edit->setText(input.mid(4));
        } else if (input.startsWith(QStringLiteral("paste:"))) {
            QApplication::clipboard()->setText(input.mid(6));
            edit->setFocus();
            edit->paste();
        } else {
            edit->setFocus();
            typeText(edit, input);
        }
        QCOMPARE(edit->text(), shown);
        // Turning the letter into a capital must not throw the cursor to the front. It stands
        // behind the letter, or at 0 when the digit was refused and the field is empty.
        QCOMPARE(edit->cursorPosition(), int(shown.size()));
        QCOMPARE(form->gruppeField()->counterLabel()->text(), QStringLiteral("%1/1").arg(shown.size()));
    }

    // The row names show the mask with its places still open. A "#" that was not filled counts for
    // nothing: "2,5#" is stored as 2.5.
    void stundenfaktorOnSaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("empty stores the default") << "" << 1.5;
        QTest::newRow("3,##") << "3" << 3.0;
        QTest::newRow("2,5#") << "25" << 2.5;
        QTest::newRow("1,75") << "175" << 1.75;
    }

    // Checks what the masked factor becomes when it is incomplete or untouched at the moment of
    // saving.
    void stundenfaktorOnSaving()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        registry().editEntgelttabelleItemProvider().update(-1);
        auto *form = open<EntgeltTabelleAddSeite>(QStringLiteral("/add_entgelttabelle"));
        QCOMPARE(form->faktorField()->lineEdit()->placeholderText(), QStringLiteral("#,## Std."));
        type(form->gruppeField(), QStringLiteral("D"));
        type(form->artField(), QStringLiteral("Taufe"));
        // The field of a new form is empty, so the digits are sent without clearing it first. For
        // the empty row no key is sent at all, and the save has to supply the 1.5.
        QTest::keyClicks(form->faktorField()->lineEdit(), typed);
        form->saveButton()->click();
        const QList<Entgelt> all = registry().entgeltRepositoryProvider().getAll();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().stundenFaktor, std::optional<double>(stored));
        // No circle was clicked, so there is no colour at all, which is different from a stored 0.
        QCOMPARE(all.first().backgroundcolor, std::optional<qint64>());
    }

    // The numbers are wrapped in qint64() because a data column accepts only exactly its declared
    // type; a bare 0 would be an int. 0xDD of 0xFF is 221 of 255, the 87 % in the name of the
    // group X row.
    void entgeltCardColours_data()
    {
        QTest::addColumn<QString>("gruppe");
        QTest::addColumn<qint64>("text");        // 0: none
        QTest::addColumn<qint64>("background");  // 0: none
        QTest::addColumn<QColor>("shownText");
        QTest::addColumn<QColor>("shownBackground");
        QTest::newRow("group C in its green")
            << "C" << qint64(0) << qint64(0) << QColor::fromRgba(0xFF4CAF50) << QColor(Qt::white);
        QTest::newRow("own text colour") << "C" << qint64(0xFFC62828) << qint64(0) << QColor::fromRgba(0xFFC62828)
                                         << QColor(Qt::white);
        QTest::newRow("group X in black at 87 %")
            << "X" << qint64(0) << qint64(0) << QColor::fromRgba(0xDD000000) << QColor(Qt::white);
        QTest::newRow("own background") << "A" << qint64(0) << qint64(0xFFE3F2FD) << QColor::fromRgba(0xFF9C27B0)
                                        << QColor::fromRgba(0xFFE3F2FD);
    }

    // An entry's own colour goes before the colour of its group, and without a background of its
    // own the card is white. Checked on a real card for the light theme and by calling
    // cardColors() directly for the dark one.
    void entgeltCardColours()
    {
        QFETCH(QString, gruppe);
        QFETCH(qint64, text);
        QFETCH(qint64, background);
        QFETCH(QColor, shownText);
        QFETCH(QColor, shownBackground);
        Entgelt e;
        e.gruppe = gruppe;
        e.artDesDienstes = QStringLiteral("Dienst");
        e.stundenFaktor = 2.0;
        // The 0 from the data row is stored as a present value, so this also proves that a colour
        // of 0 is treated like none.
        e.textcolor = text;
        e.backgroundcolor = background;
        QVERIFY(registry().entgeltRepositoryProvider().insert(e) > 0);
        auto *list = open<EntgeltTabelleSeite>(QStringLiteral("/goto_entgelttabelle"));
        QCOMPARE(list->cards().first()->textColor(), shownText);
        QCOMPARE(list->cards().first()->backgroundColor(), shownBackground);

        // On the dark theme an entry without colours keeps the dark card and a readable group colour.
        const EntgeltTabelleSeite::CardColors dark = EntgeltTabelleSeite::cardColors(e, ThemeColors::darkTheme());
        // The two cases follow different rules. Without own colours the card leaves its background
        // to the theme, reported as an invalid colour, and the text has to suit the dark surface.
        // With at least one own colour the text is the same as on the light theme.
        if (text == 0 && background == 0) {
            QVERIFY(!dark.background.isValid());
            // Without a colour of its own the card draws in the theme's text colour: either way, what is
            // drawn must be readable on the dark surface (black at 87 % for group X would not be).
            const QColor drawn = dark.text.isValid() ? dark.text : ThemeColors::darkTheme().text;
            QVERIFY2(EntgeltDropdownWidget::contrast(drawn, ThemeColors::darkTheme().surface) >= 4.5,
                     qPrintable(drawn.name(QColor::HexArgb)));
        } else {
            QCOMPARE(dark.text, shownText);
        }
    }

    void cardOfItsOwnColoursKeepsItsBoxReadableOnTheDarkTheme_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("unticked") << false;
        QTest::newRow("ticked") << true;
    }

    // A card with a light background of its own stays light on the dark theme, so the tick box on
    // it must not be drawn in dark theme colours. The test looks at the painted pixels, as the
    // colours of a box depend on how it is drawn.
    void cardOfItsOwnColoursKeepsItsBoxReadableOnTheDarkTheme()
    {
        QFETCH(bool, ticked);
        // The theme is switched before the list is opened, so the card is built under the dark
        // theme from the start.
        registry().themeModeProvider().update(ThemeMode::Dark);
        Entgelt e;
        e.gruppe = QStringLiteral("I");
        e.artDesDienstes = QStringLiteral("Instrumentalchor");
        e.stundenFaktor = 2.0;
        e.backgroundcolor = 0xFFE3F2FD;
        e.entgeltDefault = ticked ? 1 : 0;
        QVERIFY(registry().entgeltRepositoryProvider().insert(e) > 0);
        auto *list = open<EntgeltTabelleSeite>(QStringLiteral("/goto_entgelttabelle"));
        QCheckBox *box = list->cards().first()->defaultBox();
        QCOMPARE(box->isChecked(), ticked);
        // The square is light like the card (an empty box, not a dark block), the tick dark on it.
        const QImage picture = box->grab().toImage();
        // Both start at the opposite end of the range from 0 to 1, so the first pixel already
        // replaces them.
        qreal lightest = 0;
        qreal darkest = 1;
        // Leaves out four pixels on each side, so that the outline of the box does not count as a
        // dark or light spot. If the picture were too small for that, the loops would not run, and
        // the lightness check would fail with 0.
        const QRect inner = picture.rect().adjusted(4, 4, -4, -4);
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const qreal lightness = QColor(picture.pixel(x, y)).lightnessF();
                lightest = qMax(lightest, lightness);
                darkest = qMin(darkest, lightness);
            }
        }
        QVERIFY2(lightest > 0.8, qPrintable(QString::number(lightest)));
        // Only a ticked box has something dark to find; for an empty one the light square is all
        // that is required.
        if (ticked)
            QVERIFY2(darkest < 0.35, qPrintable(QString::number(darkest)));
    }

    // A row of circles behaves like a group of radio buttons: Tab enters and leaves it as a whole,
    // the arrows move inside it, and only Space changes the chosen colour.
    void colourCirclesWithTheKeyboard()
    {
        registry().editEntgelttabelleItemProvider().update(-1);
        auto *form = open<EntgeltTabelleAddSeite>(QStringLiteral("/add_entgelttabelle"));
        const QList<QAbstractButton *> circles = form->backgroundRow()->circles();
        QCOMPARE(circles.size(), 10);
        QCOMPARE(circles.at(0)->accessibleName(), QStringLiteral("Weiß"));
        QCOMPARE(circles.at(1)->accessibleName(), QStringLiteral("Hellblau"));
        // One stop for Tab, the arrows move on, Space chooses.
        form->faktorField()->lineEdit()->setFocus();
        QTest::keyClick(form->faktorField()->lineEdit(), Qt::Key_Tab);  // "Keine"
        // The key is sent to whatever has the focus, the "Keine" button of the background row, and
        // the next stop has to be the first circle.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), circles.at(0));
        // Each key goes to the circle that should have the focus by then: Right on circle 0 leads
        // to 1, Right on circle 1 leads to 2.
        QTest::keyClick(circles.at(0), Qt::Key_Right);
        QTest::keyClick(circles.at(1), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), circles.at(2));
        QTest::keyClick(circles.at(2), Qt::Key_Space);
        // The colour of circle 2. Moving over circle 1 has not chosen it, and circle 0 is not
        // chosen either.
        QCOMPARE(form->chosenBackground(), std::optional<QColor>(QColor::fromRgba(0xFFE8F5E9)));
        QVERIFY(circles.at(2)->isChecked());
        QVERIFY(!circles.at(0)->isChecked());
        // Tab from the third circle skips the remaining seven and lands on the "Keine" button of
        // the text colour row.
        QTest::keyClick(circles.at(2), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->keineText());
        // The tick has to stand out from its circle: black on white, white on the dark blue.
        QCOMPARE(ColorPickerRow::checkMarkColor(QColor(Qt::white)), QColor(Qt::black));
        QCOMPARE(ColorPickerRow::checkMarkColor(QColor::fromRgba(0xFF1565C0)), QColor(Qt::white));
    }

    // --- shared behaviour ------------------------------------------------------------------

    void enterMovesOnAndNeverSaves()
    {
        // Clears the id, so the form opens for a new record.
        registry().editGemeindeItemProvider().update(-1);
        auto *form = open<DienstgeberAddSeite>(QStringLiteral("/add_gemeinde"));
        FormField *name = form->field(QStringLiteral("Name des Dienstgebers"));
        type(name, QStringLiteral("St. Marien"));
        // Return in a text field moves the focus to the next one. The name is the only required
        // field and is already filled, so a save triggered by Return would succeed and show up in
        // the count below.
        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->field(QStringLiteral("Straße Hausnummer"))->lineEdit());
        QCOMPARE(navigator().currentScreen(), form);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM gemeinde_table")), 0);
        // Escape leaves without storing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(navigator().currentRouteName(), QStringLiteral("/"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM gemeinde_table")), 0);
    }

    // Reset puts the loaded texts back and removes the errors, but leaves the colours as chosen.
    // The test changes one of each kind before pressing it.
    void resetShowsTheLoadedValues()
    {
        const qint64 id = addEntgelt(QStringLiteral("B"), QStringLiteral("Trauung"), 2.5);
        registry().editEntgelttabelleItemProvider().update(id);
        auto *form = open<EntgeltTabelleAddSeite>(QStringLiteral("/edit_entgelttabelle"));
        // An empty text only clears the field here, which makes the following save fail and
        // produces the error that the reset has to remove.
        type(form->artField(), QString());
        form->textRow()->circles().at(1)->click();
        form->saveButton()->click();
        QVERIFY(!form->artField()->error().isEmpty());
        form->resetButton()->click();
        QCOMPARE(form->artField()->text(), QStringLiteral("Trauung"));
        QCOMPARE(form->faktorField()->text(), QStringLiteral("2,5"));
        QCOMPARE(form->artField()->error(), QString());
        // The chosen colours stay.
        QCOMPARE(form->chosenText(), std::optional<QColor>(QColor::fromRgba(0xFF1565C0)));
    }

    // The bubble's link must go through the platform's link launcher. The fixture's launcher
    // records the addresses it is given, so they can be compared.
    void examInfoOpensItsLinkThroughTheLauncher()
    {
        registry().editBenutzerItemProvider().update(-1);
        auto *form = open<BenutzerAddSeite>(QStringLiteral("/add_benutzer"));
        form->pruefungInfo()->click();
        InfoBubble *bubble = form->pruefungInfo()->bubble();
        QVERIFY(bubble);
        QVERIFY(bubble->text().contains(QStringLiteral("TV-L 9: Mit A oder B-Prüfung")));
        // The link in the text itself, reached with Tab and opened with Enter as a keyboard user does.
        QTest::keyClick(bubble->label(), Qt::Key_Tab);
        QTest::keyClick(bubble->label(), Qt::Key_Return);
        // The whole list is compared, so the link has to be opened once and not twice.
        QCOMPARE(m_f->platform.linkLauncher.opened,
                 QList<QUrl>{QUrl(QStringLiteral("https://www.ekd.de/arbeitsrechtliche-kommission"))});
        bubble->close();
        form->stufeInfo()->click();
        QVERIFY(form->stufeInfo()->bubble()->text().contains(QStringLiteral("|Stf|")));
        form->stufeInfo()->bubble()->close();
    }

    void everyControlHasANameAndEveryFieldItsLabel_data()
    {
        QTest::addColumn<QString>("route");
        // The route doubles as the name of the row, so a failure names the screen directly.
        for (const char *route : {"/goto_benutzer", "/edit_benutzer", "/goto_gemeinde", "/edit_gemeinde",
                                  "/goto_entgelttabelle", "/edit_entgelttabelle"})
            QTest::newRow(route) << QString::fromLatin1(route);
    }

    // Looks for controls without an accessible name and for fields without a label on the lists
    // and the edit forms.
    void everyControlHasANameAndEveryFieldItsLabel()
    {
        QFETCH(QString, route);
        // A record of each kind is stored and set for editing, whichever route is tested. The
        // lists then have a card with its buttons to check, and the edit forms find their record.
        registry().editBenutzerItemProvider().update(addBenutzer(QStringLiteral("Anna")));
        registry().editGemeindeItemProvider().update(addGemeinde(QStringLiteral("St. Marien")));
        registry().editEntgelttabelleItemProvider().update(addEntgelt(QStringLiteral("A"), QStringLiteral("Taufe")));
        QWidget *screen = navigator().pushNamed(route);
        QVERIFY(screen);
        QCoreApplication::processEvents();
        const AccessibilityChecks::Result result = AccessibilityChecks::check(screen);
        QCOMPARE(result.unnamed, QStringList());
        QCOMPARE(result.withoutLabel, QStringList());
        // An empty result in both lists would also come from a check that found nothing to look
        // at. At least five controls prove that the screen was really searched.
        QVERIFY(result.controls >= 5);
    }

    // The number is the position of the entry in the left drawer, and the row is named after its
    // text.
    void drawerRoundTrip_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("route");
        QTest::newRow("Persönliche Daten") << 0 << "/goto_benutzer";
        QTest::newRow("Dienststelle(n) verwalten") << 1 << "/goto_gemeinde";
        QTest::newRow("Vergütungstabelle festlegen") << 2 << "/goto_entgelttabelle";
    }

    // Goes from the main screen through the drawer to a list and back, and checks that a default
    // set in the list arrives on the main screen.
    void drawerRoundTrip()
    {
        QFETCH(int, entry);
        QFETCH(QString, route);
        addBenutzer(QStringLiteral("Anna"), 1);
        addGemeinde(QStringLiteral("St. Marien"), 1);
        addEntgelt(QStringLiteral("B"), QStringLiteral("Gottesdienst"));
        // Removes the plain widget from init() as well, so /home is the bottom screen. The records
        // are stored before this, so they are there when the main screen is built.
        navigator().pushNamedAndRemoveAll(QStringLiteral("/home"));
        auto *home = current<AlleDiensteSeite>();
        QVERIFY(home);
        QCoreApplication::processEvents();
        home->openLeftDrawer();
        auto *drawer = home->findChild<LeftDrawer *>();
        QVERIFY(drawer);
        drawer->chooseEntry(entry);
        QCOMPARE(navigator().currentRouteName(), route);
        auto *list = qobject_cast<MasterDataListSeite *>(navigator().currentScreen());
        QVERIFY(list);
        QCOMPARE(list->cards().size(), 1);
        // A new default in the list is what the main screen pre-selects on return.
        const qint64 second = entry == 0   ? addBenutzer(QStringLiteral("Bernd"))
                              : entry == 1 ? addGemeinde(QStringLiteral("St. Petri"))
                                           : addEntgelt(QStringLiteral("C"), QStringLiteral("Predigt"));
        // The second record was stored past the open list, so its card appears only after this. It
        // is then the card at index 1.
        list->refresh();
        list->cards().at(1)->defaultBox()->click();
        list->titleBar()->findChild<QToolButton *>()->click();  // the back arrow
        QCOMPARE(navigator().currentScreen(), home);
        // The main screen may take over the new default only after it is shown again, so the check
        // waits. The musician is read from the provider in the registry, employer and pay entry
        // from the controller of the main screen.
        QTRY_COMPARE(entry == 0   ? registry().aktuellerBenutzerProvider().value()
                     : entry == 1 ? home->controller().selectedGemeindeId()
                                  : home->controller().selectedEntgeltId(),
                     std::optional<qint64>(second));
    }
};

// Creates the QApplication and runs the test class. The moc file has to be included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMasterDataScreens)
#include "tst_master_data_screens.moc"
