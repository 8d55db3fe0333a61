/*
 * Builds the wizard's account form and checks its three inputs. The page creates no account
 * itself: both buttons only emit signals, and whoever receives them calls validate(), moves to
 * firstInvalidField() if needed and brackets the work with setBusy().
 */
#include "screens/setup/setup_konto_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/auth/password_rules.h"
#include "screens/setup/setup_icon_label.h"
#include "screens/setup/setup_tinted_button.h"
#include "widgets/busy_button.h"
#include "widgets/form_field.h"
#include "widgets/theme_colors.h"

SetupKontoPage::SetupKontoPage(QWidget *parent) : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addSpacing(16);
    col->addWidget(new SetupIconLabel(
        QStringLiteral("lock"), [](const ThemeColors &c) { return c.primary; }, 72, QStringLiteral("Schloss"), this));
    auto *heading = new QLabel(QStringLiteral("Konto einrichten"), this);
    heading->setProperty("role", QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignHCenter);
    col->addWidget(heading);
    auto *intro = new QLabel(QStringLiteral("Erstellen Sie ein Benutzerkonto für die App."), this);
    intro->setAlignment(Qt::AlignHCenter);
    intro->setWordWrap(true);
    col->addWidget(intro);
    col->addSpacing(16);

    m_name = new FormField(QStringLiteral("Anzeigename *"), this);
    m_name->setLeadingIcon(QStringLiteral("person"));
    col->addWidget(m_name);
    m_email = new FormField(QStringLiteral("E-Mail *"), this);
    m_email->setLeadingIcon(QStringLiteral("mail"));
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    col->addWidget(m_email);
    m_password = new FormField(QStringLiteral("Passwort *"), this);
    m_password->setLeadingIcon(QStringLiteral("lock"));
    m_password->setPasswordMode();
    col->addWidget(m_password);
    col->addSpacing(16);

    m_submit = new BusyButton(QStringLiteral("Konto erstellen und fortfahren"), this);
    m_submit->setProperty("role", QStringLiteral("save"));
    m_submit->setAutoDefault(true);
    m_submit->setMinimumHeight(44);
    col->addWidget(m_submit);
    // Emitted on every click without checking the input, so the receiver has to call validate()
    // before it uses the texts.
    connect(m_submit, &QPushButton::clicked, this, &SetupKontoPage::submitRequested);

    // Self-registration only works on an installation without accounts; everybody else signs in.
    m_login = new QPushButton(QStringLiteral("Zur Anmeldung"), this);
    m_login->setProperty("role", QStringLiteral("text"));
    m_login->setAutoDefault(true);
    col->addWidget(m_login, 0, Qt::AlignHCenter);
    connect(m_login, &QPushButton::clicked, this, &SetupKontoPage::loginRequested);
}

// All three fields are checked in one pass, so the user sees every message at once. An empty
// message means the field passes and clears what an earlier attempt left there.
bool SetupKontoPage::validate()
{
    // Checked from the texts, not from what is on screen, so a hidden page validates the same.
    const QString name = m_name->text().trimmed().isEmpty() ? QStringLiteral("Name erforderlich") : QString();
    const QString email = m_email->text().trimmed().isEmpty() ? QStringLiteral("E-Mail erforderlich") : QString();
    // The password is handed over untrimmed, unlike name and e-mail, so spaces at its ends reach
    // the rules as typed.
    const QString password = PasswordRules::check(m_password->text(), QStringLiteral("Passwort erforderlich"));
    m_name->setError(name);
    m_email->setError(email);
    m_password->setError(password);
    // Picks the topmost failing field: with a good name but e-mail and password both failing, it
    // is m_email. Null means that all passed.
    m_firstInvalid = !name.isEmpty() ? m_name : !email.isEmpty() ? m_email : !password.isEmpty() ? m_password : nullptr;
    return !m_firstInvalid;
}

// The result of the last validate(); typing afterwards does not change it.
QWidget *SetupKontoPage::firstInvalidField() const
{
    return m_firstInvalid;
}

QWidget *SetupKontoPage::firstField() const
{
    return m_name;
}

// While the account is being created, the way to the sign-in is closed too, so the user cannot
// leave the page halfway. Each setBusy(true) needs a setBusy(false), also after a failure, or the
// button stays disabled.
void SetupKontoPage::setBusy(bool busy)
{
    m_submit->setBusy(busy);
    m_login->setEnabled(!busy);
}
