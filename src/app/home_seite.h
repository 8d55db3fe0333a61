#pragma once

#include <QWidget>

#include "app/screen_context.h"

struct AuthState;

// The first route "/": what it shows follows the sign-in state (progress circle while the start-up
// check runs, registration without accounts, login otherwise, the main screen once signed in).
class HomeSeite : public QWidget
{
    Q_OBJECT
public:
    enum class Choice { Progress, Register, Login, Main };
    static Choice buildHome(const AuthState &state);

    explicit HomeSeite(ScreenContext context, QWidget *parent = nullptr);
    Choice choice() const { return m_choice; }
    QWidget *child() const { return m_child; }

private:
    void rebuild(const AuthState &state);
    void showChoice();

    ScreenContext m_ctx;
    Choice m_choice = Choice::Progress;
    QWidget *m_child = nullptr;
    bool m_built = false;
    int m_pendingSignIn = 0;  // counts choices, so that only the latest deferred sign-in screen is built
};
