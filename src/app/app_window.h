#pragma once

#include <QWidget>

// The program's one window. Tab and Shift+Tab run through the shown screen as it is laid out.
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);

    // Whether Tab stops at the widget: shown, enabled, taking focus itself (a widget that passes its
    // focus on to another one is no stop of its own; the other one is).
    static bool isTabStop(const QWidget *widget);

protected:
    bool focusNextPrevChild(bool next) override;
};
