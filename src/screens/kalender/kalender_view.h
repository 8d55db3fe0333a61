#pragma once

#include <QDate>
#include <QTableView>

// The month grid. The arrows move the day (across the month's edge too), Page Up and Page Down the
// month, Enter or the Menu key open the day's menu; a click on a service opens it, a double click
// on a day asks for a new service on it, a right click opens the day's menu.
class KalenderView : public QTableView
{
    Q_OBJECT
public:
    explicit KalenderView(QWidget *parent = nullptr);

signals:
    void tagGewaehlt(const QDate &datum);
    void monatBlaettern(int monate);
    void tagMenu(const QModelIndex &index, const QPoint &globalPos);
    void dienstGeklickt(qint64 diensteId);
    void neuerDienst(const QDate &datum);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The id of the service under a point, or none.
    std::optional<qint64> dienstAt(const QPoint &pos) const;
};
