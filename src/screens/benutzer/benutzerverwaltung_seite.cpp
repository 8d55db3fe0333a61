/*
 * Lists the accounts for an administrator and carries out the actions chosen on their cards.
 * reload() shows the ring and schedules fetch(), which reads the accounts through the auth
 * notifier and has showAccounts() rebuild the cards. A card's choice arrives queued in onAction(),
 * which checks it again and passes it to the method for that action; changes that affect the list
 * end in another reload(). m_denied is final: once deny() has set it, loading stops and leave()
 * moves on to the home route.
 */
#include "screens/benutzer/benutzerverwaltung_seite.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "app/navigator.h"
#include "core/current_failure.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "screens/benutzer/benutzer_card.h"
#include "screens/benutzer/benutzer_loeschen_dialog.h"
#include "screens/benutzer/neuer_benutzer_dialog.h"
#include "screens/benutzer/passwort_zuruecksetzen_dialog.h"
#include "widgets/icons.h"
#include "widgets/progress_ring.h"
#include "widgets/screen_scaffold.h"
#include "widgets/snack_bar_host.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

namespace {

const QString kHomeRoute = QStringLiteral("/home");

// The message for a failure that is being handled (call only inside a catch block).
QString currentFailure()
{
    return QStringLiteral("Fehler: ") + currentFailureText();
}

}  // namespace

BenutzerverwaltungSeite::BenutzerverwaltungSeite(ScreenContext context, QWidget *parent)
    : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ScreenScaffold(QStringLiteral("Verwaltung"), this);
    outer->addWidget(m_scaffold);

    TitleBar *bar = m_scaffold->titleBar();
    bar->setBackVisible(true);
    connect(bar, &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });
    m_addButton = bar->addIconButton(QStringLiteral("person_add"), QStringLiteral("Benutzer anlegen"),
                                     QStringLiteral("Neuen Benutzer anlegen"));
    connect(m_addButton, &QToolButton::clicked, this, &BenutzerverwaltungSeite::createAccount);

    QVBoxLayout *col = m_scaffold->content();

    // The ring box and the list box take the same space in turn; setLoading() shows one and hides
    // the other.
    m_ringBox = new QWidget(this);
    auto *ringLayout = new QVBoxLayout(m_ringBox);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    m_ring = new ProgressRing(36, m_ringBox);
    m_ring->setAccessibleName(QStringLiteral("Benutzer werden geladen"));
    ringLayout->addStretch(1);
    ringLayout->addWidget(m_ring, 0, Qt::AlignHCenter);
    ringLayout->addStretch(1);
    col->addWidget(m_ringBox, 1);

    m_listBox = new QWidget(this);
    auto *list = new QVBoxLayout(m_listBox);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    m_heading = new QLabel(QStringLiteral("Benutzer"), m_listBox);
    m_heading->setObjectName(QStringLiteral("benutzerHeading"));
    m_heading->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    list->addWidget(m_heading);
    m_empty = new QLabel(QStringLiteral("Keine Benutzer vorhanden"), m_listBox);
    m_empty->setProperty("role", QStringLiteral("secondary"));
    m_empty->hide();
    list->addWidget(m_empty);
    m_cardList = new QVBoxLayout;
    m_cardList->setSpacing(8);
    list->addLayout(m_cardList);
    list->addStretch(1);
    col->addWidget(m_listBox, 1);

    AuthNotifier &auth = m_ctx.registry.authStateProvider();
    connect(&auth, &AuthNotifier::stateChanged, this, &BenutzerverwaltungSeite::onStateChanged);
    setLoading(true);
    // The connection above reports later changes only, so the present state has to be checked
    // here.
    if (auth.state().isAdmin())
        reload();
    else
        deny();
}

void BenutzerverwaltungSeite::changeEvent(QEvent *event)
{
    // Symbols are drawn for one theme; after a change of theme they follow the new one.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_themeRefreshPending) {
        // One change of theme can bring several of these events; the flag folds them into a single
        // redraw. Waiting for the event loop also keeps an event that arrives during construction
        // from reaching m_addButton before it exists.
        m_themeRefreshPending = true;
        QTimer::singleShot(0, this, [this] {
            m_themeRefreshPending = false;
            refreshIcons();
        });
    }
    QWidget::changeEvent(event);
}

void BenutzerverwaltungSeite::refreshIcons()
{
    m_addButton->setIcon(Icons::icon(QStringLiteral("person_add"), ThemeColors::current().text));
    for (BenutzerCard *card : std::as_const(m_cards))
        card->refreshIcons();
}

// Compares the address exactly, including case. showAccounts() relies on nullptr for an address
// that is not listed and then focuses the add button.
BenutzerCard *BenutzerverwaltungSeite::cardFor(const QString &email) const
{
    for (BenutzerCard *card : m_cards) {
        if (card->account().email == email)
            return card;
    }
    return nullptr;
}

