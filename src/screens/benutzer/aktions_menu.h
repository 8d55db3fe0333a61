#pragma once

#include <QMenu>

// The pop-up menu of a card's action button. Entries marked as destructive (deleting an account)
// are drawn in the theme's destructive colour, so they stand out from the harmless ones.
class AktionsMenu : public QMenu
{
    Q_OBJECT
public:
    explicit AktionsMenu(QWidget *parent = nullptr);

    // An entry whose text is shown as given; value travels in the action's data.
    QAction *addEntry(const QString &text, const QString &value, const QString &iconName, bool destructive);

    static bool isDestructive(const QAction *action);

protected:
    void paintEvent(QPaintEvent *event) override;
};
