#include "app/app_window.h"

#include <QApplication>

AppWindow::AppWindow(QWidget *parent) : QWidget(parent) {}

bool AppWindow::isTabStop(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && !widget->focusProxy() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool AppWindow::focusNextPrevChild(bool next)
{
    // Qt's own walk treats a widget that passes its focus on as a stop where the widget stands in the
    // chain. A screen passes its focus on to its first field, and stands before its title bar: Tab
    // would then jump from the last button straight to the first field, and the title bar's buttons
    // (back, help) could only be reached backwards. Here every widget stops where it stands itself.
    QWidget *current = QApplication::focusWidget();
    if (!current || current->window() != this)
        return QWidget::focusNextPrevChild(next);
    for (QWidget *w = next ? current->nextInFocusChain() : current->previousInFocusChain(); w && w != current;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w != this && isAncestorOf(w) && isTabStop(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}
