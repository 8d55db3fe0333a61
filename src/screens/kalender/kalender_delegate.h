#pragma once

#include <QStyledItemDelegate>

class KalenderModel;

// Paints one day of the month grid: the day's number (today on a round mark), its hours, and its
// services as small entries (start time, pay-group colour, employer), with "+ n weitere" when they do
// not fit. A service that collides with another carries a warning sign. Nothing of it is a widget.
class KalenderDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit KalenderDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // How many of n services fit into a day of this size (one line goes to "+ n weitere" when not all fit).
    static int sichtbar(const QRect &cell, const QFontMetrics &metrics, int n);
    // Where the i-th service of a day lies.
    static QRect eintragRect(const QRect &cell, const QFontMetrics &metrics, int i);
    // The service under a point of a day: its position in the day, or -1.
    static int eintragAt(const QRect &cell, const QFontMetrics &metrics, int n, const QPoint &pos);
    // "+ 3 weitere"
    static QString weitereText(int n);
};
