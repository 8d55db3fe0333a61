#pragma once

#include "screens/benutzer/verwaltungs_dialog.h"

class FormField;
class QLabel;

// "Passwort zurücksetzen": a new password for the account with the given shown name.
class PasswortZuruecksetzenDialog : public VerwaltungsDialog
{
    Q_OBJECT
public:
    explicit PasswortZuruecksetzenDialog(const QString &shownName, QWidget *parent = nullptr);

    static QString messageFor(const QString &shownName);

    QLabel *messageLabel() const { return m_message; }
    FormField *passwordField() const { return m_password; }
    // As typed; empty when nothing was entered.
    QString password() const;

private:
    QLabel *m_message;
    FormField *m_password;
};
