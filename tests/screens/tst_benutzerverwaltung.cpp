/*
 * Drives the account administration as a user would: buttons, card menus and dialogs are operated,
 * then the cards, the snack bar and the stored accounts are compared with what should have
 * happened. The helpers at the top register accounts, read the store directly and open the page;
 * each test builds its own AppFixture and shares nothing with the others. A dialog is answered
 * from within its own event loop, so whenDialogShows() has to be armed before the click that opens
 * it. Changes arrive later through the event loop, which is why the tests wait for the message and
 * the end of loading first. A reload replaces the cards, so a card is looked up again afterwards.
 */
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QtTest>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "alle_dienste_seite.h"
#include "repositories/interfaces/i_auth_repository.h"
#include "screens/benutzer/aktions_menu.h"
#include "screens/benutzer/benutzer_card.h"
#include "screens/benutzer/benutzer_loeschen_dialog.h"
#include "screens/benutzer/benutzerverwaltung_seite.h"
#include "screens/benutzer/neuer_benutzer_dialog.h"
#include "screens/benutzer/passwort_zuruecksetzen_dialog.h"
#include "support/app_fixture.h"
#include "support/gui_helpers.h"
#include "widgets/form_field.h"
#include "widgets/progress_ring.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

// Shared by the accounts the helpers create, so a test can tell the old password from a newly set
// one.
const QString kPassword = QStringLiteral("Orgel2024");
const QString kAdmin = QStringLiteral("kantor@example.de");
const QString kAdminName = QStringLiteral("Jürgen Kantor");
const QString kOtherAdmin = QStringLiteral("orga@example.de");
const QString kUser = QStringLiteral("lena@example.de");
const QString kUserName = QStringLiteral("Lena Lektorin");
const QString kRoute = QStringLiteral("/admin/users");
// QColor::name() gives "#c62828" in lower case, which is the spelling searched for in the snack
// bar's style sheet. The grey below works the same way as "#323232".
const QString kRed = QColor(0xC6, 0x28, 0x28).name();
const QString kGrey = QColor(0x32, 0x32, 0x32).name();

// The administrator who opens the screen, signed in, plus the accounts it manages.
bool signInAdmin(AppFixture &f)
{
    // registerAccount() reports a failure, so an empty result is the success. No role is passed;
    // the second half confirms that this first account really became the administrator. The await
    // must come first, as the state is only meaningful after it.
    return !AppFixture::await(f.auth().registerAccount(kAdmin, kPassword, kAdminName)) && f.auth().state().isAdmin();
}

// Registers through the signed-in administrator, so signInAdmin() has to come first. An empty
// result means success, as above. The session stays with the administrator.
bool addAccount(AppFixture &f, const QString &email, const QString &name, const QString &role = AppUser::kRoleUser)
{
    return !f.auth().registerUser(email, kPassword, name, role);
}

// Reads the accounts afresh from the repository on each call, so it shows what is stored and not
// what the page displays. The address must match exactly, including case.
std::optional<AppUser> stored(AppFixture &f, const QString &email)
{
    for (const AppUser &user : f.registry.authRepositoryProvider().getAllUsersFull()) {
        if (user.email == email)
            return user;
    }
    return std::nullopt;
}

// Gives -1 when the account is missing or has no id yet.
qint64 idOf(AppFixture &f, const QString &email)
{
    const std::optional<AppUser> user = stored(f, email);
    return user && user->userId ? *user->userId : -1;
}

// Asks the account store directly, so the administrator stays signed in.
bool canSignIn(AppFixture &f, const QString &email, const QString &password)
{
    return AppFixture::await(f.registry.authRepositoryProvider().login(email, password)).has_value();
}

// The window is shown first because the tests ask for visibility, and a child of a hidden window
// never counts as visible. Null means that the route led elsewhere or that loading did not end
// within five seconds; QVERIFY(page) covers both.
BenutzerverwaltungSeite *openPage(AppFixture &f)
{
    f.app->window()->show();
    auto *page = qobject_cast<BenutzerverwaltungSeite *>(f.navigator().pushNamed(kRoute));
    if (page && !QTest::qWaitFor([page] { return !page->isLoading(); }, 5000))
        return nullptr;
    return page;
}

QStringList texts(const QList<BenutzerCard::MenuEntry> &entries)
{
    QStringList result;
    for (const BenutzerCard::MenuEntry &entry : entries)
        result << entry.text;
    return result;
}

