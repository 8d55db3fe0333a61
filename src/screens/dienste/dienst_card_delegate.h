#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// Paints one service of the list as a card: title and subtitle on the left, the tick box and the
// menu button at the right edge, vertically centred. Nothing of it is a widget, so twenty thousand
// cards cost no more than the handful on screen. The colours follow the theme in use.
class DienstCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DienstCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the parts lie inside an item's rectangle (the card leaves a gap to its neighbours).
    static QRect cardRect(const QRect &itemRect);
    static QRect menuButtonRect(const QRect &itemRect);
    static QRect tickRect(const QRect &itemRect);

private:
    QFont titleFont(const QFont &base) const;
    // The menu symbol, drawn once per colour and pixel ratio instead of once per card.
    const QPixmap &moreSymbol(const QColor &color, qreal devicePixelRatio) const;

    mutable QPixmap m_more;
    mutable QColor m_moreColor;
    mutable qreal m_moreRatio = 0;
};
