/*
 * Shows the sign-in form, offers the known accounts as cards and leads to the home screen after a
 * successful login. The constructor builds the widgets and defers load(), which fills in the last
 * address and the cards. A chosen card only fills the e-mail field; button and fields all end in
 * submit(), which validates, locks the form and starts the login. Error texts take another path:
 * they arrive through the AuthNotifier's state and showState().
 */
#include "screens/auth/login_seite.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "core/future_watch.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_auth_repository.h"
#include "screens/auth/account_card.h"
#include "screens/auth/auth_screen_parts.h"
#include "screens/auth/auth_help_dialog.h"
#include "services/auth/session_service.h"
#include "vars_und_consts.h"
#include "widgets/busy_button.h"
#include "widgets/busy_overlay.h"
#include "widgets/form_field.h"
#include "widgets/screen_scaffold.h"
#include "widgets/title_bar.h"

LoginSeite::LoginSeite(ScreenContext context, QWidget *parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scaffold = new ScreenScaffold(QStringLiteral("Anmelden"), this, 480);
    outer->addWidget(scaffold);
    QToolButton *help = scaffold->titleBar()->addIconButton(QStringLiteral("help"), QStringLiteral("Hilfe"));
    connect(help, &QToolButton::clicked, this, &LoginSeite::showHelp);

    QVBoxLayout *col = scaffold->content();
    col->addSpacing(16);
    col->addWidget(AuthScreenParts::heading(this));
    col->addSpacing(16);

    m_accountBox = new QWidget(this);
    m_accountList = new QVBoxLayout(m_accountBox);
    m_accountList->setContentsMargins(0, 0, 0, 0);
    m_accountList->setSpacing(8);
    // Hidden until showAccounts has cards to put in, so no empty gap shows before load() runs.
    m_accountBox->hide();
    col->addWidget(m_accountBox);

    m_email = AuthScreenParts::emailField(this);
    col->addWidget(m_email);
    m_password = AuthScreenParts::passwordField(this);
    col->addWidget(m_password);
    m_error = AuthScreenParts::stateErrorLabel(this);
    col->addWidget(m_error);
    col->addSpacing(8);
    m_button = AuthScreenParts::mainButton(QStringLiteral("Anmelden"), this);
    col->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &LoginSeite::submit);
    connect(m_email, &FormField::submitted, this, &LoginSeite::submit);
    connect(m_password, &FormField::submitted, this, &LoginSeite::submit);

    m_registerButton = new QPushButton(QStringLiteral("Noch kein Konto? Registrieren"), this);
    m_registerButton->setProperty("role", QStringLiteral("text"));
    col->addWidget(m_registerButton, 0, Qt::AlignHCenter);
    connect(m_registerButton, &QPushButton::clicked, this,
            [this] { m_ctx.navigator.pushNamed(QStringLiteral("/register")); });

    col->addStretch(1);
    auto *version = new QLabel(VarsUndConsts::versionLogin(), this);
    version->setProperty("role", QStringLiteral("version"));
    version->setAlignment(Qt::AlignHCenter);
    col->addWidget(version);

    m_overlay = new BusyOverlay(QStringLiteral("Login wird durchgeführt..."), this);

    AuthNotifier &auth = m_ctx.registry.authStateProvider();
    // With this as receiver, the connection ends when the screen is destroyed, though the notifier
    // may live on.
    connect(&auth, &AuthNotifier::stateChanged, this, &LoginSeite::showState);
    // The signal reports later changes only, so the state that already exists is shown once by
    // hand.
    showState(auth.state());
    setFocusProxy(m_email);
    // Both loads start at once; a screen closed meanwhile is left alone (the timer dies with it).
    QTimer::singleShot(0, this, &LoginSeite::load);
}

// The two reads have separate try blocks: an unreadable last address must not keep the account
// cards from appearing.
void LoginSeite::load()
{
    try {
        if (const auto last = m_ctx.registry.sessionService().getLastEmail()) {
            m_email->setText(*last);
            // The address is there already: the keyboard goes straight to the password.
            if (m_email->lineEdit()->hasFocus())
                m_password->lineEdit()->setFocus(Qt::OtherFocusReason);
            // Focus given to the screen later also lands on the password, replacing the proxy set
            // in the constructor.
            setFocusProxy(m_password);
        }
    } catch (const std::exception &e) {
        qWarning() << "Letzte E-Mail nicht lesbar:" << e.what();
    }
    try {
        showAccounts(m_ctx.registry.authRepositoryProvider().getAllUsers());
    } catch (const std::exception &e) {
        qWarning() << "Konten nicht lesbar:" << e.what();
        // Treated like an installation without accounts: no cards, and the register button stays
        // visible.
        showAccounts({});
    }
}

