/*
 * Covers a screen with a dimmed layer and slides a drawer in from its left or right edge. The
 * constructor takes over the drawer, remembers the focus and starts the opening animation. close()
 * merely runs the animation the other way; when that ends, finishClosing() gives the focus back,
 * emits closed() and has the host deleted together with its child, the drawer. m_closing is never
 * reset, so a host serves for one opening.
 */
#include "widgets/drawer_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

DrawerHost *DrawerHost::open(QWidget *screen, QWidget *drawer, Qt::Edge edge)
{
    Q_ASSERT(screen && drawer);
    // Any edge other than the right one counts as left. The host deletes itself after closing, so
    // a caller must not use the pointer beyond closed().
    return new DrawerHost(screen, drawer, edge == Qt::RightEdge ? Qt::RightEdge : Qt::LeftEdge);
}

DrawerHost::DrawerHost(QWidget *screen, QWidget *drawer, Qt::Edge edge)
    : QWidget(screen), m_screen(screen), m_drawer(drawer), m_edge(edge)
{
    setObjectName(QStringLiteral("drawerHost"));
    setAttribute(Qt::WA_NoSystemBackground, true);
    setFocusPolicy(Qt::NoFocus);
    // Read before the drawer takes the focus. A widget outside the screen is not remembered, nor
    // is the screen itself, which finishClosing() falls back to anyway.
    m_previousFocus = QApplication::focusWidget();
    if (m_previousFocus && !screen->isAncestorOf(m_previousFocus))
        m_previousFocus = nullptr;

    // setParent() hides the drawer, which is why it is shown explicitly further down.
    m_drawer->setParent(this);
    m_drawer->setFixedWidth(kDrawerWidth);
    setGeometry(screen->rect());
    m_drawer->resize(kDrawerWidth, height());
    m_drawer->move(hiddenPos());
    // The host lies in no layout; it learns of a new screen size through this filter.
    screen->installEventFilter(this);

    m_animation = new QParallelAnimationGroup(this);
    m_slide = new QPropertyAnimation(m_drawer, "pos", m_animation);
    m_slide->setDuration(kAnimationMs);
    m_fade = new QPropertyAnimation(this, "dim", m_animation);
    m_fade->setDuration(kAnimationMs);
    m_animation->addAnimation(m_slide);
    m_animation->addAnimation(m_fade);
    // The opening run ends here as well and must not remove the host.
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        if (m_closing)
            finishClosing();
    });

    show();
    raise();
    m_drawer->show();
    m_drawer->setFocus(Qt::PopupFocusReason);
    animate(true);
}

QPoint DrawerHost::shownPos() const
{
    return {m_edge == Qt::RightEdge ? width() - kDrawerWidth : 0, 0};
}

QPoint DrawerHost::hiddenPos() const
{
    // In a host 800 px wide, a right-hand drawer waits at x = 800 and is shown at 800 -
    // kDrawerWidth; a left-hand one moves from -kDrawerWidth to 0.
    return {m_edge == Qt::RightEdge ? width() : -kDrawerWidth, 0};
}

void DrawerHost::animate(bool in)
{
    m_animation->stop();
    // Starts from the present position and dimming, so closing halfway through the opening turns
    // back without a jump.
    m_slide->setStartValue(m_drawer->pos());
    m_slide->setEndValue(in ? shownPos() : hiddenPos());
    m_slide->setEasingCurve(in ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    m_fade->setStartValue(m_dim);
    m_fade->setEndValue(in ? kDimOpacity : 0.0);
    m_animation->start();
}

void DrawerHost::close()
{
    // A second click or Escape while the drawer slides out must not restart the animation.
    if (m_closing)
        return;
    m_closing = true;
    animate(false);
}

void DrawerHost::finishClosing()
{
    hide();
    if (m_screen)
        m_screen->removeEventFilter(this);
    // Back to where the user was; the screen itself if that is gone or hidden meanwhile.
    if (m_previousFocus && m_previousFocus->isVisible() && m_previousFocus->isEnabled())
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    else if (m_screen && m_screen->isVisible())
        m_screen->setFocus(Qt::PopupFocusReason);
    emit closed();
    // Deferred because this runs inside a signal of the host's own animation, which an immediate
    // delete would destroy while it is still emitting.
    deleteLater();
}

void DrawerHost::setDim(qreal dim)
{
    m_dim = dim;
    update();
}

void DrawerHost::placeDrawer()
{
    // The height can be set at once, but a running animation keeps writing the position. In that
    // case its end value is changed instead of moving the drawer.
    m_drawer->resize(kDrawerWidth, height());
    if (m_animation->state() != QAbstractAnimation::Running)
        m_drawer->move(m_closing ? hiddenPos() : shownPos());
    else
        m_slide->setEndValue(m_closing ? hiddenPos() : shownPos());
}

bool DrawerHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_screen && event->type() == QEvent::Resize) {
        setGeometry(m_screen->rect());
        placeDrawer();
    }
    return QWidget::eventFilter(watched, event);
}

void DrawerHost::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A dimming of 0.5 gives an alpha of qRound(127.5) = 128.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * m_dim)));
}

void DrawerHost::mousePressEvent(QMouseEvent *event)
{
    // Clicks on the drawer's own background arrive here as well; only the dimmed part closes.
    if (!m_drawer->geometry().contains(event->position().toPoint()))
        close();
    // Keeps the click from reaching the screen, which is the host's parent.
    event->accept();
}

void DrawerHost::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DrawerHost::focusNextPrevChild(bool next)
{
    // Tab stays in the drawer while it is open.
    QList<QWidget *> chain;
    // The focus chain runs in a ring through the whole window, so the walk ends on coming back to
    // the drawer and picks out the drawer's own usable widgets.
    for (QWidget *w = m_drawer->nextInFocusChain(); w && w != m_drawer; w = w->nextInFocusChain()) {
        if (m_drawer->isAncestorOf(w) && w->isVisibleTo(m_drawer) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    // Returning true although nothing was focused keeps Tab from moving into the covered screen.
    if (chain.isEmpty())
        return true;
    const int current = int(chain.indexOf(QApplication::focusWidget()));
    int target;
    // The focus may be on a widget outside the list, such as the drawer itself: Tab then goes to
    // the first entry, Shift+Tab to the last. Otherwise the index wraps round; with four entries,
    // going back from 0 gives (0 + 3) % 4 = 3.
    if (current < 0)
        target = next ? 0 : int(chain.size()) - 1;
    else
        target = int((current + (next ? 1 : chain.size() - 1)) % chain.size());
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
