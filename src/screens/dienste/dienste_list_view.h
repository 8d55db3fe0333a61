#pragma once

#include <QListView>

// The list of service cards. A click, Space or the accessibility action "Toggle" ticks a card (the
// ticks are the selection, several at once). The card menu opens from the card's menu button, a
// right click, the Menu key or Shift+F10.
class DiensteListView : public QListView
{
    Q_OBJECT
public:
    explicit DiensteListView(QWidget *parent = nullptr);

    // Opens the menu of a card (for the keyboard: the current card) at its menu button.
    void requestMenu(const QModelIndex &index);

signals:
    void menuRequested(const QModelIndex &index, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool onMenuButton(const QPoint &pos) const;

    bool m_menuFromKey = false;
};
