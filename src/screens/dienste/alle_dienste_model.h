#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include "models/row_map.h"

class DiensteListeFilter;

// The services on screen, as rows of the list view: one per service the search and filter let
// through, in sort order. Holds no widget and no copy of the rows, only the entries of the filter
// that are shown. Ticks are the view's selection, not data of this model: a new search or filter
// resets the rows (and with them the ticks), a new sort only moves them (the ticks stay).
class AlleDiensteModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        TitelRole = Qt::UserRole + 1,  // "gruppe Dienstart\nGemeindeName"
        UntertitelRole,                // "start\nend"
        DiensteIdRole,
        KollisionRole,  // the services it collides with, empty when none
    };

    explicit AlleDiensteModel(const DiensteListeFilter &filter, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Shows these entries of the filter, from scratch.
    void showEntries(QList<int> entries);
    // The same entries in another order; views and selections follow every row to its new place.
    void reorder(const QList<int> &entries);

    const QList<int> &entries() const { return m_entries; }
    // What each entry of the filter collides with (see DienstUeberschneidung::kollisionsTexte).
    void setKollisionen(QHash<int, QString> kollisionen);
    const RowMap &rowAt(int row) const;
    qint64 idAt(int row) const;

    static QString titel(const RowMap &row);
    static QString untertitel(const RowMap &row);

private:
    const DiensteListeFilter &m_filter;
    QList<int> m_entries;
    QHash<int, QString> m_kollisionen;
};
