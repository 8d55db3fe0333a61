#pragma once

#include <QColor>
#include <QFrame>
#include <QQueue>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// Transient messages at the bottom centre of the window. Messages queue and never overlap.
class SnackBarHost : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 4000;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void next();
    void place();
    void hideCurrent();

    QWidget *m_window;
    QLabel *m_label;
    QPushButton *m_action;
    QTimer *m_timer;
    QQueue<Message> m_queue;
    std::optional<Message> m_current;
    QStringList m_history;
};
