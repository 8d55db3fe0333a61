#include "core/auth_route_guard.h"

#include <QTimer>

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
    // Never change the stack while the navigator is still telling its observers; and if it has
    // gone away in the meantime, there is nothing to redirect.
    QTimer::singleShot(0, this, [this] {
        if (m_navigator)
            m_navigator->pushNamedAndRemoveAll(QStringLiteral("/login"));
    });
}
