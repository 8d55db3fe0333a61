#pragma once

#include <QLineEdit>

class QTimer;

// The read-only field of a service's start or end. A plain click (or Space or Enter while it has
// the focus) asks for the present moment; holding the mouse button down for half a second, or
// pressing F4 or Alt+Down, asks for the date and time pickers. Typing into it is not possible.
class DatumUhrzeitFeld : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    explicit DatumUhrzeitFeld(QWidget *parent = nullptr);

signals:
    void tapped();
    void longPressed();
    // The pickers were asked for from the keyboard.
    void pickerKeyPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTimer *m_longPress;
    bool m_pressed = false;
};
