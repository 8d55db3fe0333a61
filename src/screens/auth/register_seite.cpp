/*
 * Builds the sign-up form and carries it from input to account. A submit validates the fields,
 * sets the busy state and calls registerAccount on the auth notifier; if that ends without a
 * failure, /home replaces the screen. Error texts take a separate path: the notifier's
 * stateChanged signal feeds showState(), which fills the label under the fields. Soon after
 * construction checkAccounts() sends the user on to /login if an account already exists.
 */
#include "screens/auth/register_seite.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "core/future_watch.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "repositories/interfaces/i_auth_repository.h"
#include "screens/auth/auth_help_dialog.h"
#include "screens/auth/auth_screen_parts.h"
#include "screens/auth/password_rules.h"
#include "widgets/busy_button.h"
#include "widgets/busy_overlay.h"
#include "widgets/form_field.h"
#include "widgets/icons.h"
#include "widgets/screen_scaffold.h"
#include "widgets/theme_colors.h"
#include "widgets/title_bar.h"

RegisterSeite::RegisterSeite(ScreenContext context, QWidget *parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scaffold = new ScreenScaffold(QStringLiteral("Registrieren"), this, 480);
    outer->addWidget(scaffold);
    m_titleBar = scaffold->titleBar();
    connect(m_titleBar, &TitleBar::backRequested, this, [this] { m_ctx.navigator.popScreen(this); });
    QToolButton *help = scaffold->titleBar()->addIconButton(QStringLiteral("help"), QStringLiteral("Hilfe"));
    connect(help, &QToolButton::clicked, this, [this] {
        // The dialog lives on the stack because exec() returns only once it has been closed.
        AuthHelpDialog dialog(AuthHelpDialog::registerItems(), this);
        dialog.exec();
    });

    QVBoxLayout *col = scaffold->content();
    col->addSpacing(16);
    col->addWidget(AuthScreenParts::heading(this));
    col->addSpacing(8);

    auto *info = new QFrame(this);
    info->setProperty("role", QStringLiteral("card"));
    auto *infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(12, 12, 12, 12);
    infoRow->setSpacing(12);
    auto *infoIcon = new QLabel(info);
    infoIcon->setPixmap(Icons::pixmap(QStringLiteral("admin"), ThemeColors::current().primary, 28, devicePixelRatioF()));
    infoRow->addWidget(infoIcon, 0, Qt::AlignTop);
    auto *infoText = new QLabel(
        QStringLiteral("Als erstes Mitglied erhalten Sie automatisch den Admin-Account mit vollen Rechten. Sie können "
                       "später weitere Benutzer anlegen und verwalten."),
        info);
    infoText->setWordWrap(true);
    infoRow->addWidget(infoText, 1);
    col->addWidget(info);
    col->addSpacing(8);

    m_name = new FormField(QStringLiteral("Anzeigename"), this);
    m_name->setLeadingIcon(QStringLiteral("person"));
    col->addWidget(m_name);
    m_email = AuthScreenParts::emailField(this);
    col->addWidget(m_email);
    m_password = AuthScreenParts::passwordField(this);
    col->addWidget(m_password);
    m_error = AuthScreenParts::stateErrorLabel(this);
    col->addWidget(m_error);
    col->addSpacing(8);
    m_button = AuthScreenParts::mainButton(QStringLiteral("Registrieren"), this);
    col->addWidget(m_button);
    col->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, &RegisterSeite::submit);
    for (FormField *field : {m_name, m_email, m_password})
        connect(field, &FormField::submitted, this, &RegisterSeite::submit);

    // Kept out of the layout and created after the scaffold: Qt places later siblings higher, so
    // the overlay starts out on top of the form instead of taking up a row in it.
    m_overlay = new BusyOverlay(QStringLiteral("Registrierung wird durchgeführt..."), this);

    AuthNotifier &auth = m_ctx.registry.authStateProvider();
    connect(&auth, &AuthNotifier::stateChanged, this, &RegisterSeite::showState);
    // The signal only reports changes from here on, so the state that already exists has to be
    // shown once by hand.
    showState(auth.state());
    setFocusProxy(m_name);
    // A zero timer runs the check from the event loop, after the constructor has returned. Called
    // directly, it could replace the screen while it is still being built.
    QTimer::singleShot(0, this, &RegisterSeite::checkAccounts);
}

void RegisterSeite::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A back arrow only where the screen was pushed above the login screen.
    m_titleBar->setBackVisible(m_ctx.navigator.canPop() && m_ctx.navigator.currentScreen() == this);
}

void RegisterSeite::checkAccounts()
{
    // Registration is only for the very first account; everybody else signs in.
    bool any = false;
    try {
        any = m_ctx.registry.authRepositoryProvider().hasUsers();
    } catch (const std::exception &e) {
        qWarning() << "Konten nicht lesbar:" << e.what();
        // If the accounts can't be read, the form stays open, since nothing is known that would
        // justify a move to the login screen.
        return;
    }
    if (any)
        m_ctx.navigator.pushReplacementNamed(QStringLiteral("/login"));
}

void RegisterSeite::showState(const AuthState &state)
{
    AuthScreenParts::showStateError(m_error, state.error);
}

bool RegisterSeite::validate()
{
    // Each field gets its message, or an empty text that clears the old one, before the result is
    // formed. With everything left empty, all three fields are marked at once.
    m_name->setError(m_name->text().isEmpty() ? QStringLiteral("Bitte Namen eingeben") : QString());
    m_email->setError(m_email->text().isEmpty() ? QStringLiteral("Bitte E-Mail eingeben") : QString());
    m_password->setError(PasswordRules::check(m_password->text(), QStringLiteral("Bitte Passwort eingeben")));
    return m_name->error().isEmpty() && m_email->error().isEmpty() && m_password->error().isEmpty();
}

void RegisterSeite::setBusy(bool busy)
{
    m_busy = busy;
    m_button->setBusy(busy);
    m_overlay->setActive(busy);
}

void RegisterSeite::submit()
{
    // The busy test comes first: Enter in a field also leads here, not just the button, and a
    // second submit must neither start another registration nor touch the messages.
    if (m_busy || !validate())
        return;
    setBusy(true);
    // Name and address lose their outer spaces, but the password is passed on exactly as typed,
    // since spaces in it count.
    whenFinished(m_ctx.registry.authStateProvider().registerAccount(m_email->text().trimmed(), m_password->text(),
                                                                    m_name->text().trimmed()),
                 this, [this](const std::optional<QString> &failure) {
            // The busy state ends on success and failure alike, and before the navigation that
            // replaces this screen. The failure text isn't shown here, because the label is filled
            // from the notifier's state.
            setBusy(false);
            if (!failure)
                m_ctx.navigator.pushReplacementNamed(QStringLiteral("/home"));
        });
}
