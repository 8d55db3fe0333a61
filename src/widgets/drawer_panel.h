#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class DrawerEntry;
class QScrollArea;
class QVBoxLayout;

// The common body of the two navigation drawers: 300 px wide, the surface colour, a header, the
// entries (with dividers between groups) in a scrolling column and an optional footer line.
// Only entries count for the index; headers and dividers have none. Up and Down move between the
// entries, Home and End jump to the first and the last; giving the panel the focus puts it on the
// selected entry (or the first one that can be chosen).
class DrawerPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    // edge: the side of the window the panel slides in from.
    explicit DrawerPanel(Qt::Edge edge, QWidget *parent = nullptr);
    Qt::Edge edge() const { return m_edge; }

    QStringList entryLabels() const;
    int entryCount() const { return int(m_entries.size()); }
    DrawerEntry *entry(int index) const;
    // Shows the entry with this index as the selected one (and no other).
    void setSelectedIndex(int index);

protected:
    void setHeader(QWidget *header);
    DrawerEntry *addEntry(const QString &label, const QString &iconName, const QString &selectedIconName,
                          bool selected);
    void addDivider();
    void setFooter(QWidget *footer);
    // What a click on the entry does.
    virtual void entryClicked(int index) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void focusEntry(int from, int step);

    Qt::Edge m_edge;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    QVBoxLayout *m_entryLayout;
    QList<DrawerEntry *> m_entries;
};
