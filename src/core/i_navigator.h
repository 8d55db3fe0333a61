#pragma once

#include <QString>
#include <QStringList>

class RouteObserver;

// What the navigation logic below the screens needs of the navigator.
class INavigator
{
public:
    virtual ~INavigator() = default;
    // Pushes the route and removes every other route from the stack.
    virtual void pushNamedAndRemoveAll(const QString &name) = 0;
    virtual QStringList routeNames() const = 0;
};