// Empty both when nobody is signed in and when the signed-in account has no id.
std::optional<qint64> BenutzerverwaltungSeite::signedInId() const
{
    const AuthState &state = m_ctx.registry.authStateProvider().state();
    return state.user ? state.user->userId : std::nullopt;
}

// A pending fetch needs no second reload, because fetch() notes the signed-in id itself when it
// runs. After a failed first load m_listedFor is still empty, so the next state change with an
// administrator's id tries again.
void BenutzerverwaltungSeite::onStateChanged(const AuthState &state)
{
    if (!state.isAdmin()) {
        deny();
        return;
    }
    // Another administrator took over: the own card (and with it the menus) has changed.
    if (!m_denied && !m_fetchPending && state.user->userId != m_listedFor)
        reload();
}

void BenutzerverwaltungSeite::deny()
{
    if (m_denied)
        return;
    // Set before showAccounts(), which reads it to keep the empty label hidden and leave the focus
    // alone.
    m_denied = true;
    m_accounts.clear();
    showAccounts();
    // Not done through setLoading(false), which would show the list box.
    m_loading = false;
    m_ringBox->hide();
    m_listBox->hide();
    m_addButton->setEnabled(false);
    // Not while the navigator is still building or announcing this screen.
    QTimer::singleShot(0, this, &BenutzerverwaltungSeite::leave);
}

void BenutzerverwaltungSeite::leave()
{
    // Another screen may have become current before the timer fired; the replacement would then
    // hit that screen.
    if (m_ctx.navigator.currentScreen() == this)
        m_ctx.navigator.pushReplacementNamed(kHomeRoute);  // this screen is gone afterwards
}

void BenutzerverwaltungSeite::setLoading(bool loading)
{
    m_loading = loading;
    m_ringBox->setVisible(loading);
    m_listBox->setVisible(!loading);
}

void BenutzerverwaltungSeite::reload()
{
    if (m_denied)
        return;
    setLoading(true);
    // Calls made before the scheduled fetch() has run share it: three in a row read the accounts
    // once.
    if (m_fetchPending)
        return;
    m_fetchPending = true;
    // The timer dies with the screen: a screen closed in the meantime loads nothing.
    QTimer::singleShot(0, this, &BenutzerverwaltungSeite::fetch);
}

void BenutzerverwaltungSeite::fetch()
{
    // Cleared first, so that a reload() from here on schedules a new fetch instead of relying on
    // this one.
    m_fetchPending = false;
    if (m_denied)
        return;
    // Read into a local list, so that a failure leaves m_accounts and the cards as they match each
    // other now.
    QList<AppUser> accounts;
    try {
        accounts = m_ctx.registry.authStateProvider().getAllUsersFull();
    } catch (...) {
        // The list stays as it was (on the first load: none at all).
        m_empty->setVisible(m_accounts.isEmpty());
        setLoading(false);
        notifyFailure(currentFailure());
        return;
    }
    m_accounts = accounts;
    // Noted only after a successful read; onStateChanged() compares it with the id of the account
    // then signed in.
    m_listedFor = signedInId();
    showAccounts();
    setLoading(false);
}

void BenutzerverwaltungSeite::showAccounts()
{
    // A keyboard user who acted on a card lands on the same card again.
    const bool hadFocus = m_listBox->isAncestorOf(focusWidget()) || !m_focusAfterReload.isEmpty();
    // Taken and cleared, so the address serves one rebuild. It is needed besides the focus test
    // because reload() has hidden the list, and a hidden card loses the focus. If fetch() fails,
    // the address stays for the next successful load.
    const QString focusEmail = m_focusAfterReload;
    m_focusAfterReload.clear();
    for (BenutzerCard *card : std::as_const(m_cards)) {
        m_cardList->removeWidget(card);
        // Deletion waits for the event loop, and leaving the layout does not hide a widget;
        // without this the old card would stay visible under the new ones until then.
        card->hide();
        card->deleteLater();  // its menu may still be on its way out
    }
    m_cards.clear();
    m_empty->setVisible(m_accounts.isEmpty() && !m_denied);
    for (const AppUser &account : std::as_const(m_accounts)) {
        auto *card = new BenutzerCard(
            account, [this] { return signedInId(); }, m_listBox);
        // Queued: the dialogs open after the menu has finished, never inside it.
        connect(
            card, &BenutzerCard::actionChosen, this,
            [this, account](const QString &value) { onAction(account, value); }, Qt::QueuedConnection);
        m_cardList->addWidget(card);
        m_cards.append(card);
    }
    if (hadFocus && !m_denied) {
        // Null when no address was stored or the account is no longer listed, as after a deletion.
        BenutzerCard *target = cardFor(focusEmail);
        // The list is still hidden at this point, since fetch() calls setLoading(false) after this
        // method; the focus is therefore set from the event loop. The QPointer covers a card that
        // another rebuild deletes before that.
        QTimer::singleShot(0, this, [this, target = QPointer<BenutzerCard>(target)] {
            if (target)
                target->menuButton()->setFocus(Qt::OtherFocusReason);
            else
                m_addButton->setFocus(Qt::OtherFocusReason);
        });
    }
}

