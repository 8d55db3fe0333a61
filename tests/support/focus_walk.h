#pragma once

#include <QApplication>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>
#include <algorithm>

// Walks a screen with Tab as a keyboard user does and checks the way against what the user sees.
namespace FocusWalk {

// A short name of a widget for messages: its accessible name, else its text or class.
inline QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString name = w->accessibleName();
    if (name.isEmpty())
        name = w->property("text").toString();
    if (name.isEmpty())
        name = w->objectName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), name.left(40));
}

// Where a widget stands in its window.
inline QRect placeOf(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Pairs of neighbouring stops out of reading order: the next stop stands to the right on the same
// line, or on a line further down.
inline QStringList outOfOrder(const QList<QWidget *> &stops)
{
    QStringList found;
    for (int i = 1; i < stops.size(); ++i) {
        const QRect a = placeOf(stops.at(i - 1));
        const QRect b = placeOf(stops.at(i));
        const bool sameLine = b.top() < a.bottom() && a.top() < b.bottom();
        const bool inOrder = sameLine ? b.left() > a.left() : b.top() >= a.bottom() - 4;
        if (!inOrder)
            found << QStringLiteral("%1 -> %2").arg(describe(stops.at(i - 1)), describe(stops.at(i)));
    }
    return found;
}

// The stops Tab makes once round the screen, in the order read best. Stops that look the same with
// and without the focus are added to unmarked.
inline QList<QWidget *> tabStops(QWidget *screen, QList<QWidget *> *unmarked = nullptr, int limit = 300)
{
    QWidget *start = QApplication::focusWidget();
    if (!start || !screen->isAncestorOf(start)) {
        for (QWidget *w = screen->nextInFocusChain(); w != screen; w = w->nextInFocusChain()) {
            if (screen->isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        start = QApplication::focusWidget();
    }
    QList<QWidget *> stops;
    if (!screen->isAncestorOf(start))
        return stops;
    QWidget *w = start;
    for (int i = 0; w && i < limit; ++i) {
        if (stops.contains(w))
            break;
        stops << w;
        const QImage focused = w->grab().toImage();
        QWidget *left = w;
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        if (unmarked && left != w && left->grab().toImage() == focused)
            *unmarked << left;
    }
    // The round starts where it reads best: at the stop after which the fewest stops are out of order.
    int best = 0;
    int fewest = int(stops.size()) + 1;
    for (int first = 0; first < stops.size(); ++first) {
        const int wrong = int(outOfOrder(stops.mid(first) + stops.mid(0, first)).size());
        if (wrong < fewest) {
            fewest = wrong;
            best = first;
        }
    }
    std::rotate(stops.begin(), stops.begin() + best, stops.end());
    return stops;
}

// Widgets the user can see and reach with Tab (a widget that passes its focus on counts as the other).
inline QList<QWidget *> reachable(QWidget *screen)
{
    QList<QWidget *> result;
    const auto widgets = screen->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisible() || !w->isEnabled() || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        result << w;
    }
    return result;
}

// Problems of the way: stops out of reading order, stops that show no focus, and widgets Tab never
// visits.
inline QStringList problems(QWidget *screen)
{
    QStringList found;
    QList<QWidget *> unmarked;
    const QList<QWidget *> stops = tabStops(screen, &unmarked);
    if (stops.isEmpty())
        found << QStringLiteral("the keyboard focus is not in %1").arg(describe(screen));
    for (QWidget *w : std::as_const(unmarked))
        found << QStringLiteral("focus not visible: %1").arg(describe(w));
    found << outOfOrder(stops);
    for (QWidget *w : reachable(screen)) {
        if (!stops.contains(w))
            found << QStringLiteral("never reached: %1").arg(describe(w));
    }
    return found;
}

}  // namespace FocusWalk
