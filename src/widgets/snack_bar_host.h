#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <functional>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTimer;

// Messages at the bottom centre of the window. Messages queue and never overlap.
//
// A message without time limit (kUntilClosed) stays until the user closes it ("Schließen") or
// presses its action. It never holds back the messages after it: a timed message steps in front of
// it, and the waiting message comes back when the timed ones are done.
class SnackBarHost : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 4000;
    static constexpr int kUntilClosed = 0;

    struct Message
    {
        QString text;
        int durationMs = kDefaultDurationMs;
        QColor background;  // invalid: the standard dark grey
        QString actionLabel;
        std::function<void()> action;
    };

    explicit SnackBarHost(QWidget *window);

    void showMessage(const QString &text, int durationMs = kDefaultDurationMs);
    void showError(const QString &text, int durationMs = kDefaultDurationMs);
    void showMessage(Message message);

    // The message on screen (empty when none) and those still waiting; for tests and accessibility.
    QString currentText() const;
    QStringList history() const { return m_history; }
    QPushButton *actionButton() const { return m_action; }
    QPushButton *closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool untilClosed(const Message &message) { return message.durationMs <= kUntilClosed; }
    void next();
    void place();
    // The highest bar position at or above the bottom that covers none of the window's controls a
    // user may press; where every position covers one, the one that covers fewest.
    int freeTop(int x, int bottomTop) const;
    void placeSoon();
    void watchWindow(bool on);
    void hideCurrent();
    // The user is done with the message on screen (closed it or pressed its action).
    void dismissCurrent();

    QWidget *m_window;
    QLabel *m_label;
    QPushButton *m_action;
    QPushButton *m_close;
    QTimer *m_timer;
    QQueue<Message> m_queue;
    // Messages without time limit the user has not closed yet, oldest first; the one on screen too.
    QList<Message> m_waiting;
    std::optional<Message> m_current;
    QStringList m_history;
    QPointer<QPropertyAnimation> m_slide;
    bool m_placePending = false;
    bool m_watching = false;
};
