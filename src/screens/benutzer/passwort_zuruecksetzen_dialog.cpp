/*
 * Asks for a new password for one named account, on the frame that VerwaltungsDialog provides; it
 * checks and stores nothing itself, and password() hands out the text.
 */
#include "screens/benutzer/passwort_zuruecksetzen_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "widgets/form_field.h"

PasswortZuruecksetzenDialog::PasswortZuruecksetzenDialog(const QString &shownName, QWidget *parent)
    : VerwaltungsDialog(QStringLiteral("Passwort zurücksetzen"), parent)
{
    m_message = addMessage(messageFor(shownName));
    m_password = new FormField(QStringLiteral("Neues Passwort"), this);
    hidePassword(m_password->lineEdit());
    content()->addWidget(m_password);
    // Kind::Save makes this button the default, so Enter in the form accepts the dialog.
    addButtons(QStringLiteral("Speichern"), Kind::Save);
    m_password->setFocus();
}

QString PasswortZuruecksetzenDialog::messageFor(const QString &shownName)
{
    return QStringLiteral("Neues Passwort für \"") + shownName + QStringLiteral("\":");
}

QString PasswortZuruecksetzenDialog::password() const
{
    return m_password->text();
}
