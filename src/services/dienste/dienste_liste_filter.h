#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "models/row_map.h"

// Search, year and month filter and sort of the service list, without a widget. Everything a
// keystroke needs is prepared once per load: the searched texts in lower case, their place in German
// order, the local year and month of the start. The entries are kept in sort order, and filtering
// walks that order, so a keystroke costs one pass over the list and never a sort.
//
// The order is complete and stable: texts in German order without regard to case (auerbach, Ökumene,
// Zell); equal keys by start, newest first (a service without start last); then by id. So the list
// and its printout never jump between two loads.
class DiensteListeFilter
{
public:
    enum class SortKey
    {
        DatumVon,
        GemeindeName,
        Dienstart,
        Gruppe
    };

    // "datum_von", "GemeindeName", "Dienstart", "gruppe"
    static QString keyName(SortKey key);

    DiensteListeFilter();
    ~DiensteListeFilter();

    // Takes the rows of a new load and prepares them; sort key and direction stay.
    void setRows(QList<RowMap> rows);
    const QList<RowMap> &rows() const { return m_rows; }
    qsizetype size() const { return m_rows.size(); }
    const RowMap &row(int entry) const { return m_rows.at(entry); }
    // "dienste_id" of an entry (0 when missing).
    qint64 id(int entry) const { return m_prepared[size_t(entry)].id; }

    // The distinct local years of the services' starts, ascending.
    const QList<int> &jahre() const { return m_jahre; }

    SortKey sortKey() const { return m_sortKey; }
    bool sortAscending() const { return m_ascending; }
    void setSort(SortKey key, bool ascending);
    // A sort chip was chosen: the current key reverses its direction; another key becomes the
    // current one, A to Z for texts and newest first for the date.
    void chooseSortChip(SortKey key);

    // Every entry in sort order.
    const QList<int> &order() const { return m_order; }
    // The entries found by the text (see DienstSearchService) that start in the given year and,
    // with a year, month (local time); in sort order.
    QList<int> filter(const QString &query, std::optional<int> jahr, std::optional<int> monat) const;

private:
    struct Prepared
    {
        qint64 id = 0;
        std::optional<qint64> start;
        int jahr = 0;             // 0: no start
        int monat = 0;            // 1 to 12; 0: no start
        int text[3] = {0, 0, 0};  // employer, kind of service, pay group: index into the column's texts
    };

    // The distinct texts of one column. A musician's services share a handful of employers, kinds of
    // service and pay groups, so each text is folded and placed in German order once, not per service.
    struct Texte
    {
        QList<QString> folded;  // lower case, for the search
        QList<int> rank;        // place in German order; texts equal but for case share it
    };

    void sort();
    int compare(int a, int b) const;

    QList<RowMap> m_rows;
    std::vector<Prepared> m_prepared;
    Texte m_texte[3];
    QList<int> m_order;
    QList<int> m_jahre;
    SortKey m_sortKey = SortKey::DatumVon;
    bool m_ascending = false;
};
