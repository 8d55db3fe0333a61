/*
 * Collects the details of a new account. The constructor fills the base dialog's content area with
 * three text fields and a role box and then adds the buttons. The getters read straight from these
 * widgets, so a caller has to fetch the values before it deletes the dialog.
 */
#include "screens/benutzer/neuer_benutzer_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "models/app_user.h"
#include "widgets/elided_combo_box.h"
#include "widgets/form_field.h"

NeuerBenutzerDialog::NeuerBenutzerDialog(QWidget *parent)
    : VerwaltungsDialog(QStringLiteral("Neuen Benutzer anlegen"), parent)
{
    m_name = new FormField(QStringLiteral("Anzeigename"), this);
    content()->addWidget(m_name);

    m_email = new FormField(QStringLiteral("E-Mail"), this);
    // Hints for input methods such as on-screen keyboards; they do not check the address.
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    content()->addWidget(m_email);

    m_password = new FormField(QStringLiteral("Passwort"), this);
    hidePassword(m_password->lineEdit());
    content()->addWidget(m_password);

    auto *roleLabel = new QLabel(QStringLiteral("Rolle"), this);
    roleLabel->setProperty("role", QStringLiteral("fieldLabel"));
    m_role = new ElidedComboBox(this);
    // Each entry carries its role value as item data, so the visible text can change without
    // affecting role().
    m_role->addItem(QStringLiteral("Benutzer"), AppUser::kRoleUser);
    m_role->addItem(QStringLiteral("Admin"), AppUser::kRoleAdmin);
    // The ordinary role is preselected; creating an administrator takes a deliberate choice.
    m_role->setCurrentIndex(0);
    m_role->setAccessibleName(QStringLiteral("Rolle"));
    roleLabel->setBuddy(m_role);
    content()->addSpacing(4);
    content()->addWidget(roleLabel);
    content()->addWidget(m_role);

    addButtons(QStringLiteral("Anlegen"), Kind::Save);
    m_name->setFocus();
}

QString NeuerBenutzerDialog::displayName() const
{
    return m_name->text();
}

QString NeuerBenutzerDialog::email() const
{
    return m_email->text();
}

QString NeuerBenutzerDialog::password() const
{
    return m_password->text();
}

QString NeuerBenutzerDialog::role() const
{
    return m_role->currentData().toString();
}
