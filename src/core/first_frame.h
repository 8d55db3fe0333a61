#pragma once

#include <QObject>
#include <functional>

class QWindow;

// The first frame of a start is the progress circle of "/". The sign-in check, which opens the store
// (and creates it on a new installation), and the route guard's redirect to the login screen come
// right after that frame, so the window appears as soon as Qt can draw it. Start-up holds such work
// before the registry exists and releases it once the window has drawn its first frame. Without a
// hold, deferred work runs on the next turn of the event loop.
class FirstFrame
{
public:
    // From now until the release, deferred work waits.
    static void hold();
    static bool isHeld();
    // Runs action on the next turn of the event loop, or right after the first frame while start-up
    // holds deferred work; in the order of the calls. Nothing runs once context is gone.
    static void defer(QObject *context, std::function<void()> action);
    // Releases the held work once window has drawn its first frame; a window that draws nothing
    // within a second releases it all the same.
    static void releaseAfterFirstFrameOf(QWindow *window);
    static void release();
};
