#include "widgets/snack_bar_host.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

SnackBarHost::SnackBarHost(QWidget *window) : QFrame(window), m_window(window)
{
    setObjectName(QStringLiteral("snackBar"));
    setAccessibleName(QStringLiteral("Meldung"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 8, 10);
    layout->setSpacing(12);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    layout->addWidget(m_label, 1);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("snackBarAction"));
    m_action->setFlat(true);
    m_action->hide();
    layout->addWidget(m_action);
    m_close = new QPushButton(QStringLiteral("Schließen"), this);
    m_close->setObjectName(QStringLiteral("snackBarClose"));
    m_close->setFlat(true);
    m_close->hide();
    layout->addWidget(m_close);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SnackBarHost::hideCurrent);
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (!m_current)
            return;
        // The message is done before its action runs: an action that opens a dialog or shows
        // further messages finds the bar already moved on.
        const std::function<void()> action = m_current->action;
        dismissCurrent();
        if (action)
            action();
    });
    connect(m_close, &QPushButton::clicked, this, &SnackBarHost::dismissCurrent);
    window->installEventFilter(this);
    hide();
}

void SnackBarHost::showMessage(const QString &text, int durationMs)
{
    showMessage(Message{text, durationMs, QColor(), QString(), {}});
}

void SnackBarHost::showError(const QString &text, int durationMs)
{
    showMessage(Message{text, durationMs, QColor(0xC6, 0x28, 0x28), QString(), {}});
}

void SnackBarHost::showMessage(Message message)
{
    m_history.append(message.text);
    if (untilClosed(message)) {
        m_waiting.append(std::move(message));
        if (!m_current)
            next();
        return;
    }
    m_queue.enqueue(std::move(message));
    // A message that waits for the user steps aside (it comes back after the timed ones).
    if (!m_current || untilClosed(*m_current))
        next();
}

QString SnackBarHost::currentText() const
{
    return m_current ? m_current->text : QString();
}

void SnackBarHost::next()
{
    m_timer->stop();
    if (!m_queue.isEmpty()) {
        m_current = m_queue.dequeue();
    } else if (!m_waiting.isEmpty()) {
        m_current = m_waiting.first();
    } else {
        m_current.reset();
        hide();
        return;
    }
    const QColor bg = m_current->background.isValid() ? m_current->background : QColor(0x32, 0x32, 0x32);
    setStyleSheet(QStringLiteral("QFrame#snackBar { background: %1; border-radius: 4px; }"
                                 "QFrame#snackBar QLabel { color: white; background: transparent; }"
                                 "QFrame#snackBar QPushButton { color: #90CAF9; background: transparent; border: none;"
                                 " font-weight: 600; padding: 4px 8px; }")
                      .arg(bg.name()));
    m_label->setText(m_current->text);
    m_action->setVisible(!m_current->actionLabel.isEmpty());
    m_action->setText(m_current->actionLabel);
    m_close->setVisible(untilClosed(*m_current));
    place();
    show();
    raise();
    // Slide in from the bottom edge.
    auto *slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(180);
    slide->setStartValue(QPoint(x(), m_window->height()));
    slide->setEndValue(pos());
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
    if (!untilClosed(*m_current))
        m_timer->start(m_current->durationMs);
}

void SnackBarHost::hideCurrent()
{
    m_timer->stop();
    next();
}

void SnackBarHost::dismissCurrent()
{
    // A message without time limit on screen is always the oldest waiting one.
    if (m_current && untilClosed(*m_current) && !m_waiting.isEmpty())
        m_waiting.removeFirst();
    hideCurrent();
}

void SnackBarHost::place()
{
    // 560 wide, unless a word that cannot wrap (a long version number) needs more; never wider
    // than the window.
    const int available = m_window->width() - 32;
    setFixedWidth(qMin(qMax(560, layout()->minimumSize().width()), available));
    adjustSize();
    move((m_window->width() - width()) / 2, m_window->height() - height() - 16);
}

bool SnackBarHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}