// Opens a card's menu the way a user does, with its button.
AktionsMenu *openMenu(BenutzerCard *card)
{
    // The click may leave no menu, and a menu may take a moment to appear. Null stands for both
    // failures, so callers need one check only.
    card->menuButton()->click();
    AktionsMenu *menu = card->openMenu();
    if (!menu || !QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
        return nullptr;
    return menu;
}

QStringList actionTexts(const QMenu *menu)
{
    QStringList result;
    for (const QAction *action : menu->actions())
        result << action->text();
    return result;
}

// Clicks an entry of the card's menu; false when the menu does not offer it.
bool choose(BenutzerCard *card, const QString &text)
{
    // Returns as soon as the click is delivered. What the entry sets off, such as a dialog or a
    // reload, may still be under way, so callers wait for its result.
    AktionsMenu *menu = openMenu(card);
    if (!menu)
        return false;
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            // A real click at the centre of the entry, so the menu's own mouse handling is tested
            // as well; calling trigger() on the action would bypass it.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    // An entry that was not found must not leave the popup open, where it would catch the input of
    // later steps.
    menu->close();
    return false;
}

// The message on screen is this text, on the red background of a failure.
bool shownInRed(AppFixture &f, const QString &text)
{
    // The colour is recognised by its name within the style sheet, so text and kind of message are
    // checked together.
    return f.app->snackBar().currentText() == text && f.app->snackBar().styleSheet().contains(kRed);
}

bool shownInGrey(AppFixture &f, const QString &text)
{
    return f.app->snackBar().currentText() == text && f.app->snackBar().styleSheet().contains(kGrey);
}

// Waits until the modal dialog opened by the last step was answered and closed.
bool dialogDone(const bool &seen)
{
    // The flag is taken by reference because the dialog's callback sets it while this function
    // polls; a copy would stay false. Waiting for the modal widget to go as well makes sure the
    // dialog's answer has been given. False after five seconds.
    return QTest::qWaitFor([&seen] { return seen && !QApplication::activeModalWidget(); }, 5000);
}

// The share of an entry's text pixels (everything beside its icon that stands out from the menu's
// background) whose colour lies nearer the first colour than the second. Edges of letters are mixed
// with the background, so each pixel is compared by the direction in which it leaves the background.
double textShareNearer(const QImage &menu, const QRect &entry, const QColor &colour, const QColor &other)
{
    // Samples the background near the right edge at half height, where the entry must be free of
    // text. The rectangle is expected in the pixels of the image.
    const QColor background(menu.pixel(entry.right() - 2, entry.center().y()));
    // Expresses a colour as its difference from the background, so light and dark themes can be
    // measured alike.
    const auto offset = [&background](const QColor &c) {
        return std::array<double, 3>{double(c.red() - background.red()), double(c.green() - background.green()),
                                     double(c.blue() - background.blue())};
    };
    // Compares directions only, not lengths. On white, the text colour (200, 40, 40) has the
    // offset (-55, -215, -215); an edge pixel mixed half with white has half of that in each
    // channel, and the cosine is still 1. A zero offset has no direction and gives 0, which also
    // avoids dividing by zero.
    const auto cosine = [](const std::array<double, 3> &a, const std::array<double, 3> &b) {
        const double ab = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
        const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
        const double bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
        return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
    };
    const auto towardsColour = offset(colour);
    const auto towardsOther = offset(other);
    int text = 0;
    int nearer = 0;
    for (int y = entry.top(); y <= entry.bottom(); ++y) {
        // Beyond the icon, which is square and sits at the left.
        for (int x = entry.left() + entry.height() + 8; x < entry.right(); ++x) {
            const auto d = offset(QColor(menu.pixel(x, y)));
            // Pixels close to the background tell nothing about the text colour. Differences of
            // (20, 20, 19) add up to 59 and are skipped, while a sum of 60 is counted.
            if (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]) < 60)
                continue;
            ++text;
            // A tie goes to the second colour, so the share never overstates the first.
            if (cosine(d, towardsColour) > cosine(d, towardsOther))
                ++nearer;
        }
    }
    // Without any text pixel the share is 0, so a destructive entry drawn without text fails the
    // test that wants more than 0.9.
    return text ? double(nearer) / text : 0.0;
}

}  // namespace

// Has no init() or cleanup(): the fixture is a local of each test, so its app and database are
// gone when the test returns, even through a failed check.
class TestBenutzerverwaltung : public QObject
{
    Q_OBJECT

private slots:
    void cardsShowEachKindOfAccount_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("active");

