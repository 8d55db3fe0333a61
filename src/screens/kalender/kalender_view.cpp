/*
 * Turns keys and mouse events on the month grid into signals about days and services, and leaves
 * loading and navigation to the receiver. Arrow and page keys do not move the selection here: they
 * emit a date or a direction, and the receiver decides whether a new month is needed. Mouse events
 * use dienstAt() to tell a service from the free area of a day.
 */
#include "screens/kalender/kalender_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "screens/kalender/kalender_delegate.h"
#include "screens/kalender/kalender_model.h"

KalenderView::KalenderView(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("kalender"));
    setAccessibleName(QStringLiteral("Kalender"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    // Tab leaves the grid for the next widget instead of walking through the cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows and columns share the viewport evenly, so the month fits without the scroll bars
    // switched off above.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignTop | Qt::AlignHCenter);
    setMouseTracking(true);
}

std::optional<qint64> KalenderView::dienstAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    const auto *kalender = qobject_cast<const KalenderModel *>(model());
    if (!index.isValid() || !kalender)
        return std::nullopt;
    const KalenderTag &tag = kalender->tagAt(index);
    // Uses the view's font, from which the delegate's option is filled too; other metrics would
    // shift the lines against the painted ones.
    const int i = KalenderDelegate::eintragAt(visualRect(index), QFontMetrics(font()), int(tag.eintraege.size()), pos);
    if (i < 0)
        return std::nullopt;
    return tag.eintraege.at(i).diensteId;
}

void KalenderView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const QDate datum = current.isValid() ? current.data(KalenderModel::DatumRole).toDate() : QDate();
    int tage = 0;
    switch (event->key()) {
        case Qt::Key_Left:
            tage = -1;
            break;
        case Qt::Key_Right:
            tage = 1;
            break;
        case Qt::Key_Up:
            // A row is a week. Since the step is taken on the date, Down on 31 January gives 7
            // February even if that day is not on the grid.
            tage = -7;
            break;
        case Qt::Key_Down:
            tage = 7;
            break;
        case Qt::Key_PageUp:
            emit monatBlaettern(-1);
            return;
        case Qt::Key_PageDown:
            emit monatBlaettern(1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Menu:
            if (current.isValid())
                emit tagMenu(current, viewport()->mapToGlobal(visualRect(current).center()));
            return;
        default:
            QTableView::keyPressEvent(event);
            return;
    }
    // Arrows with Shift or Ctrl end here without effect, so they cannot extend or move a
    // selection.
    if (datum.isValid() && event->modifiers() == Qt::NoModifier)
        emit tagGewaehlt(datum.addDays(tage));
}

void KalenderView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class finishes the release first, as the signal may bring another screen over this
    // view.
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<qint64> id = dienstAt(event->position().toPoint()))
        emit dienstGeklickt(*id);
}

void KalenderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Only the free area of a day asks for a new service; on a service the releases already report
    // the click.
    if (event->button() == Qt::LeftButton && index.isValid() && !dienstAt(pos)) {
        emit neuerDienst(index.data(KalenderModel::DatumRole).toDate());
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void KalenderView::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu opened from the keyboard belongs to the current day, wherever the pointer is.
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid())
        return;
    // Makes the day current before the menu opens, so listeners to the selection already know it.
    setCurrentIndex(index);
    emit tagMenu(index, event->globalPos());
}
