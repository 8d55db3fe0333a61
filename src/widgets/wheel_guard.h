#pragma once

#include <QObject>

class QWidget;

// The mouse wheel changes a value only where the user has put the focus. Over a drop-down, a spin box
// or a slider that does not have the focus the wheel scrolls the page instead (and never hands those
// controls the focus), so that moving through a long form cannot change a choice by the way.
// Installed once on the application; it acts for every screen.
class WheelGuard : public QObject
{
    Q_OBJECT
public:
    explicit WheelGuard(QObject *parent = nullptr);

    // The control whose value a wheel over this widget would change (the widget itself or the
    // control it is part of), or nullptr.
    static QWidget *valueControl(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
