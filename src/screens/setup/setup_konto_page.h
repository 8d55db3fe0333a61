#pragma once

#include <QWidget>

class BusyButton;
class FormField;
class QPushButton;

// The wizard's account page, shown while nobody is signed in: the first account of the installation
// is created here and signed in at once. Whoever already has an account finds the way to the login.
class SetupKontoPage : public QWidget
{
    Q_OBJECT
public:
    explicit SetupKontoPage(QWidget *parent = nullptr);

    FormField *nameField() const { return m_name; }
    FormField *emailField() const { return m_email; }
    FormField *passwordField() const { return m_password; }
    BusyButton *submitButton() const { return m_submit; }
    QPushButton *loginButton() const { return m_login; }

    // Shows the messages under the fields; true when every field passes.
    bool validate();
    // The first field that failed the last validation, else nullptr.
    QWidget *firstInvalidField() const;
    QWidget *firstField() const;
    void setBusy(bool busy);

signals:
    void submitRequested();
    void loginRequested();

private:
    FormField *m_name;
    FormField *m_email;
    FormField *m_password;
    BusyButton *m_submit;
    QPushButton *m_login;
    QWidget *m_firstInvalid = nullptr;
};
