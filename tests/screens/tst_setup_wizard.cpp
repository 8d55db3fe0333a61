/*
 * Drives the setup wizard in a shown window and checks three things after each move: the page and
 * messages on screen, the rows in the database, and the navigator's routes with the dismissed
 * flag. The free helpers open the wizard, find fields and buttons by their German labels and walk
 * the short form up to a chosen page, and the test slots build on them. A test signs in before it
 * opens the wizard if it wants the welcome page, because a signed-out wizard starts with the
 * account page. Pages store their row when left forwards, so walking also writes data.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include "database/daos/benutzer_dao.h"
#include "database/daos/entgelt_dao.h"
#include "database/daos/gemeinde_dao.h"
#include "repositories/interfaces/i_benutzer_repository.h"
#include "repositories/interfaces/i_entgelt_repository.h"
#include "repositories/interfaces/i_gemeinde_repository.h"
#include "screens/setup/setup_benutzer_page.h"
#include "screens/setup/setup_gemeinde_page.h"
#include "screens/setup/setup_info_page.h"
#include "screens/setup/setup_konto_page.h"
#include "screens/setup/setup_pauschal_page.h"
#include "screens/setup/setup_wizard_seite.h"
#include "services/master_data/add_entgellt_list.h"
#include "support/accessibility_checks.h"
#include "support/app_fixture.h"
#include "support/gui_helpers.h"
#include "widgets/busy_button.h"
#include "widgets/form_field.h"
#include "widgets/screen_scaffold.h"
#include "widgets/setup_choice_field.h"
#include "widgets/setup_text_area.h"
#include "widgets/snack_bar_host.h"
#include "widgets/title_bar.h"

namespace {

// Has a capital letter because the account page refuses a password without one. The same value
// registers the accounts and signs them in again.
const QString kPassword = QStringLiteral("Orgel2024");
// The two buttons of the welcome page. click() compares the full text, so the dash and the
// spelling must match the page exactly. formDepthFollowsTheChoice also compares against kLang to
// work out the mode it expects.
const QString kKurz = QStringLiteral("Kurzfassung – nur notwendige Daten");
const QString kLang = QStringLiteral("Langfassung – alle Daten abfragen");

using Page = SetupWizardSeite::Page;

// Finds a field by its exact label, including the " *" of a required one, whether or not it is
// visible. Pass a page as root, not the wizard: "Telefon" and "E-Mail" occur on both the musician
// and the employer page, and the first match wins. A missing label ends the whole test program
// through qFatal, so callers use the result without a null check, and the final return only
// satisfies the compiler.
FormField *field(QWidget *root, const QString &label)
{
    const auto fields = root->findChildren<FormField *>();
    for (FormField *f : fields) {
        if (f->label() == label)
            return f;
    }
    qFatal("no field %s", qPrintable(label));
    return nullptr;
}

// setText puts the text in at once, without key events and without a validator rejecting it. Tests
// that want the input filters to take part type with key clicks instead.
void setField(QWidget *root, const QString &label, const QString &text)
{
    field(root, label)->lineEdit()->setText(text);
}

// The labels of the text fields a user sees on a page, top to bottom.
QStringList visibleFieldLabels(QWidget *page)
{
    QStringList labels;
    // Text fields and text areas are collected in one pass so that they stay interleaved:
    // "Sonstiges" has its place between two plain fields. findChildren goes depth-first in child
    // order, so the result matches the screen only while widgets are added to the page from top to
    // bottom.
    const auto children = page->findChildren<QWidget *>();
    for (QWidget *w : children) {
        // Visibility is asked relative to the page, so a field counts as hidden only if it or
        // something between it and the page was hidden, whatever state the page's own parents are
        // in.
        if (!w->isVisibleTo(page))
            continue;
        if (auto *f = qobject_cast<FormField *>(w))
            labels << f->label();
        else if (auto *a = qobject_cast<SetupTextArea *>(w))
            labels << a->label();
    }
    return labels;
}

// One preference per account: for user 7 the key is the prefix followed by "7". An account that
// has not left the wizard has no value at all, which reads as an empty optional and not as false.
QString dismissedKey(qint64 userId)
{
    return SetupWizardSeite::kDismissedKeyPrefix + QString::number(userId);
}

// Precondition: somebody is signed in. Both the user and its id are dereferenced without a check.
qint64 signedInId(AppFixture &f)
{
    return *f.auth().state().user->userId;
}

// Registers the first account of the empty database, which becomes an administrator and is signed
// in straight away. A failing QVERIFY leaves only this helper, so the calling test carries on with
// the failure already recorded.
void signInAdmin(AppFixture &f)
{
    const auto failure = AppFixture::await(
        f.auth().registerAccount(QStringLiteral("kantorin@example.de"), kPassword, QStringLiteral("Kantorin")));
    QVERIFY(!failure);
}

// The wizard as the first route of a shown window, as the main screen or a test opens it.
SetupWizardSeite *openWizard(AppFixture &f)
{
    // Returns null if the window does not come up or the route does not lead to the wizard, so
    // callers check the result before using it. Sign-in has to happen before this call, as it
    // decides which page comes first.
    QWidget *window = f.app->window();
    window->resize(900, 700);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    // Keyboard focus exists only in the active window. Without the activation and the wait below,
    // the checks on QApplication::focusWidget() would find nothing.
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    return qobject_cast<SetupWizardSeite *>(f.navigator().pushNamed(QStringLiteral("/setup")));
}

// Ends the test program if the button is missing or hidden, so no test can press something a user
// could not see. The button's handlers run before click() returns, which is why callers can check
// the new page on the very next line.
void click(QWidget *root, const QString &text)
{
    QPushButton *button = buttonWithText(root, text);
    if (!button || !button->isVisibleTo(root->window()))
        qFatal("no visible button %s", qPrintable(text));
    button->click();
}

// Fills the four entries the musician page insists on and nothing else, so the page can be left in
// the short and in the long form. The default name is also the one a later query looks up in
// benutzer_table.
void fillMusician(SetupBenutzerPage *page, const QString &name = QStringLiteral("Anna Kantor"))
{
    setField(page, QStringLiteral("Vollständiger Name *"), name);
    setField(page, QStringLiteral("Vorname *"), QStringLiteral("Anna"));
    setField(page, QStringLiteral("Nachname *"), QStringLiteral("Kantor"));
    page->pruefungField()->comboBox()->setCurrentIndex(2);  // C-Prüfung
}

// Signed in, from the welcome page to the given page of the short form.
void walkTo(SetupWizardSeite *w, Page target)
{
    // Must start on the welcome page. Walking has side effects: reaching Gemeinde stores one
    // musician, and reaching Entgelte or Pauschal stores an employer as well, so tests that count
    // rows have to reckon with them. There is no stop for Konto or Fertig; a target not listed
    // below ends on Pauschal. A failed QCOMPARE leaves only this helper.
    QCOMPARE(w->currentPage(), Page::Begruessung);
    if (target == Page::Begruessung)
        return;
    click(w->begruessungPage(), kKurz);
    if (target == Page::Benutzer)
        return;
    fillMusician(w->benutzerPage());
    w->benutzerPage()->nextButton()->click();
    QCOMPARE(w->currentPage(), Page::Gemeinde);
    if (target == Page::Gemeinde)
        return;
    setField(w->gemeindePage(), QStringLiteral("Name der Gemeinde *"), QStringLiteral("St. Marien"));
    w->gemeindePage()->nextButton()->click();
    QCOMPARE(w->currentPage(), Page::Entgelte);
    if (target == Page::Entgelte)
        return;
    click(w->entgeltePage(), QStringLiteral("Ein Pauschalentgelt festlegen"));
    QCOMPARE(w->currentPage(), Page::Pauschal);
}

QString title(SetupWizardSeite *w)
{
    return w->titleBar()->title();
}

}  // namespace

// Each test slot creates its own AppFixture, so accounts, rows, preferences and routes do not
// carry over and the row counts start from zero. A slot with a matching _data function runs once
// per row of it, with a new fixture each time.
class TestSetupWizard : public QObject
{
    Q_OBJECT

private slots:
    // Takes the account page through three attempts, namely empty, partly wrong and valid, and
    // then checks where the wizard continues once the account exists.
    void signedOutStartsWithTheAccountAndContinuesWithTheMusician()
    {
        AppFixture f;
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        // The auth state may still be loading when the wizard opens. The checks after this line
        // read the page once and do not wait, so loading has to be over first.
        QTRY_VERIFY(!f.auth().state().isLoading);
        QCOMPARE(title(w), QStringLiteral("Einrichtung – Konto einrichten"));
        QVERIFY(w->hasAuthStep());
        QCOMPARE(w->authOffset(), 1);
        QVERIFY(w->kontoPage()->isVisible());
        QVERIFY(!w->cancelButton()->isVisible());

        SetupKontoPage *konto = w->kontoPage();
        konto->submitButton()->click();
        QCOMPARE(konto->nameField()->error(), QStringLiteral("Name erforderlich"));
        QCOMPARE(konto->emailField()->error(), QStringLiteral("E-Mail erforderlich"));
        QCOMPARE(konto->passwordField()->error(), QStringLiteral("Passwort erforderlich"));
        QVERIFY(konto->passwordField()->passwordHidden());

        konto->nameField()->setText(QStringLiteral("   "));  // blanks only count as empty
        typeText(konto->emailField()->lineEdit(), QStringLiteral(" Jürgen@Example.de "));
        // Differs from kPassword only in the missing capital, so the message about the capital is
        // the one rule left to complain.
        konto->passwordField()->setText(QStringLiteral("orgel2024"));
        konto->submitButton()->click();
        QCOMPARE(konto->nameField()->error(), QStringLiteral("Name erforderlich"));
        QCOMPARE(konto->emailField()->error(), QString());
        QCOMPARE(konto->passwordField()->error(), QStringLiteral("Mindestens ein Großbuchstabe"));
        // One bad field is enough to hold back the registration: the address was fine, yet no
        // account was created.
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM app_user_table")), 0);

        konto->nameField()->setText(QStringLiteral(" Jürgen Kantor "));
        konto->passwordField()->setText(kPassword);
        // Enter in the password field presses the page's button.
        konto->passwordField()->lineEdit()->setFocus();
        // Registration finishes after the key press has returned, so the next title is waited for
        // and not compared at once.
        QTest::keyClick(konto->passwordField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(title(w), QStringLiteral("Einrichtung – Benutzer einrichten"));

        QVERIFY(f.auth().state().isAdmin());
        QCOMPARE(f.auth().state().user->email, QStringLiteral("jürgen@example.de"));
        QCOMPARE(f.auth().state().user->displayName, std::optional<QString>(QStringLiteral("Jürgen Kantor")));
        // Without an account step the counter reads 0 for the welcome, 1 for the musician and 2
        // for the employer. Registering therefore lands on 1 and skips the welcome, and the offset
        // drops from 1 to 0 because the account step no longer counts.
        QCOMPARE(w->stepCounter(), 1);
        QCOMPARE(w->authOffset(), 0);
        QVERIFY(!w->mode());  // the welcome page was passed over: the short form applies
        QVERIFY(!w->benutzerPage()->isLangform());
        QVERIFY(w->cancelButton()->isVisible());
        // The account page lives on behind the later ones, so the password must not stay in its
        // field.
        QVERIFY(konto->passwordField()->text().isEmpty());

        // Going back leads to the welcome page that was passed over, not to the account page,
        // since the account now exists.
        w->benutzerPage()->backButton()->click();
        QCOMPARE(w->currentPage(), Page::Begruessung);
        QCOMPARE(title(w), QStringLiteral("Einrichtung – Begrüßung"));
        QVERIFY(!w->cancelButton()->isVisible());
    }

    // With an account already signed in there is no account step. The welcome page carries no
    // cancel button, and its text is plain, so markup in it would appear as ordinary characters.
    void signedInStartsWithTheWelcome()
    {
        AppFixture f;
        signInAdmin(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        QCOMPARE(title(w), QStringLiteral("Einrichtung – Begrüßung"));
        QCOMPARE(w->stepCounter(), 0);
        QVERIFY(!w->hasAuthStep());
        QVERIFY(!w->cancelButton()->isVisible());
        QVERIFY(buttonWithText(w->begruessungPage(), kKurz)->isVisible());
        QVERIFY(buttonWithText(w->begruessungPage(), kLang)->isVisible());
        QCOMPARE(w->begruessungPage()->textLabel()->textFormat(), Qt::PlainText);
    }

    // The labels are listed in screen order, and a trailing " *" belongs to the label. In both
    // lists the short form is the beginning of the long one, so the long form only appends fields.
    // The check boxes and the exam choice are not text fields and are checked separately in the
    // test.
    void formDepthFollowsTheChoice_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("musician");
        QTest::addColumn<QStringList>("employer");
        QTest::newRow("kurz") << kKurz << QStringList{"Vollständiger Name *", "Vorname *", "Nachname *"}
                              << QStringList{"Name der Gemeinde *", "Ort", "Straße"};
        QTest::newRow("lang") << kLang
                              << QStringList{"Vollständiger Name *",
                                             "Vorname *",
                                             "Nachname *",
                                             "Straße Hausnummer",
                                             "PLZ Ort",
                                             "Stundensatz (€)",
                                             "Geburtsdatum (TT.MM.JJJJ)",
                                             "Prüfungsjahr (JJJJ oder TT.MM.JJJJ)",
                                             "Stufe",
                                             "Berufsstart (TT.MM.JJJJ)",
                                             "Wochenarbeitszeit (h)",
                                             "Sonstiges",
                                             "Telefon",
                                             "E-Mail",
                                             "Bemerkung"}
                              << QStringList{
                                     "Name der Gemeinde *",  "Ort",     "Straße", "Arbeitgebernummer", "Personalnummer",
                                     "Entfernungskilometer", "Telefon", "E-Mail"};
    }

    void formDepthFollowsTheChoice()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, musician);
        QFETCH(QStringList, employer);
        AppFixture f;
        signInAdmin(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        click(w->begruessungPage(), button);
        SetupBenutzerPage *page = w->benutzerPage();
        // The expected mode follows from the button pressed. The same flag decides whether the
        // captions of the long form may show on the musician and employer pages.
        const bool lang = button == kLang;
        QCOMPARE(w->mode(), std::optional<SetupMode>(lang ? SetupMode::lang : SetupMode::kurz));
        QCOMPARE(title(w), QStringLiteral("Einrichtung – Benutzer einrichten"));
        QVERIFY(w->cancelButton()->isVisible());
        QCOMPARE(visibleFieldLabels(page), musician);
        // The organist box is ticked from the start and the choirmaster box is not, which is why
        // fillMusician touches neither of them.
        QVERIFY(page->organistBox()->isVisible() && page->organistBox()->isChecked());
        QVERIFY(page->chorleiterBox()->isVisible() && !page->chorleiterBox()->isChecked());
        QVERIFY(page->pruefungField()->isVisible());
        QCOMPARE(page->pruefungField()->comboBox()->placeholderText(), QStringLiteral("Bitte wählen …"));
        QCOMPARE(page->langCaption()->isVisible(), lang);

        fillMusician(page);
        page->nextButton()->click();
        QCOMPARE(title(w), QStringLiteral("Einrichtung – Gemeinde einrichten"));
        QCOMPARE(visibleFieldLabels(w->gemeindePage()), employer);
        QCOMPARE(w->gemeindePage()->langCaption()->isVisible(), lang);
    }

    // Pressing the forward button at the bottom of an empty long form has to mark the required
    // fields, bring the user back to the first of them and store nothing.
    void emptyMusicianPageShowsMessagesAndScrollsUp()
    {
        AppFixture f;
        signInAdmin(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        f.app->window()->resize(800, 500);  // the long form needs to scroll
        click(w->begruessungPage(), kLang);
        QScrollBar *bar = w->findChild<ScreenScaffold *>()->scrollArea()->verticalScrollBar();
        // The scroll range is known only after the long form has been laid out. Setting the bar
        // before that would leave it at 0, and there would be no way up to test.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());

        w->benutzerPage()->nextButton()->click();
        SetupBenutzerPage *page = w->benutzerPage();
        QCOMPARE(field(page, QStringLiteral("Vollständiger Name *"))->error(), QStringLiteral("Name erforderlich"));
        QCOMPARE(field(page, QStringLiteral("Vorname *"))->error(), QStringLiteral("Vorname erforderlich"));
        QCOMPARE(field(page, QStringLiteral("Nachname *"))->error(), QStringLiteral("Nachname erforderlich"));
        QCOMPARE(page->pruefungField()->error(), QStringLiteral("Prüfung erforderlich"));

        // Back to the top, smoothly.
        QPropertyAnimation *scroll = w->scrollAnimation();
        // These checks come before the event loop turns again, so the animation is running but the
        // bar has not yet arrived at 0. QTRY_COMPARE then lets the loop run until it does, well
        // beyond the 300 ms the animation takes.
        QCOMPARE(scroll->state(), QAbstractAnimation::Running);
        QCOMPARE(scroll->duration(), 300);
        QCOMPARE(scroll->easingCurve().type(), QEasingCurve::InOutQuad);
        QCOMPARE(scroll->targetObject(), bar);
        QVERIFY(bar->value() > 0);
        QTRY_COMPARE(bar->value(), 0);
        QCOMPARE(QApplication::focusWidget(), field(page, QStringLiteral("Vollständiger Name *"))->lineEdit());

        QCOMPARE(w->currentPage(), Page::Benutzer);
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table")), 0);
    }

    // Fills in the long form except for the town, and compares the stored musician as a whole, so
    // a field that is lost, swapped or converted differently makes the test fail.
    void musicianLongFormIsStoredAsTyped()
    {
        AppFixture f;
        signInAdmin(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        click(w->begruessungPage(), kLang);
        SetupBenutzerPage *page = w->benutzerPage();

        // Typed with the keyboard, so the input filters of the number and date fields take part.
        typeText(field(page, QStringLiteral("Vollständiger Name *"))->lineEdit(), QStringLiteral(" Jürgen Böhm "));
        typeText(field(page, QStringLiteral("Vorname *"))->lineEdit(), QStringLiteral("Jürgen"));
        typeText(field(page, QStringLiteral("Nachname *"))->lineEdit(), QStringLiteral("Böhm"));
        typeText(field(page, QStringLiteral("Straße Hausnummer"))->lineEdit(), QStringLiteral("Kirchgasse 3"));
        page->organistBox()->setChecked(false);
        page->chorleiterBox()->setChecked(true);
        page->pruefungField()->comboBox()->setCurrentIndex(3);
        // The filter drops the "x" and the comma counts as the decimal sign, so 23.5 is stored.
        // Below, "4a" becomes 4 in the same way, and "12.25" shows that a point works too.
        QTest::keyClicks(field(page, QStringLiteral("Stundensatz (€)"))->lineEdit(), QStringLiteral("23,5x"));
        QTest::keyClicks(field(page, QStringLiteral("Geburtsdatum (TT.MM.JJJJ)"))->lineEdit(),
                         QStringLiteral("07.03.1985"));
        QTest::keyClicks(field(page, QStringLiteral("Prüfungsjahr (JJJJ oder TT.MM.JJJJ)"))->lineEdit(),
                         QStringLiteral("1995"));
        QTest::keyClicks(field(page, QStringLiteral("Stufe"))->lineEdit(), QStringLiteral("4a"));
        QTest::keyClicks(field(page, QStringLiteral("Berufsstart (TT.MM.JJJJ)"))->lineEdit(),
                         QStringLiteral("7.3.2001"));  // not a full date: none
        QTest::keyClicks(field(page, QStringLiteral("Wochenarbeitszeit (h)"))->lineEdit(), QStringLiteral("12.25"));
        page->sonstigesField()->setText(QStringLiteral("Zeile 1\nZeile 2"));
        setField(page, QStringLiteral("Telefon"), QStringLiteral("+49 521 123"));
        setField(page, QStringLiteral("E-Mail"), QStringLiteral("j.boehm@example.de"));
        page->bemerkungField()->setText(QStringLiteral("<b>kein HTML</b>"));
        page->nextButton()->click();
        QCOMPARE(w->currentPage(), Page::Gemeinde);

        const QList<Benutzer> all = f.registry.benutzerRepositoryProvider().getAll();
        QCOMPARE(all.size(), 1);
        // The id is taken from the stored row because the database assigns it. The remaining
        // values are set by hand. The name keeps its outer blanks here, unlike the name of an
        // account.
        Benutzer expected;
        expected.benutzerId = all.first().benutzerId;
        expected.benutzerDefault = 1;
        expected.name = QStringLiteral(" Jürgen Böhm ");
        expected.vorname = QStringLiteral("Jürgen");
        expected.nachname = QStringLiteral("Böhm");
        expected.strasse = QStringLiteral("Kirchgasse 3");
        expected.ort = QString();  // empty field: empty text
        // Dates are stored as the number YYYYMMDD: 07.03.1985 becomes 19850307. An exam year on
        // its own counts as the first of January, so 1995 becomes 19950101.
        expected.geburtsdatum = 19850307;
        expected.pruefung = QStringLiteral("B-Prüfung");
        expected.pruefungsjahr = 19950101;
        expected.stufe = 4;
        expected.berufstart = std::nullopt;
        expected.organist = 0;
        expected.chorleiter = 1;
        expected.telefon = QStringLiteral("+49 521 123");
        expected.email = QStringLiteral("j.boehm@example.de");
        expected.stundenSatz = 23.5;
        expected.wochenarbeitszeit = 12.25;
        // Markup is stored character for character, neither interpreted nor stripped.
        expected.bemerkung = QStringLiteral("<b>kein HTML</b>");
        expected.sonstiges = QStringLiteral("Zeile 1\nZeile 2");
        QCOMPARE(all.first(), expected);

        // Going back and on again stores a second musician: data written stays written.
        w->gemeindePage()->backButton()->click();
        QCOMPARE(w->currentPage(), Page::Benutzer);
        page->nextButton()->click();
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table")), 2);
    }

    // Entries made in the long form stay in the page when the user goes back and picks the short
    // one. They must then be ignored both by validation and by storing, while the fields still on
    // show keep their text.
    void shortFormStoresOnlyWhatItShows()
    {
        AppFixture f;
        signInAdmin(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        click(w->begruessungPage(), kLang);
        SetupBenutzerPage *page = w->benutzerPage();
        fillMusician(page);
        setField(page, QStringLiteral("Straße Hausnummer"), QStringLiteral("Kirchgasse 3"));
        // Two digits are refused in the long form, as the "two digits" row of pruefungsjahr shows,
        // so this entry would block the page if it were still validated.
        setField(page, QStringLiteral("Prüfungsjahr (JJJJ oder TT.MM.JJJJ)"), QStringLiteral("95"));
        page->backButton()->click();
        click(w->begruessungPage(), kKurz);
        // The hidden year neither blocks nor is stored.
        page->nextButton()->click();
        QCOMPARE(w->currentPage(), Page::Gemeinde);
        const QList<Benutzer> all = f.registry.benutzerRepositoryProvider().getAll();
        QCOMPARE(all.size(), 1);
        // A text field that is not shown is stored as empty text, the same as one left empty,
        // whereas a number without a value is stored as none.
        QCOMPARE(all.first().strasse, std::optional<QString>(QString()));
        QCOMPARE(all.first().pruefungsjahr, std::optional<qint64>());
        QCOMPARE(all.first().name, QStringLiteral("Anna Kantor"));
        QCOMPARE(all.first().pruefung, QStringLiteral("C-Prüfung"));
    }

    // A bare year needs exactly four digits and a date needs two digits each for day and month, so
    // "1.6.1995" is refused although the day exists. "31.02.1995" has the right shape but is not a
    // real date.
    void pruefungsjahr_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("stored");  // -1: none; 0: refused
        QTest::newRow("year") << "1995" << qint64(19950101);
        QTest::newRow("date") << "15.06.1995" << qint64(19950615);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("two digits") << "95" << qint64(0);
        QTest::newRow("five digits") << "19950" << qint64(0);
        QTest::newRow("impossible date") << "31.02.1995" << qint64(0);
        QTest::newRow("short date") << "1.6.1995" << qint64(0);
        // Four digits are not enough by themselves. As a number of the form YYYYMMDD the year 0995
        // would come out as 9950101, one digit shorter than the other dates.
        QTest::newRow("year below 1000") << "0995" << qint64(0);
    }

    void pruefungsjahr()
    {
        QFETCH(QString, text);
        QFETCH(qint64, stored);
        AppFixture f;
        signInAdmin(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        // A low window pushes the year field below the visible part of the long form, so the
        // refused cases also prove that the page scrolls to it.
        f.app->window()->resize(900, 560);
        click(w->begruessungPage(), kLang);
        SetupBenutzerPage *page = w->benutzerPage();
        fillMusician(page);
        FormField *jahr = field(page, QStringLiteral("Prüfungsjahr (JJJJ oder TT.MM.JJJJ)"));
        // Set directly and not typed, so the text reaches the validation unchanged whatever the
        // field's input filter would let through.
        jahr->lineEdit()->setText(text);
        page->nextButton()->click();
        if (stored == 0) {
            QCOMPARE(jahr->error(), QStringLiteral("Jahr (JJJJ) oder Datum (TT.MM.JJJJ) eingeben"));
            // The message lies below the first screenful: the form stops where it shows.
            QWidget *viewport = w->findChild<ScreenScaffold *>()->scrollArea()->viewport();
            // Converts the field's rectangle to viewport coordinates and waits until it lies
            // completely inside, because the scrolling takes time. A field cut off at the edge
            // does not count.
            QTRY_VERIFY(viewport->rect().contains(QRect(jahr->mapTo(viewport, QPoint(0, 0)), jahr->size())));
            QCOMPARE(QApplication::focusWidget(), jahr->lineEdit());
            QCOMPARE(w->currentPage(), Page::Benutzer);
            QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table")), 0);
            return;
        }
        QCOMPARE(jahr->error(), QString());
        QCOMPARE(w->currentPage(), Page::Gemeinde);
        const QList<Benutzer> all = f.registry.benutzerRepositoryProvider().getAll();
        QCOMPARE(all.size(), 1);
        // Turns the table's marks back into values: -1 stands for an empty optional, and a
        // positive number is the date expected in the row.
        QCOMPARE(all.first().pruefungsjahr, stored < 0 ? std::nullopt : std::optional<qint64>(stored));
    }

    // The distance is kept as text and not as a number, so both the comma in "7,5" and the words
    // in "ca. 12 km" have to survive unchanged.
    void employerIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("km");
        QTest::newRow("decimal comma") << "7,5";
        QTest::newRow("words around the number") << "ca. 12 km";
    }

    void employerIsStoredAsTyped()
    {
        QFETCH(QString, km);
        AppFixture f;
        signInAdmin(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        click(w->begruessungPage(), kLang);
        fillMusician(w->benutzerPage());
        w->benutzerPage()->nextButton()->click();
        SetupGemeindePage *page = w->gemeindePage();
        // Pressed with the form still empty: the missing name alone holds the page back, and no
        // employer is stored.
        page->nextButton()->click();
        QCOMPARE(field(page, QStringLiteral("Name der Gemeinde *"))->error(),
                 QStringLiteral("Gemeindename erforderlich"));
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM gemeinde_table")), 0);

        typeText(field(page, QStringLiteral("Name der Gemeinde *"))->lineEdit(),
                 QStringLiteral("Ev. Kirchengemeinde Süd"));
        setField(page, QStringLiteral("Ort"), QStringLiteral("33602 Bielefeld"));
        QTest::keyClicks(field(page, QStringLiteral("Entfernungskilometer"))->lineEdit(), km);
        // The personnel number is text as well. Kept as a number it would lose its leading zeros
        // and come back as 42.
        setField(page, QStringLiteral("Personalnummer"), QStringLiteral("0042"));
        page->nextButton()->click();
        QCOMPARE(w->currentPage(), Page::Entgelte);
        QCOMPARE(title(w), QStringLiteral("Einrichtung – Entgelte"));

        const QList<Gemeinde> all = f.registry.gemeindeRepositoryProvider().getAll();
        QCOMPARE(all.size(), 1);
        const Gemeinde &g = all.first();
        QCOMPARE(g.gemeindedefault, 1);
        QCOMPARE(g.name, QStringLiteral("Ev. Kirchengemeinde Süd"));
        QCOMPARE(g.ort, std::optional<QString>(QStringLiteral("33602 Bielefeld")));
        // Fields left alone are stored as empty text and not as null, which is why an optional
        // holding an empty string is expected here and for the employer number.
        QCOMPARE(g.strasse, std::optional<QString>(QString()));
        QCOMPARE(g.km, std::optional<QString>(km));
        QCOMPARE(g.personalnummer, std::optional<QString>(QStringLiteral("0042")));
        QCOMPARE(g.arbeitgebernummer, std::optional<QString>(QString()));
    }

    // The factor takes a comma or a point as the decimal sign and may be left out. A negative
    // value in the table means that no factor is expected in the row.
    void stundenfaktor_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");  // negative: none
        QTest::newRow("comma") << "1,5" << 1.5;
        QTest::newRow("point") << "2.25" << 2.25;
        QTest::newRow("empty") << "" << -1.0;
    }

    void stundenfaktor()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        AppFixture f;
        signInAdmin(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        walkTo(w, Page::Pauschal);
        QCOMPARE(title(w), QStringLiteral("Einrichtung – Pauschalentgelt"));
        SetupPauschalPage *page = w->pauschalPage();
        // Pressed while the page is empty: the group and the description are required. The factor
        // is not, as the "empty" row goes through without one.
        page->finishButton()->click();
        QCOMPARE(page->gruppeField()->error(), QStringLiteral("Gruppe erforderlich"));
        QCOMPARE(page->artField()->error(), QStringLiteral("Beschreibung erforderlich"));
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM entgelt_tabelle_table")), 0);

        // The "b" is turned into a capital and the "c" no longer fits, so "B" remains and the
        // counter stands at 1/1.
        QTest::keyClicks(page->gruppeField()->lineEdit(), QStringLiteral("bc"));  // one capital at most
        QCOMPARE(page->gruppeField()->text(), QStringLiteral("B"));
        QCOMPARE(page->gruppeCounter()->text(), QStringLiteral("1/1"));
        typeText(page->artField()->lineEdit(), QStringLiteral("Orgeldienst pauschal"));
        QTest::keyClicks(page->faktorField()->lineEdit(), typed);
        page->finishButton()->click();
        QCOMPARE(w->currentPage(), Page::Fertig);
        QCOMPARE(title(w), QStringLiteral("Einrichtung – Fertig"));
        QVERIFY(!w->cancelButton()->isVisible());

        const QList<Entgelt> all = f.registry.entgeltRepositoryProvider().getAll();
        QCOMPARE(all.size(), 1);
        // Compared as a whole apart from the id, which the database assigns. The only entry in the
        // table also becomes the default one.
        Entgelt expected;
        expected.entgeltId = all.first().entgeltId;
        expected.gruppe = QStringLiteral("B");
        expected.artDesDienstes = QStringLiteral("Orgeldienst pauschal");
        expected.stundenFaktor = stored < 0 ? std::nullopt : std::optional<double>(stored);
        expected.entgeltDefault = 1;
        QCOMPARE(all.first(), expected);
    }

    // Cancelling leaves the wizard but does not undo it: the musician was stored when the musician
    // page was left, so it stays, while the employer page was never completed and leaves no row.
    void cancelOnTheEmployerPageKeepsTheMusician()
    {
        AppFixture f;
        signInAdmin(f);
        const qint64 id = signedInId(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        walkTo(w, Page::Gemeinde);
        QVERIFY(w->cancelButton()->isVisible());
        QCOMPARE(w->cancelButton()->text(), QStringLiteral("Abbrechen"));
        w->cancelButton()->click();

        // The main screen replaces the wizard and is not put on top of it, so no way back into the
        // wizard remains on the stack.
        QCOMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/home")});
        QCOMPARE(f.platform.preferences.boolean(dismissedKey(id)), std::optional<bool>(true));
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table WHERE benutzer_default = 1")),
                 1);
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM gemeinde_table")), 0);
    }

    void eachAccountDismissesTheWizardForItself()
    {
        AppFixture f;
        signInAdmin(f);
        const qint64 adminId = signedInId(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        click(w->begruessungPage(), QStringLiteral("Später einrichten"));
        QCOMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/home")});
        QCOMPARE(f.platform.preferences.boolean(dismissedKey(adminId)), std::optional<bool>(true));

        // Called while the administrator is signed in. Self-registration is closed once an account
        // exists, so the second account has to be created this way and then signed in separately.
        QVERIFY(!f.auth().registerUser(QStringLiteral("zweite@example.de"), kPassword, QStringLiteral("Zweite"),
                                       AppUser::kRoleUser));
        f.auth().logout();
        QVERIFY(!AppFixture::await(f.auth().login(QStringLiteral("zweite@example.de"), kPassword)));
        const qint64 secondId = signedInId(f);
        QVERIFY(secondId != adminId);
        // The administrator's choice must not reach the second account, whose flag is still unset.
        QCOMPARE(f.platform.preferences.boolean(dismissedKey(secondId)), std::optional<bool>());

        // The main screen offers the wizard to the second account, which owns no data yet.
        f.navigator().pushNamedAndRemoveAll(QStringLiteral("/home"));
        // The main screen gives way to the wizard by itself, so the test waits for the route. One
        // entry is expected, as the main screen does not stay underneath.
        QTRY_COMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/setup")});
        auto *second = qobject_cast<SetupWizardSeite *>(f.navigator().currentScreen());
        QVERIFY(second);
        QCOMPARE(second->currentPage(), Page::Begruessung);
        walkTo(second, Page::Benutzer);
        fillMusician(second->benutzerPage(), QStringLiteral("Zweite Organistin"));
        second->benutzerPage()->nextButton()->click();
        second->cancelButton()->click();
        QCOMPARE(f.platform.preferences.boolean(dismissedKey(secondId)), std::optional<bool>(true));
        // The musician belongs to the account that filled in the page. The administrator put the
        // wizard off before storing anything and owns none.
        QCOMPARE(f.registry.benutzerDaoProvider().countForOwner(secondId), 1);
        QCOMPARE(f.registry.benutzerDaoProvider().countForOwner(adminId), 0);
    }

    // The button first tries the ready-made table of 29 entries and falls back to a short one of
    // 13. The triggers make chosen inserts fail, to reach the fallback and the case in which both
    // tables fail.
    void importPaths_data()
    {
        QTest::addColumn<QString>("trigger");  // empty: none
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("done");
        // The normal case: no trigger is installed, and the whole ready-made table goes in.
        QTest::newRow("ready-made table") << QString() << 29 << true;
        // The ready-made rows carry colour 0, the short table none: only the import fails.
        QTest::newRow("short table when the import fails")
            << "CREATE TRIGGER kaputt BEFORE INSERT ON entgelt_tabelle_table WHEN NEW.backgroundcolor IS NOT NULL "
               "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"
            << 13 << true;
        QTest::newRow("nothing can be stored")
            << "CREATE TRIGGER kaputt BEFORE INSERT ON entgelt_tabelle_table BEGIN SELECT RAISE(ABORT, 'voll'); END"
            << 0 << false;
        // Each table is stored whole or not at all: what failed half way leaves nothing behind.
        QTest::newRow("the import fails half way, the short table is stored")
            << "CREATE TRIGGER kaputt BEFORE INSERT ON entgelt_tabelle_table WHEN NEW.gruppe = 'U' "
               "BEGIN SELECT RAISE(ABORT, 'voll'); END"
            << 13 << true;
        // Group "V" occurs in both tables, whereas "U" above occurs only in the ready-made one.
        // RAISE(ABORT) undoes just the failing statement, so earlier inserts would remain unless
        // the whole table is rolled back. The expected count of 0 depends on that rollback.
        QTest::newRow("both fail half way")
            << "CREATE TRIGGER kaputt BEFORE INSERT ON entgelt_tabelle_table WHEN NEW.gruppe = 'V' "
               "BEGIN SELECT RAISE(ABORT, 'voll'); END"
            << 0 << false;
    }

    void importPaths()
    {
        QFETCH(QString, trigger);
        QFETCH(int, rows);
        QFETCH(bool, done);
        AppFixture f;
        signInAdmin(f);
        const qint64 id = signedInId(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        walkTo(w, Page::Entgelte);
        if (!trigger.isEmpty())
            f.database.exec(trigger);
        click(w->entgeltePage(), QStringLiteral("Fertige Entgelttabelle importieren"));

        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM entgelt_tabelle_table")), rows);
        // If neither table could be stored, the wizard stays on the page so that the user can try
        // again, and the message appears in the snack bar.
        if (!done) {
            QCOMPARE(w->currentPage(), Page::Entgelte);
            QCOMPARE(f.app->snackBar().history().last(), QStringLiteral("Speichern fehlgeschlagen."));
            return;
        }
        QCOMPARE(w->currentPage(), Page::Fertig);
        const QList<Entgelt> all = f.registry.entgeltRepositoryProvider().getAll();
        QCOMPARE(all.size(), rows);
        // The third entry is the same in both tables, so this holds after the import as well as
        // after the fallback. The same goes for the single default entry below.
        QCOMPARE(all.at(2).artDesDienstes, std::optional<QString>(QStringLiteral("Hauptgottesdienst ohne Abendmahl")));
        QCOMPARE(
            f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM entgelt_tabelle_table WHERE entgeltDefault = 1")),
            1);
        // A count of 29 identifies the ready-made table. It is compared entry by entry, so the
        // order read back has to be the order of the list.
        if (rows == 29) {
            QCOMPARE(all.size(), predefinedEntgelte().size());
            for (int i = 0; i < all.size(); ++i) {
                Entgelt e = all.at(i);
                // The predefined entries have no id until they are stored, so the assigned one is
                // removed before comparing.
                e.entgeltId.reset();
                QCOMPARE(e, predefinedEntgelte().at(i));
            }
        } else {
            // The short table is recognised by its last entry and by having no colours, which is
            // also why the trigger on backgroundcolor lets it pass.
            QCOMPARE(all.last().artDesDienstes, std::optional<QString>(QStringLiteral("MAV Arbeitszeit")));
            QCOMPARE(all.last().stundenFaktor, std::optional<double>(1.0));
            QCOMPARE(all.first().backgroundcolor, std::optional<qint64>());
            QCOMPARE(all.first().textcolor, std::optional<qint64>());
        }

        // Finishing sets the same flag as cancelling, so the wizard counts as dismissed for this
        // account either way.
        click(w->fertigPage(), QStringLiteral("Zur Hauptseite"));
        QCOMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/home")});
        QCOMPARE(f.platform.preferences.boolean(dismissedKey(id)), std::optional<bool>(true));
    }

    void pressingImportAgainNeverStoresAnEntryTwice()
    {
        AppFixture f;
        signInAdmin(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        walkTo(w, Page::Entgelte);
        // Both tables fail at their last rows, after most of their entries went in.
        f.database.exec(
            QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON entgelt_tabelle_table WHEN NEW.gruppe "
                           "IN ('M', 'V') BEGIN SELECT RAISE(ABORT, 'voll'); END"));
        click(w->entgeltePage(), QStringLiteral("Fertige Entgelttabelle importieren"));
        // The second press starts from the same empty table as the first. Anything left over from
        // the first attempt would show up in the count below.
        click(w->entgeltePage(), QStringLiteral("Fertige Entgelttabelle importieren"));
        QCOMPARE(w->currentPage(), Page::Entgelte);
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM entgelt_tabelle_table")), 0);

        f.database.exec(QStringLiteral("DROP TRIGGER kaputt"));
        click(w->entgeltePage(), QStringLiteral("Fertige Entgelttabelle importieren"));
        QCOMPARE(w->currentPage(), Page::Fertig);
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM entgelt_tabelle_table")), 29);
        // As many different descriptions as rows means that no entry went in twice.
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(DISTINCT artDesDienstes) FROM entgelt_tabelle_table")),
                 29);
        // Stamped with the signed-in administrator's scope: no owner.
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM entgelt_tabelle_table WHERE owner_id IS NULL")),
                 29);
    }

    // The page is passed as an int and cast back in the test. Each row pairs a table with the page
    // that writes to it.
    void failedInsertKeepsThePage_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("page");
        QTest::newRow("musician") << "benutzer_table" << int(Page::Benutzer);
        QTest::newRow("employer") << "gemeinde_table" << int(Page::Gemeinde);
        QTest::newRow("flat rate") << "entgelt_tabelle_table" << int(Page::Pauschal);
    }

    void failedInsertKeepsThePage()
    {
        QFETCH(QString, table);
        QFETCH(int, page);
        AppFixture f;
        signInAdmin(f);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        walkTo(w, Page(page));
        // Blocks inserts into the table of the current page only. The trigger's own text does not
        // reach the user, who sees the general message checked below.
        f.database.exec(QStringLiteral("CREATE TRIGGER kaputt BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                       "'Datenträger voll'); END")
                            .arg(table));
        // Remembered before the attempt, because the step may advance only after the row has been
        // stored.
        const int counter = w->stepCounter();
        switch (Page(page)) {
            case Page::Benutzer:
                fillMusician(w->benutzerPage());
                w->benutzerPage()->nextButton()->click();
                break;
            case Page::Gemeinde:
                setField(w->gemeindePage(), QStringLiteral("Name der Gemeinde *"), QStringLiteral("St. Marien"));
                w->gemeindePage()->nextButton()->click();
                break;
            // Stands for Page::Pauschal, the only other page in the table of rows. The factor is
            // left empty because it is optional.
            default:
                w->pauschalPage()->gruppeField()->setText(QStringLiteral("A"));
                w->pauschalPage()->artField()->setText(QStringLiteral("Gottesdienst"));
                w->pauschalPage()->finishButton()->click();
                break;
        }
        QCOMPARE(int(w->currentPage()), page);
        QCOMPARE(w->stepCounter(), counter);
        QCOMPARE(f.app->snackBar().history().last(), QStringLiteral("Speichern fehlgeschlagen."));
        // The walk writes only to the tables of the pages before this one, so the table under test
        // has to be empty still.
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table), 0);
    }

    // An account has at most one default musician and one default employer. Rows stored by the
    // wizard take over the mark, and the earlier ones have to lose it.
    void newRowsTakeTheDefaultMarkFromTheAccountsOthers()
    {
        AppFixture f;
        signInAdmin(f);
        // An earlier musician and employer of this account, both marked.
        Benutzer alt;
        alt.vorname = alt.nachname = alt.name = QStringLiteral("Alt");
        alt.benutzerDefault = 1;
        // The rows go in through the repositories after the sign-in, so they belong to the same
        // account as those the wizard adds later.
        QVERIFY(f.registry.benutzerRepositoryProvider().insert(alt) > 0);
        Gemeinde altG;
        altG.name = QStringLiteral("Alt");
        altG.gemeindedefault = 1;
        QVERIFY(f.registry.gemeindeRepositoryProvider().insert(altG) > 0);
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        walkTo(w, Page::Benutzer);
        fillMusician(w->benutzerPage());
        w->benutzerPage()->nextButton()->click();
        setField(w->gemeindePage(), QStringLiteral("Name der Gemeinde *"), QStringLiteral("St. Marien"));
        w->gemeindePage()->nextButton()->click();
        QCOMPARE(w->currentPage(), Page::Entgelte);
        QCOMPARE(
            f.database.scalar(QStringLiteral("SELECT benutzer_default FROM benutzer_table WHERE name = 'Anna Kantor'")),
            1);
        // Together with the query before it, this shows that the new musician is marked and is the
        // only one marked. The next two checks do the same for the employer, relying on getAll()
        // listing the newest last.
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table WHERE benutzer_default = 1")),
                 1);
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM gemeinde_table WHERE gemeindedefault = 1")), 1);
        QCOMPARE(f.registry.gemeindeRepositoryProvider().getAll().last().gemeindedefault, 1);
    }
    // Once an account exists, the wizard still opens with the account page for a signed-out user,
    // but registering there is refused. The login button is the way on.
    void secondSelfRegistrationIsRefusedAndOffersTheLogin()
    {
        AppFixture f;
        signInAdmin(f);
        f.auth().logout();
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        QCOMPARE(w->currentPage(), Page::Konto);
        SetupKontoPage *konto = w->kontoPage();
        QVERIFY(konto->loginButton()->isVisible());
        QCOMPARE(konto->loginButton()->text(), QStringLiteral("Zur Anmeldung"));

        konto->nameField()->setText(QStringLiteral("Eindringling"));
        konto->emailField()->setText(QStringLiteral("neu@example.de"));
        konto->passwordField()->setText(kPassword);
        konto->submitButton()->click();
        // The refusal arrives after the click has returned, so the message is waited for. Only its
        // beginning is compared, because the reason after the colon is not fixed here.
        QTRY_VERIFY(!f.app->snackBar().history().isEmpty());
        QVERIFY2(f.app->snackBar().history().last().startsWith(QStringLiteral("Registrierung fehlgeschlagen: ")),
                 qPrintable(f.app->snackBar().history().last()));
        // The button has to be released after the failure, otherwise a second try would be
        // impossible.
        QTRY_VERIFY(!konto->submitButton()->isBusy());
        QCOMPARE(w->currentPage(), Page::Konto);
        QCOMPARE(title(w), QStringLiteral("Einrichtung – Konto einrichten"));
        QVERIFY(!f.auth().state().user);
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM app_user_table")), 1);
        QCOMPARE(konto->emailField()->text(), QStringLiteral("neu@example.de"));  // kept for a second try

        konto->loginButton()->click();
        QCOMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/login")});
    }

    // Goes back by Escape, by Alt+Left and by the title bar's arrow. Each goes one step back, and
    // at the first step back means leaving the wizard. The window is prepared by hand and not with
    // openWizard, because another screen must lie below the wizard before it opens.
    void systemBackGoesOneStepBackAndLeavesFromTheFirst()
    {
        AppFixture f;
        signInAdmin(f);
        const qint64 id = signedInId(f);
        QWidget *window = f.app->window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Opened on top of another screen, so that closing it would show.
        f.navigator().pushNamed(QStringLiteral("/goto_ueber_mich"));
        auto *w = qobject_cast<SetupWizardSeite *>(f.navigator().pushNamed(QStringLiteral("/setup")));
        QVERIFY(w);
        walkTo(w, Page::Gemeinde);
        QCOMPARE(w->stepCounter(), 2);
        QLineEdit *gemeindeName = field(w->gemeindePage(), QStringLiteral("Name der Gemeinde *"))->lineEdit();
        // Escape is sent to the field that has the focus, as it would be for a user. The page sets
        // the focus on its first field, possibly a little later, hence the wait.
        QTRY_COMPARE(QApplication::focusWidget(), gemeindeName);

        QTest::keyClick(gemeindeName, Qt::Key_Escape);
        QCOMPARE(w->stepCounter(), 1);
        QCOMPARE(w->currentPage(), Page::Benutzer);

        // Enter in a field: the page's forward button, validation first.
        QLineEdit *name = field(w->benutzerPage(), QStringLiteral("Vollständiger Name *"))->lineEdit();
        QTRY_COMPARE(QApplication::focusWidget(), name);
        // Going back kept the entries made by walkTo, so clearing the name leaves exactly one
        // thing wrong on the page.
        name->clear();
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(w->currentPage(), Page::Benutzer);
        QCOMPARE(field(w->benutzerPage(), QStringLiteral("Vollständiger Name *"))->error(),
                 QStringLiteral("Name erforderlich"));
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM benutzer_table")), 1);  // from walkTo

        // Alt+Left from a button: the window's own back shortcut must not close the wizard.
        w->benutzerPage()->nextButton()->setFocus();
        QTest::keyClick(w->benutzerPage()->nextButton(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(w->stepCounter(), 0);
        QCOMPARE(w->currentPage(), Page::Begruessung);
        QCOMPARE(f.navigator().routeNames().last(), QStringLiteral("/setup"));

        // The title bar's back arrow at the first step leaves the wizard.
        QToolButton *arrow = nullptr;
        // The title bar may hold several tool buttons, and the arrow is told apart by the name
        // given to screen readers.
        for (QToolButton *b : w->titleBar()->findChildren<QToolButton *>()) {
            if (b->accessibleName() == QStringLiteral("Zurück"))
                arrow = b;
        }
        QVERIFY(arrow && arrow->isVisible());
        arrow->click();
        // Only the wizard's own route is replaced by the main screen, and the screen below it
        // stays. The extra parentheses keep the preprocessor from splitting the list at its comma.
        QCOMPARE(f.navigator().routeNames(),
                 (QStringList{QStringLiteral("/goto_ueber_mich"), QStringLiteral("/home")}));
        QCOMPARE(f.platform.preferences.boolean(dismissedKey(id)), std::optional<bool>(true));
    }

    // Opened signed out on purpose, so that the account page belongs to the wizard and its
    // controls are checked too.
    void everyControlIsNamedForScreenReaders()
    {
        AppFixture f;
        SetupWizardSeite *w = openWizard(f);
        QVERIFY(w);
        const AccessibilityChecks::Result result = AccessibilityChecks::check(w);
        QCOMPARE(result.unnamed, QStringList());
        // Guards against an empty success: if the search found hardly any controls, the two lists
        // would be empty without proving anything.
        QVERIFY(result.controls > 40);
        // Every field's visible label points at it.
        QCOMPARE(result.withoutLabel, QStringList());
    }
};

// Creates the QApplication the widgets need and runs the slots. The moc file has to be included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSetupWizard)
#include "tst_setup_wizard.moc"
