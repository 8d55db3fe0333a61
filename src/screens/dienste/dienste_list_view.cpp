/*
 * Sorts mouse and key input into ticks, which are left to QListView, and menu requests, which end
 * in the menuRequested signal. The mouse handlers catch clicks on the menu button and right clicks
 * before the base class can turn them into a selection change. Menu requests move the current card
 * with NoUpdate, so the ticks stay as they are. The key handler and the context menu handler share
 * m_menuFromKey, which stops one key press from opening the menu twice.
 */
#include "screens/dienste/dienste_list_view.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "screens/dienste/dienst_card_delegate.h"

DiensteListView::DiensteListView(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("diensteListe"));
    // Qt may then measure one item and use its size for the rest, so all cards must be equally
    // tall.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::MultiSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_Hover, true);
    setAccessibleName(QStringLiteral("Diensteinsätze"));
    setAccessibleDescription(
        QStringLiteral("Leertaste hakt den Diensteinsatz an oder ab, die Menütaste öffnet sein Menü."));
}

// Takes a position in viewport coordinates, as indexAt and visualRect do. Beside the cards the
// index is invalid and the answer is false.
bool DiensteListView::onMenuButton(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() && DienstCardDelegate::menuButtonRect(visualRect(index)).contains(pos);
}

void DiensteListView::requestMenu(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // Scrolling moves the card, so the button rectangle is read after it; the other way round the
    // menu would open at the old place.
    scrollTo(index);
    const QRect button = DienstCardDelegate::menuButtonRect(visualRect(index));
    emit menuRequested(index, viewport()->mapToGlobal(button.bottomLeft()));
}

void DiensteListView::mousePressEvent(QMouseEvent *event)
{
    // The menu button opens the menu and leaves the tick as it is.
    if (event->button() == Qt::LeftButton && onMenuButton(event->position().toPoint())) {
        event->accept();
        const QModelIndex index = indexAt(event->position().toPoint());
        // Waits until the press has been handled, so that a menu that blocks does not run inside
        // it. The persistent index follows its row if the model changes meanwhile and turns
        // invalid if the row goes, which requestMenu ignores.
        QTimer::singleShot(0, this, [this, index = QPersistentModelIndex(index)] { requestMenu(index); });
        return;
    }
    if (event->button() == Qt::RightButton) {
        // A right click opens the menu (contextMenuEvent) without ticking the card.
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void DiensteListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (onMenuButton(event->position().toPoint()) || event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void DiensteListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click on the menu button is no tick either.
    if (onMenuButton(event->position().toPoint()) || event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void DiensteListView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex index = indexAt(event->pos());
        // A right click beside the cards opens nothing.
        if (index.isValid()) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            emit menuRequested(index, event->globalPos());
        }
        return;
    }
    // The Menu key: some platforms send this as well as the key itself, which already opened it.
    if (!m_menuFromKey)
        requestMenu(currentIndex().isValid() ? currentIndex() : model() ? model()->index(0, 0) : QModelIndex());
}

void DiensteListView::keyPressEvent(QKeyEvent *event)
{
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        event->accept();
        // Set before the request, because a context menu event may arrive while the menu is still
        // open.
        m_menuFromKey = true;
        // Without a current card the first one is taken; in an empty list the index is invalid and
        // nothing opens.
        requestMenu(currentIndex().isValid() ? currentIndex() : model() ? model()->index(0, 0) : QModelIndex());
        // Events that were queued while the menu was open still see the flag.
        QTimer::singleShot(0, this, [this] { m_menuFromKey = false; });
        return;
    }
    QListView::keyPressEvent(event);
}
