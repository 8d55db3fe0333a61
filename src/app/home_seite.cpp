/*
 * Turns the sign-in state into one of four child screens and swaps the child when the result
 * changes. buildHome makes the choice, rebuild drops repeats and decides when to act, and
 * showChoice creates the widget and retires its predecessor. rebuild runs on each stateChanged of
 * the auth notifier and once from the constructor, so the current state counts even if no signal
 * follows.
 */
#include "app/home_seite.h"

#include <QTimer>
#include <QVBoxLayout>

#include "alle_dienste_seite.h"
#include "app/navigator.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"
#include "screens/auth/login_seite.h"
#include "screens/auth/register_seite.h"
#include "widgets/progress_ring.h"

HomeSeite::Choice HomeSeite::buildHome(const AuthState &state)
{
    // A present user wins even while isLoading is still set.
    if (state.user)
        return Choice::Main;
    if (!state.isLoading) {
        // The choice hangs on the wording of the error: if its text no longer contained "Keine
        // Benutzer", Login would appear instead of Register.
        if (state.error && state.error->contains(QStringLiteral("Keine Benutzer")))
            return Choice::Register;
        return Choice::Login;
    }
    return Choice::Progress;
}

HomeSeite::HomeSeite(ScreenContext context, QWidget *parent) : QWidget(parent), m_ctx(context)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AuthNotifier &auth = m_ctx.registry.authStateProvider();
    connect(&auth, &AuthNotifier::stateChanged, this, &HomeSeite::rebuild);
    rebuild(auth.state());
}

void HomeSeite::rebuild(const AuthState &state)
{
    const Choice next = buildHome(state);
    // m_choice starts as Progress, so without m_built a first state of Progress would look like a
    // repeat and leave the page empty.
    if (m_built && next == m_choice)
        return;
    m_built = true;
    m_choice = next;
    // Example: Progress counts to 1, Login to 2 and Main to 3. If Main comes before Login's timer
    // fires, the timer finds 2 against 3 and builds nothing.
    ++m_pendingSignIn;
    if (next == Choice::Register || next == Choice::Login) {
        // While nobody is signed in, the route guard replaces "/" by the login screen before the
        // first frame of a start is drawn: a sign-in screen built now would be thrown away unseen.
        // It is built one turn later, and only if "/" is still there to show it.
        const int pending = m_pendingSignIn;
        QTimer::singleShot(0, this, [this, pending] {
            if (pending == m_pendingSignIn && m_ctx.navigator.contains(this))
                showChoice();
        });
        return;
    }
    showChoice();
}

void HomeSeite::showChoice()
{
    QWidget *old = m_child;
    switch (m_choice) {
        case Choice::Main:
            m_child = new AlleDiensteSeite(m_ctx, this);
            break;
        case Choice::Register:
            m_child = new RegisterSeite(m_ctx, this);
            break;
        case Choice::Login:
            m_child = new LoginSeite(m_ctx, this);
            break;
        case Choice::Progress: {
            auto *plain = new QWidget(this);
            plain->setObjectName(QStringLiteral("screen"));
            plain->setAttribute(Qt::WA_StyledBackground, true);
            auto *center = new QVBoxLayout(plain);
            center->addWidget(new ProgressRing(48, plain), 0, Qt::AlignCenter);
            m_child = plain;
            break;
        }
    }
    layout()->addWidget(m_child);
    setFocusProxy(m_child);
    // Deleted later, because the state change may have begun in the old screen, whose code would
    // then still be running.
    if (old) {
        layout()->removeWidget(old);
        old->deleteLater();
    }
}
