#pragma once

#include <QString>

class INavigator;

// Told of every route that the navigator pushes or puts in place of another.
class RouteObserver
{
public:
    virtual ~RouteObserver() = default;
    // name is empty for routes without a name (dialogs).
    virtual void didPush(const QString &name) = 0;
    virtual void didReplace(const QString &name) = 0;
    // The navigator attaches itself on install and detaches (nullptr) when it goes away.
    virtual void attach(INavigator *navigator) = 0;
};
