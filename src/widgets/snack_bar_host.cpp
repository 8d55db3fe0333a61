#include "widgets/snack_bar_host.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextEdit>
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

namespace {

// Buttons and the fields a user types into or chooses from.
bool pressable(const QWidget *w)
{
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QTextEdit *>(w))
        return !edit->isReadOnly();
    return false;
}

}  // namespace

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
        watchWindow(false);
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
    if (m_slide)
        m_slide->stop();
    place();
    show();
    raise();
    watchWindow(true);
    // Slide in from the bottom edge.
    m_slide = new QPropertyAnimation(this, "pos", this);
    m_slide->setDuration(180);
    m_slide->setStartValue(QPoint(x(), m_window->height()));
    m_slide->setEndValue(pos());
    m_slide->start(QAbstractAnimation::DeleteWhenStopped);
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
    const int left = (m_window->width() - width()) / 2;
    const QPoint target(left, freeTop(left, m_window->height() - height() - 16));
    if (m_slide && m_slide->state() == QAbstractAnimation::Running)
        m_slide->setEndValue(target);
    else
        move(target);
}

int SnackBarHost::freeTop(int x, int bottomTop) const
{
    // The parts of the window's controls that can be seen (inside every scrolled page that holds them).
    QList<QRect> controls;
    const QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w == this || isAncestorOf(w) || w->window() != m_window || !w->isVisible() || !w->isEnabled())
            continue;
        if (!pressable(w))
            continue;
        QRect shown(w->mapTo(m_window, QPoint(0, 0)), w->size());
        for (QWidget *p = w->parentWidget(); p && p != m_window && !shown.isEmpty(); p = p->parentWidget())
            shown &= QRect(p->mapTo(m_window, QPoint(0, 0)), p->size());
        if (!shown.isEmpty())
            controls.append(shown);
    }

    // From the bottom upwards, each time just above the controls in the way.
    int best = bottomTop;
    qsizetype fewest = -1;
    for (int top = bottomTop; top >= 0;) {
        const QRect bar(x, top, width(), height());
        int highest = top;
        qsizetype covered = 0;
        for (const QRect &control : std::as_const(controls)) {
            if (control.intersects(bar)) {
                ++covered;
                highest = qMin(highest, control.top());
            }
        }
        if (covered == 0)
            return top;
        if (fewest < 0 || covered < fewest) {
            fewest = covered;
            best = top;
        }
        top = highest - 8 - height();
    }
    return best;
}

void SnackBarHost::placeSoon()
{
    if (m_placePending)
        return;
    m_placePending = true;
    QTimer::singleShot(0, this, [this] {
        m_placePending = false;
        if (isVisible())
            place();
    });
}

void SnackBarHost::watchWindow(bool on)
{
    // While a message shows, every screen change, scroll or new button beneath it moves it out of the
    // way (it stays on screen for its time, also after the screen it was meant for has gone).
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool SnackBarHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize && isVisible()) {
        place();
    } else if (m_watching && watched != m_window && watched->isWidgetType()) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::EnabledChange: {
                auto *widget = static_cast<QWidget *>(watched);
                if (widget != this && !isAncestorOf(widget) && widget->window() == m_window)
                    placeSoon();
                break;
            }
            default:
                break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
