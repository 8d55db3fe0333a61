/*
 * Declares the registration screen, a widget whose private steps check for existing accounts,
 * validate the input and submit it, with m_busy marking a submit that is still running.
 */
#pragma once

#include <QWidget>

#include "app/screen_context.h"

class BusyButton;
class BusyOverlay;
class FormField;
class QLabel;
class TitleBar;
struct AuthState;

// Creates the very first account, which becomes the administrator.
class RegisterSeite : public QWidget
{
    Q_OBJECT
public:
    explicit RegisterSeite(ScreenContext context, QWidget *parent = nullptr);

    FormField *nameField() const { return m_name; }
    FormField *emailField() const { return m_email; }
    FormField *passwordField() const { return m_password; }
    BusyButton *registerButton() const { return m_button; }
    QLabel *errorLabel() const { return m_error; }
    bool isBusy() const { return m_busy; }

protected:
    // The back arrow is decided on showing, as the constructor runs too early to know the screen's
    // place in the navigator.
    void showEvent(QShowEvent *event) override;

private:
    void checkAccounts();
    void showState(const AuthState &state);
    bool validate();
    void submit();
    void setBusy(bool busy);

    ScreenContext m_ctx;
    FormField *m_name;
    FormField *m_email;
    FormField *m_password;
    QLabel *m_error;
    BusyButton *m_button;
    BusyOverlay *m_overlay;
    TitleBar *m_titleBar;
    // Changed only through setBusy(), which keeps the button and the overlay in step with it.
    bool m_busy = false;
};