        const QString reset = QStringLiteral("Passwort zurücksetzen");
        // The rows state which actions an account gets. The administrator's own card offers only
        // the password reset, other administrators can be blocked but not deleted, and normal
        // accounts can be both. A blocked account shows "Aktivieren" in place of "Deaktivieren".
        QTest::newRow("own card") << kAdmin << QStringList{reset} << "Admin"
                                  << "admin" << true;
        QTest::newRow("other administrator") << kOtherAdmin << QStringList{"Deaktivieren", reset} << "Admin"
                                             << "admin" << true;
        QTest::newRow("blocked administrator")
            << QStringLiteral("chor@example.de") << QStringList{"Aktivieren", reset} << "Admin"
            << "admin" << false;
        QTest::newRow("normal account") << kUser << QStringList{"Deaktivieren", reset, "Löschen"} << "Benutzer"
                                        << "person" << true;
        QTest::newRow("blocked normal account")
            << QStringLiteral("aushilfe@example.de") << QStringList{"Aktivieren", reset, "Löschen"} << "Benutzer"
            << "person" << false;
    }

    void cardsShowEachKindOfAccount()
    {
        QFETCH(QString, email);
        QFETCH(QStringList, entries);
        QFETCH(QString, role);
        QFETCH(QString, badge);
        QFETCH(bool, active);

        AppFixture f;
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kOtherAdmin, QStringLiteral("Orga Nistin"), AppUser::kRoleAdmin));
        QVERIFY(addAccount(f, QStringLiteral("chor@example.de"), QStringLiteral("Chor Leitung"), AppUser::kRoleAdmin));
        QVERIFY(addAccount(f, kUser, kUserName));
        QVERIFY(addAccount(f, QStringLiteral("aushilfe@example.de"), QStringLiteral("Aushilfe")));
        // Accounts are registered as active, so the two blocked ones are switched off here, before
        // the page loads its list.
        f.auth().setUserActive(idOf(f, QStringLiteral("chor@example.de")), false);
        f.auth().setUserActive(idOf(f, QStringLiteral("aushilfe@example.de")), false);

        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);
        QCOMPARE(page->scaffold()->titleBar()->title(), QStringLiteral("Verwaltung"));
        QCOMPARE(page->addButton()->accessibleName(), QStringLiteral("Benutzer anlegen"));
        QCOMPARE(page->heading()->text(), QStringLiteral("Benutzer"));
        QVERIFY(page->heading()->isVisible());
        QVERIFY(!page->emptyLabel()->isVisible());
        QVERIFY(!page->progressRing()->isVisible());
        // One card per account, in the order the store delivers them.
        QStringList order;
        for (const BenutzerCard *card : page->cards())
            order << card->account().email;
        QCOMPARE(order, (QStringList{kAdmin, kOtherAdmin, QStringLiteral("chor@example.de"), kUser,
                                     QStringLiteral("aushilfe@example.de")}));

        BenutzerCard *card = page->cardFor(email);
        QVERIFY(card);
        QCOMPARE(card->emailLabel()->text(), email);
        QCOMPARE(card->roleLabel()->text(), role);
        QCOMPARE(card->badgeIconName(), badge);
        QCOMPARE(card->badgeColor(), active ? BenutzerCard::kActiveBadge : BenutzerCard::kBlockedBadge);
        // The accessible name carries the account's name, since a screen reader would otherwise
        // meet the same button text on each card.
        QCOMPARE(card->menuButton()->accessibleName(), QStringLiteral("Aktionen für ") + card->shownName());

        // First what the card intends to offer, then what the opened menu really contains. The two
        // are compared separately, so a mistake in building the menu shows up too.
        QCOMPARE(texts(card->menuEntries()), entries);
        // The menu on screen offers exactly these entries, and only "Löschen" as a destructive one.
        AktionsMenu *menu = openMenu(card);
        QVERIFY(menu);
        QCOMPARE(actionTexts(menu), entries);
        // Compares two truth values, so it fails both when "Löschen" is not marked and when
        // another entry is.
        for (const QAction *action : menu->actions())
            QCOMPARE(AktionsMenu::isDestructive(action), action->text() == QStringLiteral("Löschen"));
        menu->close();
    }

    void deleteEntryIsDrawnInTheDestructiveColour_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << int(ThemeMode::Light);
        QTest::newRow("dark") << int(ThemeMode::Dark);
    }

    void deleteEntryIsDrawnInTheDestructiveColour()
    {
        QFETCH(int, theme);
        AppFixture f;
        // Set before the page and its menu are built, so they are drawn in this theme from the
        // start.
        f.registry.themeModeProvider().update(ThemeMode(theme));
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kUser, kUserName));
        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);
        AktionsMenu *menu = openMenu(page->cardFor(kUser));
        QVERIFY(menu);
        // Nothing highlighted: the entries as they look when the menu opens.
        menu->setActiveAction(nullptr);
        // The picture is taken in device pixels, whereas the menu reports its geometry in logical
        // ones. With a ratio of 2, an entry at (0, 36) of size 200 x 36 lies at (0, 72) with size
        // 400 x 72 in the picture.
        const QImage shot = menu->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        const ThemeColors &colors = ThemeColors::current();
        for (QAction *action : menu->actions()) {
            const QRect r = menu->actionGeometry(action);
            const QRect entry(r.topLeft() * ratio, r.size() * ratio);
            const bool destructive = action->text() == QStringLiteral("Löschen");
            const double red = textShareNearer(shot, entry, colors.destructive, colors.text);
            // The limits leave a tenth of the pixels as room for letter edges whose mixed colour
            // falls on the wrong side.
            QVERIFY2(
                destructive ? red > 0.9 : red < 0.1,
                qPrintable(action->text() + QStringLiteral(": %1 of the text in the destructive colour").arg(red)));
        }
        menu->close();
    }

    void blockingLocksTheAccountOutUntilItIsActivatedAgain()
    {
        AppFixture f;
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kUser, kUserName));
        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);

        // Blocking asks no question, so no dialog callback is armed here.
        QVERIFY(choose(page->cardFor(kUser), QStringLiteral("Deaktivieren")));
        QTRY_VERIFY(f.app->snackBar().history().contains(kUserName + QStringLiteral(" wurde deaktiviert")));
        // The message can come before the list is loaded again. Only when loading has ended does
        // cardFor() return the card with the new state.
        QTRY_VERIFY(!page->isLoading());
        BenutzerCard *card = page->cardFor(kUser);
        QVERIFY(card);
        QCOMPARE(card->badgeColor(), BenutzerCard::kBlockedBadge);
        QCOMPARE(texts(card->menuEntries()).first(), QStringLiteral("Aktivieren"));
        // The password is the right one, so the refusal can only come from the block. The
        // administrator's session must be untouched by it.
        QVERIFY(!canSignIn(f, kUser, kPassword));
        QVERIFY(f.auth().state().isAdmin());

        QVERIFY(choose(card, QStringLiteral("Aktivieren")));
        QTRY_VERIFY(f.app->snackBar().history().contains(kUserName + QStringLiteral(" wurde aktiviert")));
        QTRY_VERIFY(!page->isLoading());
        // The earlier pointer belongs to the list before the second reload, so the card is fetched
        // anew.
        card = page->cardFor(kUser);
        QCOMPARE(card->badgeColor(), BenutzerCard::kActiveBadge);
        QCOMPARE(texts(card->menuEntries()).first(), QStringLiteral("Deaktivieren"));
        QVERIFY(canSignIn(f, kUser, kPassword));
    }

    void createdAdministratorShowsTheAdministratorBadge()
    {
        AppFixture f;
        QVERIFY(signInAdmin(f));
        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);

        bool seen = false;
        // Armed before the click on the add button. The callback runs while the dialog is open and
        // its last step closes it; a QVERIFY that fails inside it leaves only the callback, but
        // still fails the test.
        whenDialogShows([&seen](QDialog *d) {
            seen = true;
            auto *dialog = qobject_cast<NeuerBenutzerDialog *>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Neuen Benutzer anlegen"));
            QLineEdit *password = dialog->passwordField()->lineEdit();
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            QCOMPARE(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), 0x2022);
            // The lower role is preselected, so an administrator is created only through the
            // deliberate choice further down.
            QCOMPARE(dialog->roleBox()->currentText(), QStringLiteral("Benutzer"));
            QVERIFY(dialog->cancelButton()->x() < dialog->mainButton()->x());
            QCOMPARE(dialog->mainButton()->text(), QStringLiteral("Anlegen"));
            typeText(dialog->nameField()->lineEdit(), QStringLiteral("  Orga Nistin  "));
            QTest::keyClicks(dialog->emailField()->lineEdit(), QStringLiteral("  Orga@Example.DE "));
            QTest::keyClicks(password, QStringLiteral("Pfeife99"));
            dialog->roleBox()->setCurrentIndex(dialog->roleBox()->findText(QStringLiteral("Admin")));
            dialog->mainButton()->click();
        });
        page->addButton()->click();
        QTRY_VERIFY(seen);
        QTRY_VERIFY(shownInGrey(f, QStringLiteral("Benutzer wurde angelegt")));
        QTRY_VERIFY(page->cardFor(kOtherAdmin));
        QTRY_VERIFY(!page->isLoading());

        BenutzerCard *card = page->cardFor(kOtherAdmin);
        QCOMPARE(card->titleLabel()->text(), QStringLiteral("Orga Nistin"));
        QCOMPARE(card->roleLabel()->text(), QStringLiteral("Admin"));
        QCOMPARE(card->badgeIconName(), QStringLiteral("admin"));
        QCOMPARE(stored(f, kOtherAdmin)->role, AppUser::kRoleAdmin);
        // The password typed in the dialog is the one that works, and the last check shows that
        // creating an account does not switch the session to it.
        QVERIFY(canSignIn(f, kOtherAdmin, QStringLiteral("Pfeife99")));
        QCOMPARE(f.auth().state().user->email, kAdmin);
    }

    void emailThatDiffersOnlyInCaseIsRefusedInRed()
    {
        AppFixture f;
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kUser, kUserName));
        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);

        bool seen = false;
        whenDialogShows([&seen](QDialog *d) {
            seen = true;
            auto *dialog = qobject_cast<NeuerBenutzerDialog *>(d);
            QTest::keyClicks(dialog->nameField()->lineEdit(), QStringLiteral("Doppelt"));
            QTest::keyClicks(dialog->emailField()->lineEdit(), QStringLiteral("LENA@Example.de"));
            QTest::keyClicks(dialog->passwordField()->lineEdit(), kPassword);
            dialog->mainButton()->click();
        });
        page->addButton()->click();
        QVERIFY(dialogDone(seen));
        QTRY_VERIFY(shownInRed(f, QStringLiteral("E-Mail bereits vergeben")));
        QVERIFY(!f.app->snackBar().history().contains(QStringLiteral("Benutzer wurde angelegt")));
        // The page and the store are both counted: the administrator and the one existing account.
        // The name check after it shows that the attempt did not overwrite that account with
        // "Doppelt".
        QCOMPARE(page->cards().size(), 2);
        QCOMPARE(f.registry.authRepositoryProvider().getAllUsersFull().size(), 2);
        QCOMPARE(stored(f, kUser)->displayName, std::optional<QString>(kUserName));
    }

    void dialogsAnswerNoUnlessTheirMainButtonIsPressed_data()
    {
        QTest::addColumn<QString>("entry");  // empty: the create dialog
        QTest::addColumn<QString>("close");

        // Three dialogs times three ways of declining give nine rows; the empty password makes the
        // tenth.
        for (const QString &entry : {QString(), QStringLiteral("Passwort zurücksetzen"), QStringLiteral("Löschen")}) {
            const QString name = entry.isEmpty() ? QStringLiteral("Anlegen") : entry;
            QTest::addRow("%s, Abbrechen", qPrintable(name)) << entry << "Abbrechen";
            QTest::addRow("%s, Escape", qPrintable(name)) << entry << "Escape";
            QTest::addRow("%s, window closed", qPrintable(name)) << entry << "close";
        }
        // Saving an empty password is no reset.
        QTest::newRow("Passwort zurücksetzen, empty field saved") << "Passwort zurücksetzen"
                                                                  << "Speichern";
    }

    void dialogsAnswerNoUnlessTheirMainButtonIsPressed()
    {
        QFETCH(QString, entry);
        QFETCH(QString, close);

        AppFixture f;
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kUser, kUserName));
        // The hash changes with a new password, so comparing it afterwards detects a reset that
        // should not have happened, without needing to sign in.
        const QString hashBefore = stored(f, kUser)->passwordHash;
        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);
        // Kept as pointers on purpose. A reload builds new cards, so equal pointers later prove
        // that the page did not load again.
        const QList<BenutzerCard *> cardsBefore = page->cards();

        bool seen = false;
        // The way of closing is copied into the callback, while the flag is a reference that
        // dialogDone() watches.
        whenDialogShows([&seen, close](QDialog *dialog) {
            seen = true;
            // Something typed that the closing must throw away (the empty-field row types nothing).
            if (auto *create = qobject_cast<NeuerBenutzerDialog *>(dialog)) {
                QTest::keyClicks(create->emailField()->lineEdit(), QStringLiteral("neu@example.de"));
                QTest::keyClicks(create->passwordField()->lineEdit(), kPassword);
            } else if (auto *reset = qobject_cast<PasswortZuruecksetzenDialog *>(dialog);
                       reset && close != "Speichern") {
                QTest::keyClicks(reset->passwordField()->lineEdit(), QStringLiteral("Neu12345"));
            }
            // "Escape" goes through the keyboard and "close" through the window; any other value
            // is the text of the button to press.
            if (close == QStringLiteral("Escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (close == QStringLiteral("close"))
                dialog->close();
            else
                buttonWithText(dialog, close)->click();
        });
        if (entry.isEmpty())
            page->addButton()->click();
        else
            QVERIFY(choose(page->cardFor(kUser), entry));
        QVERIFY(dialogDone(seen));
        // Gives a message or reload that was wrongly started the time to appear before the checks
        // for nothing at all.
        QTest::qWait(50);

        QVERIFY(f.app->snackBar().history().isEmpty());
        QCOMPARE(page->cards(), cardsBefore);  // not even reloaded
        QVERIFY(!page->isLoading());
        QCOMPARE(f.registry.authRepositoryProvider().getAllUsersFull().size(), 2);
        QCOMPARE(stored(f, kUser)->passwordHash, hashBefore);
    }

    void resetPasswordLetsTheAccountSignInWithTheNewOne()
    {
        AppFixture f;
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kUser, kUserName));
        // Blocked before the reset, so the test can also see that a new password does not unlock
        // the account.
        f.auth().setUserActive(idOf(f, kUser), false);
        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);
        const QList<BenutzerCard *> cardsBefore = page->cards();

        bool seen = false;
        whenDialogShows([&seen](QDialog *d) {
            seen = true;
            auto *dialog = qobject_cast<PasswortZuruecksetzenDialog *>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Passwort zurücksetzen"));
            QCOMPARE(dialog->messageLabel()->text(), QStringLiteral("Neues Passwort für \"Lena Lektorin\":"));
            // Plain text keeps a name with markup characters from being interpreted inside the
            // message.
            QCOMPARE(dialog->messageLabel()->textFormat(), Qt::PlainText);
            QCOMPARE(dialog->passwordField()->label(), QStringLiteral("Neues Passwort"));
            QCOMPARE(dialog->passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
            QVERIFY(dialog->cancelButton()->x() < dialog->mainButton()->x());
            // Contains an umlaut, an inner blank and a blank at the end. The last one matters: the
            // sign-in without it must fail below, which rules out trimming.
            typeText(dialog->passwordField()->lineEdit(), QStringLiteral("Bäcker 7 "));
            clickDialogButton(QStringLiteral("Speichern"));
        });
        QVERIFY(choose(page->cardFor(kUser), QStringLiteral("Passwort zurücksetzen")));
        // The grey message marks success. It is waited for because the new password is stored only
        // after the dialog has closed.
        QTRY_VERIFY(shownInGrey(f, QStringLiteral("Passwort wurde zurückgesetzt")));
        QCOMPARE(page->cards(), cardsBefore);  // the list is not reloaded

        // The password as typed, blank included; a blocked account stays blocked.
        f.auth().setUserActive(idOf(f, kUser), true);
        QVERIFY(canSignIn(f, kUser, QStringLiteral("Bäcker 7 ")));
        QVERIFY(!canSignIn(f, kUser, kPassword));
        QVERIFY(!canSignIn(f, kUser, QStringLiteral("Bäcker 7")));
    }

    void deleteRemovesTheAccountButKeepsItsData()
    {
        AppFixture f;
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kUser, kUserName));
        // Remembered now, because idOf() can no longer find the account once it is deleted, and
        // the data rows are looked up by this id at the end.
        const qint64 id = idOf(f, kUser);
        // Two rows in different tables belong to the account. They are written directly to the
        // database, as the page plays no part in them.
        f.database.exec(
            QStringLiteral("INSERT INTO gemeinde_table (name, owner_id) VALUES ('St. Marien', %1)").arg(id));
        f.database.exec(QStringLiteral("INSERT INTO dienste_table (km, owner_id) VALUES ('12', %1)").arg(id));
        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);

        bool seen = false;
        whenDialogShows([&seen](QDialog *d) {
            seen = true;
            auto *dialog = qobject_cast<BenutzerLoeschenDialog *>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Benutzer löschen"));
            QCOMPARE(dialog->messageLabel()->text(),
                     QStringLiteral("Soll der Benutzer \"Lena Lektorin\" wirklich gelöscht werden?\n\n"
                                    "Dies kann nicht rückgängig gemacht werden."));
            QCOMPARE(dialog->mainButton()->text(), QStringLiteral("Löschen"));
            QCOMPARE(dialog->mainButton()->property("role").toString(), QStringLiteral("destructive"));
            QVERIFY(dialog->cancelButton()->x() < dialog->mainButton()->x());
            // Enter alone must not delete.
            QVERIFY(dialog->cancelButton()->isDefault());
            dialog->mainButton()->click();
        });
        QVERIFY(choose(page->cardFor(kUser), QStringLiteral("Löschen")));
        QTRY_VERIFY(shownInGrey(f, QStringLiteral("Lena Lektorin wurde gelöscht")));
        QTRY_VERIFY(!page->isLoading());
        // The account must have left both the page and the store, leaving only the administrator.
        QVERIFY(!page->cardFor(kUser));
        QCOMPARE(page->cards().size(), 1);
        QVERIFY(!stored(f, kUser));
        // The rows still carry the id of the deleted account: deletion neither removes them nor
        // hands them to another owner.
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM gemeinde_table WHERE owner_id = %1").arg(id)),
                 1);
        QCOMPARE(f.database.scalar(QStringLiteral("SELECT COUNT(*) FROM dienste_table WHERE owner_id = %1").arg(id)),
                 1);
    }

    void accountWithoutDisplayNameIsShownByItsEmail()
    {
        AppFixture f;
        QVERIFY(signInAdmin(f));
        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);
        const QString email = QStringLiteral("aushilfe@example.de");

        // Created with a name of blanks only: it has no name after trimming.
        bool created = false;
        whenDialogShows([&created, email](QDialog *d) {
            created = true;
            auto *dialog = qobject_cast<NeuerBenutzerDialog *>(d);
            // Three blanks are typed, so the field is not empty, but nothing remains after
            // trimming; the stored account has no display name at all, not an empty one.
            QTest::keyClicks(dialog->nameField()->lineEdit(), QStringLiteral("   "));
            QTest::keyClicks(dialog->emailField()->lineEdit(), email);
            QTest::keyClicks(dialog->passwordField()->lineEdit(), kPassword);
            dialog->mainButton()->click();
        });
        page->addButton()->click();
        QVERIFY(dialogDone(created));
        QTRY_VERIFY(page->cardFor(email));
        QVERIFY(!stored(f, email)->displayName);

        BenutzerCard *card = page->cardFor(email);
        // Without a name the address takes its place, in the title, in the button's accessible
        // name, and below in the dialogs and messages.
        QCOMPARE(card->titleLabel()->text(), email);
        QCOMPARE(card->menuButton()->accessibleName(), QStringLiteral("Aktionen für ") + email);

        QStringList dialogTexts;
        // Arms the callback for the next dialog, notes its message and presses the given button.
        // It is called again before the second dialog. The button text is copied into the inner
        // callback, because that runs after this function has returned.
        const auto noteAndPress = [&dialogTexts](const QString &button) {
            whenDialogShows([&dialogTexts, button](QDialog *d) {
                if (auto *reset = qobject_cast<PasswortZuruecksetzenDialog *>(d)) {
                    dialogTexts << reset->messageLabel()->text();
                    QTest::keyClicks(reset->passwordField()->lineEdit(), QStringLiteral("Neu12345"));
                } else if (auto *del = qobject_cast<BenutzerLoeschenDialog *>(d)) {
                    dialogTexts << del->messageLabel()->text();
                }
                buttonWithText(d, button)->click();
            });
        };
        noteAndPress(QStringLiteral("Speichern"));
        QVERIFY(choose(card, QStringLiteral("Passwort zurücksetzen")));
        // The growing list doubles as the sign that the dialog was seen, so no separate flag is
        // needed.
        QTRY_COMPARE(dialogTexts.size(), 1);
        QCOMPARE(dialogTexts.last(), QStringLiteral("Neues Passwort für \"aushilfe@example.de\":"));

        QVERIFY(choose(page->cardFor(email), QStringLiteral("Deaktivieren")));
        QTRY_VERIFY(f.app->snackBar().history().contains(email + QStringLiteral(" wurde deaktiviert")));
        // The reload after blocking replaces the cards; the deletion must wait for it and fetch
        // the card again.
        QTRY_VERIFY(!page->isLoading());

        noteAndPress(QStringLiteral("Löschen"));
        QVERIFY(choose(page->cardFor(email), QStringLiteral("Löschen")));
        QTRY_COMPARE(dialogTexts.size(), 2);
        QCOMPARE(dialogTexts.last(), QStringLiteral("Soll der Benutzer \"aushilfe@example.de\" wirklich gelöscht "
                                                    "werden?\n\nDies kann nicht rückgängig gemacht werden."));
        QTRY_VERIFY(f.app->snackBar().history().contains(email + QStringLiteral(" wurde gelöscht")));
    }

    void namesAreNeverReadAsMarkup()
    {
        AppFixture f;
        QVERIFY(signInAdmin(f));
        // Holds a tag pair, an entity and an image, so any place that reads it as rich text would
        // change what is shown. It must appear character by character.
        const QString name = QStringLiteral("<b>Fett</b> &amp; <img src=x>");
        QVERIFY(addAccount(f, kUser, name));
        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);
        BenutzerCard *card = page->cardFor(kUser);
        // The format is checked besides the text because text() returns the raw string even when
        // the label draws it as markup.
        for (const QLabel *label : {card->titleLabel(), card->emailLabel(), card->roleLabel()})
            QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(card->titleLabel()->text(), name);

        bool seen = false;
        whenDialogShows([&seen, name](QDialog *d) {
            seen = true;
            auto *dialog = qobject_cast<BenutzerLoeschenDialog *>(d);
            QCOMPARE(dialog->messageLabel()->textFormat(), Qt::PlainText);
            QVERIFY(dialog->messageLabel()->text().contains(name));
            dialog->mainButton()->click();
        });
        QVERIFY(choose(card, QStringLiteral("Löschen")));
        QVERIFY(dialogDone(seen));
        QTRY_VERIFY(f.app->snackBar().history().contains(name + QStringLiteral(" wurde gelöscht")));
        // The message contains the deleted account's name, so the labels of the snack bar are held
        // to the same rule.
        const auto labels = f.app->snackBar().findChildren<QLabel *>();
        for (const QLabel *label : labels)
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void onlyAnAdministratorSeesTheAccounts_data()
    {
        // True signs in an ordinary account, false leaves nobody signed in. Both must be refused,
        // but they end on different routes.
        QTest::addColumn<bool>("normalAccount");
        QTest::addColumn<QStringList>("routesAfter");
        // A normal account goes back to the main screen.
        QTest::newRow("normal account") << true << QStringList{QStringLiteral("/home")};
        // Nobody: the screen leaves for "/home", and the route guard then sends everybody to the login.
        QTest::newRow("nobody") << false << QStringList{QStringLiteral("/login")};
    }

    void onlyAnAdministratorSeesTheAccounts()
    {
        QFETCH(bool, normalAccount);
        QFETCH(QStringList, routesAfter);

        AppFixture f;
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kUser, kUserName));
        f.auth().logout();
        if (normalAccount) {
            // The login is awaited and reports no error; the line below makes sure that the
            // session belongs to an account without administrator rights.
            QVERIFY(!AppFixture::await(f.auth().login(kUser, kPassword)));
            QVERIFY(f.auth().state().user && !f.auth().state().isAdmin());
            // The main screen would otherwise offer this empty account the setup wizard.
            f.platform.preferences.setBool(QStringLiteral("setup_dismissed_%1").arg(idOf(f, kUser)), true);
        }
        f.app->window()->show();
        // The page removes itself while the test runs. The QPointer becomes null then, where a
        // plain pointer would be left dangling.
        QPointer<BenutzerverwaltungSeite> page =
            qobject_cast<BenutzerverwaltungSeite *>(f.navigator().pushNamed(kRoute));
        QVERIFY(page);
        // Checked without waiting: the refusal has to stand as soon as the page is built, so no
        // account is visible even for a moment before the page leaves.
        QVERIFY(page->accessDenied());
        QVERIFY(page->accounts().isEmpty());
        QVERIFY(page->cards().isEmpty());
        QVERIFY(!page->heading()->isVisible());
        QVERIFY(!page->addButton()->isEnabled());

        // Only now does the event loop run and the page leave. The complete list of routes is
        // compared, so the refused page may not remain underneath either.
        QTRY_COMPARE(f.navigator().routeNames(), routesAfter);
        QTRY_VERIFY(!page);
        if (normalAccount)
            QVERIFY(qobject_cast<AlleDiensteSeite *>(f.navigator().currentScreen()));
        QVERIFY(f.app->snackBar().history().isEmpty());
    }

    void signingOutClosesTheList()
    {
        AppFixture f;
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kUser, kUserName));
        // Held in a QPointer because signing out makes the navigator destroy the page.
        QPointer<BenutzerverwaltungSeite> page = openPage(f);
        QVERIFY(page);
        QCOMPARE(page->cards().size(), 2);

        f.auth().logout();
        // Empty directly after logout(), before any event is processed, so the list does not stay
        // readable while the navigator is still changing to the login.
        QVERIFY(page->cards().isEmpty());
        QVERIFY(page->accounts().isEmpty());
        QTRY_COMPARE(f.navigator().routeNames(), QStringList{QStringLiteral("/login")});
        QTRY_VERIFY(!page);
    }

    void refusedWhenNoAdministratorIsSignedInAnyMore_data()
    {
        QTest::addColumn<QString>("entry");  // empty: the create dialog
        QTest::addColumn<QString>("button");
        QTest::newRow("create") << QString() << "Anlegen";
        QTest::newRow("reset") << "Passwort zurücksetzen"
                               << "Speichern";
        QTest::newRow("delete") << "Löschen"
                                << "Löschen";
    }

    void refusedWhenNoAdministratorIsSignedInAnyMore()
    {
        QFETCH(QString, entry);
        QFETCH(QString, button);

        AppFixture f;
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kUser, kUserName));
        const QString hashBefore = stored(f, kUser)->passwordHash;
        // Shown outside the navigator, so it stays while its dialog is answered.
        BenutzerverwaltungSeite page(f.app->context());
        // Created directly and not through openPage(), so the loading has to be awaited here.
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.cards().size(), 2);

        bool seen = false;
        whenDialogShows([&seen, &f, button](QDialog *dialog) {
            seen = true;
            // Fills whatever fields the dialog has: the e-mail field gets an address, the others
            // get a value that serves as name or password. The question about deleting has no
            // fields and the loop does nothing.
            for (FormField *field : dialog->findChildren<FormField *>())
                QTest::keyClicks(field->lineEdit(), field->label() == QStringLiteral("E-Mail")
                                                        ? QStringLiteral("neu@example.de")
                                                        : QStringLiteral("Neu12345"));
            f.auth().logout();  // the administrator is gone before the answer arrives
            buttonWithText(dialog, button)->click();
        });
        // The page stands alone, so creating is started through its method; the other two actions
        // go through the card's menu as usual.
        if (entry.isEmpty())
            page.createAccount();
        else
            QVERIFY(choose(page.cardFor(kUser), entry));
        QVERIFY(dialogDone(seen));

        QTRY_VERIFY(shownInRed(f, QStringLiteral("Fehler: Nur ein Administrator darf Benutzer verwalten.")));
        // One message only, so the refusal is not followed by a success message or a second error.
        // The stored accounts and the hash show that nothing was written.
        QCOMPARE(f.app->snackBar().history().size(), 1);
        QCOMPARE(f.registry.authRepositoryProvider().getAllUsersFull().size(), 2);
        QCOMPARE(stored(f, kUser)->passwordHash, hashBefore);
        QVERIFY(page.accessDenied());
    }

    void storeFailuresLeaveTheListAsItWas_data()
    {
        // The menu entry to choose, the button that confirms it, and the database event that is
        // made to fail. Blocking and resetting both change the account row, so they share the
        // update trigger.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("button");  // empty: no dialog
        QTest::addColumn<QString>("trigger");
        const QString onUpdate = QStringLiteral("BEFORE UPDATE ON app_user_table");
        QTest::newRow("block") << "Deaktivieren" << QString() << onUpdate;
        QTest::newRow("reset") << "Passwort zurücksetzen"
                               << "Speichern" << onUpdate;
        QTest::newRow("delete") << "Löschen"
                                << "Löschen" << QStringLiteral("BEFORE DELETE ON app_user_table");
    }

    void storeFailuresLeaveTheListAsItWas()
    {
        QFETCH(QString, entry);
        QFETCH(QString, button);
        QFETCH(QString, trigger);

        AppFixture f;
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kUser, kUserName));
        // A full copy of the account, so the comparison at the end covers its fields together and
        // not just the one the action would change.
        const AppUser before = *stored(f, kUser);
        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);
        const QList<BenutzerCard *> cardsBefore = page->cards();
        // RAISE(ABORT) makes SQLite reject the statement with the given text, which must then
        // appear behind "Fehler: ". The trigger is added only after the accounts are stored and
        // the page is loaded, so it meets the action under test and not the preparation.
        f.database.exec(
            QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'Datenträger schreibgeschützt'); END")
                .arg(trigger));

        // Starts as true when the action opens no dialog; dialogDone() then only has to confirm
        // that no modal window is up.
        bool seen = button.isEmpty();
        if (!button.isEmpty()) {
            whenDialogShows([&seen, button](QDialog *dialog) {
                seen = true;
                // Only the reset dialog needs input; the delete dialog has no field and skips
                // this.
                if (auto *field = dialog->findChild<FormField *>())
                    QTest::keyClicks(field->lineEdit(), QStringLiteral("Neu12345"));
                buttonWithText(dialog, button)->click();
            });
        }
        QVERIFY(choose(page->cardFor(kUser), entry));
        QVERIFY(dialogDone(seen));

        QTRY_VERIFY(shownInRed(f, QStringLiteral("Fehler: Datenträger schreibgeschützt")));
        QTest::qWait(50);
        QCOMPARE(f.app->snackBar().history().size(), 1);
        // The same pointers as before mean that the failure neither reloaded nor rebuilt the list.
        QCOMPARE(page->cards(), cardsBefore);
        QVERIFY(!page->isLoading());
        QCOMPARE(*stored(f, kUser), before);
        QVERIFY(f.auth().state().isAdmin());
    }

    void unreadableListShowsNoAccountsAndTheFailure()
    {
        AppFixture f;
        QVERIFY(signInAdmin(f));
        // With the table renamed, reading the accounts fails. It is done after the sign-in, which
        // still needs the table, and before the page opens.
        f.database.exec(QStringLiteral("ALTER TABLE app_user_table RENAME TO app_user_table_alt"));
        BenutzerverwaltungSeite *page = openPage(f);
        QVERIFY(page);
        // Only the beginning is fixed, as the rest is the database's own text. openPage() has
        // returned a page, so loading ends even when it fails.
        QTRY_VERIFY(f.app->snackBar().currentText().startsWith(QStringLiteral("Fehler: ")));
        QVERIFY(shownInRed(f, f.app->snackBar().currentText()));
        QVERIFY(page->cards().isEmpty());
        QVERIFY(page->emptyLabel()->isVisible());
        QCOMPARE(page->emptyLabel()->text(), QStringLiteral("Keine Benutzer vorhanden"));
        QVERIFY(page->heading()->isVisible());
    }

    void closingTheScreenDuringADialogShowsNothing()
    {
        AppFixture f;
        QVERIFY(signInAdmin(f));
        QVERIFY(addAccount(f, kUser, kUserName));
        const QString hashBefore = stored(f, kUser)->passwordHash;
        QPointer<BenutzerverwaltungSeite> page = openPage(f);
        QVERIFY(page);
        // Something stands under the screen, so that it can be closed.
        f.navigator().pushNamed(kRoute);
        // Two pages of the same kind are now stacked. The upper one is used and closed below, the
        // lower one must come to the front again.
        QTRY_VERIFY(!qobject_cast<BenutzerverwaltungSeite *>(f.navigator().currentScreen())->isLoading());
        QPointer<BenutzerverwaltungSeite> top = qobject_cast<BenutzerverwaltungSeite *>(f.navigator().currentScreen());

        bool seen = false;
        whenDialogShows([&seen, &f, top](QDialog *dialog) {
            seen = true;
            // A password is typed but never confirmed, so the unchanged hash at the end shows that
            // closing the page discards it.
            QTest::keyClicks(dialog->findChild<FormField *>()->lineEdit(), QStringLiteral("Neu12345"));
            // Pops the page while its dialog is still open, from inside the dialog's event loop.
            // The captured QPointer does not keep the page alive, so nothing may rely on it after
            // this.
            QVERIFY(f.navigator().popScreen(top));
        });
        QVERIFY(choose(top->cardFor(kUser), QStringLiteral("Passwort zurücksetzen")));
        QTRY_VERIFY(seen);
        // Waits for the destruction itself. After that no dialog may be left, no message may
        // appear, and the code that waited for the dialog's answer must not act on the vanished
        // page.
        QTRY_VERIFY(!top);
        QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(f.app->snackBar().history().isEmpty());
        QCOMPARE(stored(f, kUser)->passwordHash, hashBefore);
        QCOMPARE(f.navigator().currentScreen(), page.data());
    }
};

QTEST_MAIN(TestBenutzerverwaltung)
#include "tst_benutzerverwaltung.moc"
