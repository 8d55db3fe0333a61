#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "core/route_observer.h"

class Registry;

// Sends the user to the login screen whenever a protected route is opened while nobody is signed in.
class AuthRouteGuard : public QObject, public RouteObserver
{
    Q_OBJECT
public:
    static const QStringList &publicRoutes();

    explicit AuthRouteGuard(Registry &registry, QObject *parent = nullptr);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    void didPush(const QString &name) override { check(name); }
    void didReplace(const QString &name) override { check(name); }
    void attach(INavigator *navigator) override { m_navigator = navigator; }

private:
    void check(const QString &name);

    Registry &m_registry;
    INavigator *m_navigator = nullptr;
    bool m_enabled = true;
};