// Rebuilds the list from scratch, so it can be called again with other accounts. Cards and
// register button exclude each other: with one account or more the button is hidden, with none the
// box is.
void LoginSeite::showAccounts(const QList<AppUser> &accounts)
{
    m_accounts = accounts;
    // takeAt hands over the layout item but not its widget, so both are deleted. Spacing items
    // have no widget, and deleting null does nothing. Old cards must be gone at once, because
    // findChildren below would find them again.
    while (QLayoutItem *item = m_accountList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_accountBox->setVisible(!accounts.isEmpty());
    m_registerButton->setVisible(accounts.isEmpty());
    if (accounts.isEmpty())
        return;
    auto *caption = new QLabel(QStringLiteral("Bereits registriert:"), m_accountBox);
    caption->setProperty("role", QStringLiteral("caption"));
    m_accountList->addWidget(caption);
    for (const AppUser &user : accounts) {
        // A missing or empty display name falls back to the address, which then appears on both
        // lines of the card.
        const QString title = user.displayName && !user.displayName->isEmpty() ? *user.displayName : user.email;
        auto *card = new AccountCard(title, user.email, m_accountBox);
        connect(card, &AccountCard::chosen, this, [this](const QString &email) {
            m_email->setText(email);
            // Takes the focus off the child that held it last, such as the card just clicked; it
            // is not moved to the password field.
            if (QWidget *focused = focusWidget())
                focused->clearFocus();
        });
        m_accountList->addWidget(card);
    }
    // The cards are made after the fields but stand above them: Tab reaches them first. They are
    // placed after the last widget before the e-mail field that takes the focus itself.
    QWidget *before = m_email->previousInFocusChain();
    // The focus chain is a ring, so the loop has to stop at this screen when no widget qualifies.
    // Widgets with a focus proxy are skipped because they pass the focus on instead of holding it.
    while (before != this && (before->focusPolicy() == Qt::NoFocus || before->focusProxy()))
        before = before->previousInFocusChain();
    const auto cards = m_accountBox->findChildren<AccountCard *>();
    for (AccountCard *card : cards) {
        // Each card is hung behind the one before: for cards A and B the calls are (before, A) and
        // (A, B), giving before, A, B.
        QWidget::setTabOrder(before, card);
        before = card;
    }
    auto *divider = new QFrame(m_accountBox);
    divider->setProperty("role", QStringLiteral("divider"));
    m_accountList->addSpacing(8);
    m_accountList->addWidget(divider);
    m_accountList->addSpacing(8);
}

void LoginSeite::showState(const AuthState &state)
{
    AuthScreenParts::showStateError(m_error, state.error);
}

// Sets both errors before answering, so two empty fields show two messages at once. An empty
// string clears the message of an earlier attempt, and the result is read back from the fields.
bool LoginSeite::validate()
{
    m_email->setError(m_email->text().isEmpty() ? QStringLiteral("Bitte E-Mail eingeben") : QString());
    m_password->setError(m_password->text().isEmpty() ? QStringLiteral("Bitte Passwort eingeben") : QString());
    return m_email->error().isEmpty() && m_password->error().isEmpty();
}

// The flag, the button and the overlay change together here; submit() relies on the flag to refuse
// a second start.
void LoginSeite::setBusy(bool busy)
{
    m_busy = busy;
    m_button->setBusy(busy);
    m_overlay->setActive(busy);
}

void LoginSeite::submit()
{
    // The button and both fields lead here, so the flag, not the button alone, keeps a second
    // login from starting while one is running.
    if (m_busy || !validate())
        return;
    setBusy(true);
    // Only the address is trimmed; spaces in a password may belong to it. The address is kept by
    // value, so the one saved later is the one that was signed in, whatever the field holds by
    // then.
    const QString email = m_email->text().trimmed();
    // The result is an optional failure text: an empty optional means success.
    whenFinished(m_ctx.registry.authStateProvider().login(email, m_password->text()), this,
                 [this, email](const std::optional<QString> &failure) {
            // Unlocked on both outcomes, so that after a failure the user can try again.
            setBusy(false);
            if (failure)
                return;  // the state's error text shows under the password field
            try {
                // Remembering the address is a convenience: if it fails, the error is logged and
                // the sign-in still goes on.
                m_ctx.registry.sessionService().saveLastEmail(email);
            } catch (const std::exception &e) {
                qWarning() << "Letzte E-Mail nicht gespeichert:" << e.what();
            }
            // Replaces the login screen instead of stacking the home screen on top of it, and
            // comes last, after all use of this screen's members.
            m_ctx.navigator.pushReplacementNamed(QStringLiteral("/home"));
        });
}

void LoginSeite::showHelp()
{
    AuthHelpDialog dialog(AuthHelpDialog::loginItems(), this);
    // Blocks until the help is closed; the dialog lives on the stack and its result is not needed.
    dialog.exec();
}
