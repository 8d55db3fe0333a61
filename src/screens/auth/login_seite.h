/*
 * Declares the sign-in screen as a widget that holds its state in members: the fields, the listed
 * accounts and a busy flag. The getters hand out the live child widgets, so a caller that changes
 * one changes the screen itself.
 */
#pragma once

#include <QWidget>

#include "app/screen_context.h"
#include "models/app_user.h"

class BusyButton;
class BusyOverlay;
class FormField;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct AuthState;

// Signs an existing account in; lists the accounts as shortcuts for their addresses.
class LoginSeite : public QWidget
{
    Q_OBJECT
public:
    explicit LoginSeite(ScreenContext context, QWidget *parent = nullptr);

    FormField *emailField() const { return m_email; }
    FormField *passwordField() const { return m_password; }
    BusyButton *loginButton() const { return m_button; }
    QPushButton *registerButton() const { return m_registerButton; }
    QLabel *errorLabel() const { return m_error; }
    BusyOverlay *overlay() const { return m_overlay; }
    // Returned by value, so editing the result leaves the screen's own list as it is.
    QList<AppUser> accounts() const { return m_accounts; }
    bool isBusy() const { return m_busy; }

private:
    void load();
    void showAccounts(const QList<AppUser> &accounts);
    void showState(const AuthState &state);
    bool validate();
    void submit();
    void setBusy(bool busy);
    void showHelp();

    ScreenContext m_ctx;
    // These pointers have no initialiser, unlike m_busy, so the constructor has to set each one
    // before a getter reads it.
    FormField *m_email;
    FormField *m_password;
    QLabel *m_error;
    BusyButton *m_button;
    QPushButton *m_registerButton;
    QWidget *m_accountBox;
    QVBoxLayout *m_accountList;
    BusyOverlay *m_overlay;
    QList<AppUser> m_accounts;
    bool m_busy = false;
};
