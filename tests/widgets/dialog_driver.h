#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <functional>

// Answers the modal dialogs a test runs into: it waits until one is shown, notes its window title
// and texts, and then clicks the button with the given text (an empty text presses Escape, as a
// user dismissing the dialog would). Declare it before the call that opens the dialog; it stops
// when it goes out of scope, so it never touches the dialogs of a later test.
class DialogDriver : public QObject
{
public:
    explicit DialogDriver(QString button, int answers = 1) : m_button(std::move(button)), m_answers(answers)
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogDriver::poll);
        m_timer.start(10);
    }

    // Runs instead of the click (for tests that change the world while the dialog is open).
    std::function<void(QDialog *)> action;

    QStringList titles;  // one per dialog seen
    QStringList texts;   // the labels of each dialog seen, joined by line breaks
    bool clicked = false;

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        titles << dialog->windowTitle();
        QStringList labels;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        texts << labels.join(QLatin1Char('\n'));
        if (--m_answers <= 0)
            m_timer.stop();
        if (action) {
            action(dialog);
            return;
        }
        if (m_button.isEmpty()) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->text() == m_button) {
                clicked = true;
                button->click();
                return;
            }
        }
        // No such button: close it anyway, so the test fails instead of hanging.
        dialog->reject();
    }

    QString m_button;
    int m_answers;
    QTimer m_timer;
};
