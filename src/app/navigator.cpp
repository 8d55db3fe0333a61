/*
 * Keeps a list of named routes beside the pages of a QStackedWidget; the last entry is the screen
 * on view. Opening by name builds the screen first and gives up if that yields nothing, so a
 * failure leaves the list as it was. From there the order is fixed: change the list, show the new
 * top, discard what was taken off, emit routesChanged, then call observers or the result handler,
 * which therefore find list and stack in agreement.
 */
#include "app/navigator.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

#include "core/route_observer.h"

Navigator::Navigator(QStackedWidget *stack, QObject *parent) : QObject(parent), m_stack(stack) {}

Navigator::~Navigator()
{
    // The list holds plain pointers, so an observer that dies earlier has to be removed first.
    for (RouteObserver *observer : std::as_const(m_observers))
        observer->attach(nullptr);
}

void Navigator::addObserver(RouteObserver *observer)
{
    m_observers.append(observer);
    observer->attach(this);
}

void Navigator::removeObserver(RouteObserver *observer)
{
    // addObserver does not check for duplicates; removeAll drops every entry of an observer added
    // twice.
    m_observers.removeAll(observer);
    observer->attach(nullptr);
}

QWidget *Navigator::build(const QString &name) const
{
    if (name == kHomeRoute)
        return m_homeFactory ? m_homeFactory() : nullptr;
    return m_factory ? m_factory(name) : nullptr;
}

void Navigator::show(QWidget *screen)
{
    // A screen uncovered by pop is already a page of the stack and must not count as newly opened.
    const bool opened = m_stack->indexOf(screen) < 0;
    if (opened)
        m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
    // Keyboard users land in the new screen, not on a widget of the one below. A new screen that names
    // the field to start in (its focus proxy) starts there, unless it has placed the focus itself
    // meanwhile: the stack hands the focus to the first button it finds, the back arrow. A screen
    // shown again keeps the focus it had.
    const QPointer<QWidget> placedByStack = QApplication::focusWidget();
    // The zero timer waits for the event loop, and with the screen as context it lapses if the
    // screen is deleted first.
    QTimer::singleShot(0, screen, [screen, opened, placedByStack] {
        // Another screen may have covered this one before the timer fired.
        if (!screen->isVisible())
            return;
        QWidget *focus = QApplication::focusWidget();
        if (!screen->isAncestorOf(focus) || (opened && screen->focusProxy() && focus == placedByStack))
            screen->setFocus(Qt::OtherFocusReason);
    });
}

void Navigator::discard(const Route &route)
{
    if (route.screen) {
        // removeWidget only takes the page out of the stack. Deletion waits for the event loop
        // because the call may come from a slot of this very screen, such as its close button.
        m_stack->removeWidget(route.screen);
        route.screen->deleteLater();
    }
}

void Navigator::notifyPush(const QString &name)
{
    // Iterating over a copy lets an observer add or remove observers from within its callback.
    const auto observers = m_observers;
    for (RouteObserver *observer : observers)
        observer->didPush(name);
}

void Navigator::notifyReplace(const QString &name)
{
    const auto observers = m_observers;
    for (RouteObserver *observer : observers)
        observer->didReplace(name);
}

QWidget *Navigator::pushNamed(const QString &name, ResultHandler onResult)
{
    QWidget *screen = build(name);
    if (!screen) {
        qWarning() << "Unbekannte Route:" << name;
        return nullptr;
    }
    m_routes.append(Route{name, screen, std::move(onResult)});
    show(screen);
    emit routesChanged();
    notifyPush(name);
    return screen;
}

void Navigator::pushScreen(const QString &name, QWidget *screen)
{
    // The screen must not be null: unlike the openings by name, nothing here checks it.
    m_routes.append(Route{name, screen, {}});
    show(screen);
    emit routesChanged();
    notifyPush(name);
}

QWidget *Navigator::pushReplacementNamed(const QString &name)
{
    QWidget *screen = build(name);
    if (!screen) {
        qWarning() << "Unbekannte Route:" << name;
        return nullptr;
    }
    std::optional<Route> old;
    if (!m_routes.isEmpty())
        old = m_routes.takeLast();
    // The new screen inherits the result handler. If A opens B with a handler and B is replaced by
    // C, popping C reports to A.
    m_routes.append(Route{name, screen, old ? old->onResult : ResultHandler()});
    show(screen);
    if (old)
        discard(*old);
    emit routesChanged();
    notifyReplace(name);
    return screen;
}

QWidget *Navigator::pushNamedAndRemoveUntil(const QString &name, const std::function<bool(const QString &)> &keep)
{
    QWidget *screen = build(name);
    if (!screen) {
        qWarning() << "Unbekannte Route:" << name;
        return nullptr;
    }
    QList<Route> removed;
    // Tested from the top down: with "/", "a", "b" and a keep that accepts "/", first "b" and then
    // "a" go. An empty keep clears the list. Handlers of removed routes are not called.
    while (!m_routes.isEmpty() && !(keep && keep(m_routes.last().name)))
        removed.append(m_routes.takeLast());
    m_routes.append(Route{name, screen, {}});
    show(screen);
    for (const Route &route : removed)
        discard(route);
    emit routesChanged();
    notifyPush(name);
    return screen;
}

void Navigator::pushNamedAndRemoveAll(const QString &name)
{
    pushNamedAndRemoveUntil(name, {});
}

bool Navigator::pop(const QVariant &result)
{
    if (m_routes.size() < 2)
        return false;
    const Route top = m_routes.takeLast();
    show(m_routes.last().screen);
    discard(top);
    emit routesChanged();
    // Called last, so a handler that opens another screen starts from the finished state.
    if (top.onResult)
        top.onResult(result);
    return true;
}

bool Navigator::popScreen(QWidget *screen, const QVariant &result)
{
    // A screen that has since been covered or closed must not take down whatever is on top now.
    if (m_routes.isEmpty() || m_routes.last().screen != screen)
        return false;
    return pop(result);
}

QStringList Navigator::routeNames() const
{
    QStringList names;
    for (const Route &route : m_routes)
        names << route.name;
    return names;
}

QWidget *Navigator::currentScreen() const
{
    return m_routes.isEmpty() ? nullptr : m_routes.last().screen.data();
}

QString Navigator::currentRouteName() const
{
    return m_routes.isEmpty() ? QString() : m_routes.last().name;
}

bool Navigator::contains(const QWidget *screen) const
{
    for (const Route &route : m_routes) {
        if (route.screen == screen)
            return true;
    }
    return false;
}
