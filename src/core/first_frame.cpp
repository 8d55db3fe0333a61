/*
 * Holds back work posted during start-up until a window has shown its first frame. While the hold
 * lasts, defer() queues in g_waiting; release() ends the hold and posts the queue to the event
 * loop in order. An event filter on the window and a timer both lead to release(), and whichever
 * comes first does the work.
 */
#include "core/first_frame.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace {

struct Deferred
{
    QPointer<QObject> context;
    std::function<void()> action;
};

bool g_held = false;
QList<Deferred> g_waiting;

constexpr int kLatestReleaseMs = 1000;

// Watches a window until it has been exposed (and so drawn) or asked to draw itself.
class FirstFrameWatch : public QObject
{
public:
    explicit FirstFrameWatch(QWindow *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        auto *window = qobject_cast<QWindow *>(watched);
        // An expose event also arrives when the window becomes hidden, so isExposed() has to
        // confirm it.
        if ((type == QEvent::Expose && window && window->isExposed()) || type == QEvent::UpdateRequest) {
            watched->removeEventFilter(this);
            // Posted: runs once the window has handled this event, that is once the frame is drawn.
            QTimer::singleShot(0, [] { FirstFrame::release(); });
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void FirstFrame::hold()
{
    g_held = true;
}

bool FirstFrame::isHeld()
{
    return g_held;
}

void FirstFrame::defer(QObject *context, std::function<void()> action)
{
    if (g_held) {
        g_waiting.append({context, std::move(action)});
        return;
    }
    QTimer::singleShot(0, context, std::move(action));
}

void FirstFrame::releaseAfterFirstFrameOf(QWindow *window)
{
    if (!g_held)
        return;
    if (window)
        new FirstFrameWatch(window);
    QTimer::singleShot(kLatestReleaseMs, [] { release(); });
}

void FirstFrame::release()
{
    if (!g_held)
        return;
    // Cleared before the queue is posted, so a second release() returns at once and later defer()
    // calls go straight to the event loop.
    g_held = false;
    const QList<Deferred> waiting = std::exchange(g_waiting, {});
    for (const Deferred &d : waiting) {
        if (d.context)
            QTimer::singleShot(0, d.context.data(), d.action);
    }
}