void BenutzerverwaltungSeite::onAction(const AppUser &account, const QString &value)
{
    // The three action methods dereference userId without a check and depend on this one.
    if (!account.userId)
        return;
    // Only what the menu would offer now: the signed-in account may have changed since it opened.
    bool offered = false;
    for (const BenutzerCard::MenuEntry &entry : BenutzerCard::entriesFor(account, signedInId()))
        offered = offered || entry.value == value;
    if (!offered)
        return;
    if (value == BenutzerCard::kToggleActive)
        toggleActive(account);
    else if (value == BenutzerCard::kResetPassword)
        resetPassword(account);
    else if (value == BenutzerCard::kDelete)
        deleteAccount(account);
}

void BenutzerverwaltungSeite::toggleActive(const AppUser &account)
{
    // The state as it was when the card was built. It decides both the new value and the message:
    // an active account is set to false and reported as "deaktiviert".
    const bool active = account.isActive == 1;
    try {
        m_ctx.registry.authStateProvider().setUserActive(*account.userId, !active);
    } catch (...) {
        notifyFailure(currentFailure());
        return;
    }
    // Stored after success only, and before the scheduled fetch() can rebuild the cards.
    m_focusAfterReload = account.email;
    reload();
    notify(BenutzerCard::shownName(account) +
           (active ? QStringLiteral(" wurde deaktiviert") : QStringLiteral(" wurde aktiviert")));
}

void BenutzerverwaltungSeite::resetPassword(const AppUser &account)
{
    // exec() runs its own event loop, in which sign-in changes and navigation go on. This screen
    // may be gone when it returns, so no member is touched before both pointers are checked.
    const QPointer<BenutzerverwaltungSeite> self(this);
    const QPointer<PasswortZuruecksetzenDialog> dialog =
        new PasswortZuruecksetzenDialog(BenutzerCard::shownName(account), this);
    const int answer = dialog->exec();
    // Closed while the dialog was open: the dialog went with the screen.
    if (!self || !dialog)
        return;
    // Read before the dialog is deleted, because the text lives in its field.
    const QString password = dialog->password();
    delete dialog;
    // An accepted but empty password ends here like a cancelled dialog, without a message.
    if (answer != QDialog::Accepted || password.isEmpty())
        return;
    try {
        m_ctx.registry.authStateProvider().resetPassword(*account.userId, password);
    } catch (...) {
        notifyFailure(currentFailure());
        return;
    }
    // No reload: the cards show nothing that depends on the password.
    notify(QStringLiteral("Passwort wurde zurückgesetzt"));
}

void BenutzerverwaltungSeite::deleteAccount(const AppUser &account)
{
    const QString name = BenutzerCard::shownName(account);
    const QPointer<BenutzerverwaltungSeite> self(this);
    const QPointer<BenutzerLoeschenDialog> dialog = new BenutzerLoeschenDialog(name, this);
    const int answer = dialog->exec();
    if (!self || !dialog)
        return;
    delete dialog;
    if (answer != QDialog::Accepted)
        return;
    try {
        // The account row only: the services and master data it owned stay in the database.
        m_ctx.registry.authStateProvider().deleteUser(*account.userId);
    } catch (...) {
        notifyFailure(currentFailure());
        return;
    }
    // The address will not be found after the reload, which sends the focus to the add button.
    m_focusAfterReload = account.email;
    reload();
    notify(name + QStringLiteral(" wurde gelöscht"));
}

void BenutzerverwaltungSeite::createAccount()
{
    const QPointer<BenutzerverwaltungSeite> self(this);
    const QPointer<NeuerBenutzerDialog> dialog = new NeuerBenutzerDialog(this);
    const int answer = dialog->exec();
    if (!self || !dialog)
        return;
    // Address and name lose their outer blanks; the password is passed on exactly as typed, since
    // blanks may belong to it.
    const QString email = dialog->email().trimmed();
    const QString password = dialog->password();
    const QString displayName = dialog->displayName().trimmed();
    const QString role = dialog->role();
    delete dialog;
    if (answer != QDialog::Accepted)
        return;
    // Failures come in two ways, as a returned text or as an exception. Both end up here, and an
    // empty optional means the account was created.
    std::optional<QString> failure;
    try {
        failure = m_ctx.registry.authStateProvider().registerUser(email, password, displayName, role);
    } catch (...) {
        failure = currentFailure();
    }
    if (failure) {
        notifyFailure(*failure);
        return;
    }
    notify(QStringLiteral("Benutzer wurde angelegt"));
    reload();
}

void BenutzerverwaltungSeite::notify(const QString &text)
{
    m_ctx.snackBar.showMessage(text, kSnackBarMs);
}

void BenutzerverwaltungSeite::notifyFailure(const QString &text)
{
    m_ctx.snackBar.showError(text, kSnackBarMs);
}
