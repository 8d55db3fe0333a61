#pragma once

#include "screens/benutzer/verwaltungs_dialog.h"

class FormField;
class QComboBox;

// "Neuen Benutzer anlegen": display name, e-mail address, password and role of a new account. The
// dialog checks nothing itself; the account store decides what it accepts.
class NeuerBenutzerDialog : public VerwaltungsDialog
{
    Q_OBJECT
public:
    explicit NeuerBenutzerDialog(QWidget *parent = nullptr);

    FormField *nameField() const { return m_name; }
    FormField *emailField() const { return m_email; }
    FormField *passwordField() const { return m_password; }
    QComboBox *roleBox() const { return m_role; }

    // As typed (the caller trims what it has to).
    QString displayName() const;
    QString email() const;
    QString password() const;
    // "gemeinde_user" or "gemeinde_admin".
    QString role() const;

private:
    FormField *m_name;
    FormField *m_email;
    FormField *m_password;
    QComboBox *m_role;
};
