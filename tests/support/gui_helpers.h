#pragma once

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

// Drives the next modal dialog: when it is shown, act on it (e.g. click a button by its text).
inline void whenDialogShows(std::function<void(QDialog *)> act, int timeoutMs = 5000)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, act, started, timeoutMs] {
        QDialog *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        } else if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// The first push button of a widget tree with exactly this text (nullptr when there is none).
inline QPushButton *buttonWithText(QWidget *root, const QString &text)
{
    const auto buttons = root->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

inline void clickDialogButton(const QString &text)
{
    whenDialogShows([text](QDialog *dialog) {
        if (QPushButton *b = buttonWithText(dialog, text))
            b->click();
        else
            dialog->reject();
    });
}

// Types text including umlauts, which QTest::keyClicks cannot send.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
