#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

#include "core/i_navigator.h"

class QStackedWidget;
class QWidget;
class RouteObserver;

// The stack of screens, reached by route name. Tells its observers of pushes and replacements and
// hands a screen's result back to the screen that opened it.
class Navigator : public QObject, public INavigator
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(const QString &name)>;
    using HomeFactory = std::function<QWidget *()>;
    using ResultHandler = std::function<void(const QVariant &result)>;

    // The first route, the home screen; it follows the sign-in state.
    static inline const QString kHomeRoute = QStringLiteral("/");

    Navigator(QStackedWidget *stack, QObject *parent = nullptr);
    ~Navigator() override;

    // Builds a new screen for a route name; nullptr for a name the table does not know.
    void setFactory(Factory factory) { m_factory = std::move(factory); }
    // Builds the home route "/", so that it can be opened by name like any other route (a restore
    // starts the program again from there).
    void setHomeFactory(HomeFactory factory) { m_homeFactory = std::move(factory); }
    void addObserver(RouteObserver *observer);
    void removeObserver(RouteObserver *observer);

    // Each returns the new screen, or nullptr (and changes nothing) for an unknown route.
    QWidget *pushNamed(const QString &name, ResultHandler onResult = {});
    QWidget *pushReplacementNamed(const QString &name);
    QWidget *pushNamedAndRemoveUntil(const QString &name, const std::function<bool(const QString &)> &keep);
    void pushNamedAndRemoveAll(const QString &name) override;
    // Puts an already built screen on the stack (the home route "/").
    void pushScreen(const QString &name, QWidget *screen);
    // Closes the top screen and hands result to its opener; the first route is never popped.
    bool pop(const QVariant &result = QVariant());
    // Closes the given screen if it is on top (a screen closing itself after an await).
    bool popScreen(QWidget *screen, const QVariant &result = QVariant());

    QStringList routeNames() const override;
    QWidget *currentScreen() const;
    QString currentRouteName() const;
    bool canPop() const { return m_routes.size() > 1; }
    bool contains(const QWidget *screen) const;

signals:
    void routesChanged();

private:
    struct Route
    {
        QString name;
        QPointer<QWidget> screen;
        ResultHandler onResult;
    };
    QWidget *build(const QString &name) const;
    void show(QWidget *screen);
    void discard(const Route &route);
    void notifyPush(const QString &name);
    void notifyReplace(const QString &name);

    QStackedWidget *m_stack;
    Factory m_factory;
    HomeFactory m_homeFactory;
    QList<Route> m_routes;
    QList<RouteObserver *> m_observers;
};
