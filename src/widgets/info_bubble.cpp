/*
 * Shows a popup frame with one rich-text label beside an anchor widget. Both public ways to open
 * it go through open, which creates the bubble, sizes it, computes a position from that size,
 * moves it into the visible room and only then shows it. The bubble is a child of the anchor and
 * is deleted when closed, so a caller that keeps the pointer needs a QPointer.
 */
#include "widgets/info_bubble.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets/theme_colors.h"

InfoBubble::InfoBubble(const QString &fixedRichText, const QString &accessibleName, QWidget *anchor)
    : QFrame(anchor, Qt::Popup)
{
    setObjectName(QStringLiteral("infoBubble"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(accessibleName);
    const ThemeColors &c = ThemeColors::current();
    // The object name in the first selector matters: QLabel is itself a QFrame and would otherwise
    // get the border too. The colours are read once, so an open bubble keeps them through a theme
    // change.
    setStyleSheet(QStringLiteral("QFrame#infoBubble { background: %1; border: 1px solid %2; }"
                                 "QFrame#infoBubble QLabel { background: transparent; color: %3; }")
                      .arg(c.surface.name(), c.divider.name(), c.text.name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::RichText);
    m_label->setText(fixedRichText);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                     Qt::LinksAccessibleByKeyboard);
    // With true, QLabel would open the link itself and not emit linkActivated.
    m_label->setOpenExternalLinks(false);
    connect(m_label, &QLabel::linkActivated, this, &InfoBubble::linkActivated);
    m_label->setMinimumWidth(360);
    // Wide enough for a line with a web address, which is never broken.
    m_label->setMaximumWidth(480);
    layout->addWidget(m_label);
    // Focus given to the bubble lands on the label, so its links can be reached from the keyboard.
    setFocusProxy(m_label);
}

InfoBubble *InfoBubble::showLeftOf(QWidget *anchor, const QString &fixedRichText, const QString &accessibleName)
{
    return open(anchor, fixedRichText, accessibleName, false);
}

InfoBubble *InfoBubble::showBelow(QWidget *anchor, const QString &fixedRichText, const QString &accessibleName)
{
    return open(anchor, fixedRichText, accessibleName, true);
}

InfoBubble *InfoBubble::open(QWidget *anchor, const QString &fixedRichText, const QString &accessibleName, bool below)
{
    auto *bubble = new InfoBubble(fixedRichText, accessibleName, anchor);
    // Must come before the position is computed, since both placements subtract the bubble's width
    // or height.
    bubble->adjustSize();
    const QPoint anchorTopLeft = anchor->mapToGlobal(QPoint(0, 0));
    // For an anchor at x 500 that is 24 wide and a bubble 400 wide, below gives 500 + 12 - 200 =
    // 312 and left gives 500 - 400 - 4 = 96.
    QPoint pos = below ? QPoint(anchorTopLeft.x() + anchor->width() / 2 - bubble->width() / 2,
                                anchorTopLeft.y() + anchor->height() + 4)
                       : QPoint(anchorTopLeft.x() - bubble->width() - 4,
                                anchorTopLeft.y() + anchor->height() / 2 - bubble->height() / 2);
    // Within the window (and the screen), so that no part of the text lies outside it.
    QRect room = anchor->window()->frameGeometry();
    if (QScreen *screen = anchor->screen())
        room = room.intersected(screen->availableGeometry());
    if (!room.isEmpty()) {
        // With room from 0 to 999 and a bubble 400 wide, a wanted x of 700 becomes 599. The qMax
        // keeps the upper bound from falling under the lower one: a bubble larger than the room
        // starts at its left or top edge.
        pos.setX(qBound(room.left(), pos.x(), qMax(room.left(), room.right() - bubble->width())));
        pos.setY(qBound(room.top(), pos.y(), qMax(room.top(), room.bottom() - bubble->height())));
    }
    bubble->move(pos);
    bubble->show();
    bubble->setFocus(Qt::PopupFocusReason);
    return bubble;
}

QString InfoBubble::text() const
{
    return m_label->text();
}

void InfoBubble::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}
