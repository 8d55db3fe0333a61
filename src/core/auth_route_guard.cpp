#include "core/auth_route_guard.h"

#include "core/first_frame.h"
#include "core/i_navigator.h"
#include "providers/auth_notifier.h"
#include "providers/registry.h"

const QStringList &AuthRouteGuard::publicRoutes()
{
    static const QStringList routes{QStringLiteral("/login"), QStringLiteral("/register"), QStringLiteral("/setup")};
    return routes;
}

AuthRouteGuard::AuthRouteGuard(Registry &registry, QObject *parent) : QObject(parent), m_registry(registry) {}

void AuthRouteGuard::check(const QString &name)
{
    if (!m_enabled || name.isEmpty() || publicRoutes().contains(name))
        return;
    if (m_registry.authStateProvider().state().user)
        return;
    // Never change the stack while the navigator is still telling its observers, and at start-up not
    // before the first frame; if the navigator has gone away in the meantime, there is nothing to
    // redirect.
    FirstFrame::defer(this, [this] {
        if (m_navigator)
            m_navigator->pushNamedAndRemoveAll(QStringLiteral("/login"));
    });
}
