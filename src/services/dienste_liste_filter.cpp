/*
 * Keeps the services ready for sorting and searching. setRows works out each row's start, folded
 * search texts and collation keys once; sort then puts the row indices into display order. filter
 * walks that order and returns the indices of the matching rows, so a query folds only its own
 * text and sorts nothing. The indices refer to the rows last given to setRows.
 */
#include "services/dienste_liste_filter.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <set>

#include "services/dienst_search_service.h"
#include "services/dienst_zeit_text.h"

namespace {

// Index into Prepared::searched and Prepared::sortKeys.
int textIndex(DiensteListeFilter::SortKey key)
{
    // The positions must agree with the order of DienstSearchService::searchedKeys(), by which
    // setRows fills both arrays. The date has no text key: its -1 makes compare use the start
    // instants.
    switch (key) {
        case DiensteListeFilter::SortKey::GemeindeName:
            return 0;
        case DiensteListeFilter::SortKey::Dienstart:
            return 1;
        case DiensteListeFilter::SortKey::Gruppe:
            return 2;
        case DiensteListeFilter::SortKey::DatumVon:
            break;
    }
    return -1;
}

QCollator germanCollator()
{
    // The locale is fixed, so the order does not follow the system's language. Digits sort as
    // characters, which puts "10" before "2".
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

}  // namespace

QString DiensteListeFilter::keyName(SortKey key)
{
    switch (key) {
        case SortKey::DatumVon:
            return QStringLiteral("datum_von");
        case SortKey::GemeindeName:
            return QStringLiteral("GemeindeName");
        case SortKey::Dienstart:
            return QStringLiteral("Dienstart");
        case SortKey::Gruppe:
            return QStringLiteral("gruppe");
    }
    return {};
}

DiensteListeFilter::DiensteListeFilter() = default;
DiensteListeFilter::~DiensteListeFilter() = default;

void DiensteListeFilter::setRows(QList<RowMap> rows)
{
    m_rows = std::move(rows);
    // Emptied before the resize, so that a row without a start cannot keep the start or year of an
    // earlier list.
    m_prepared.clear();
    m_prepared.resize(size_t(m_rows.size()));
    const QCollator collator = germanCollator();
    const QStringList &keys = DienstSearchService::searchedKeys();
    std::set<int> jahre;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const RowMap &row = m_rows.at(i);
        Prepared &p = m_prepared[size_t(i)];
        p.id = row.value(QStringLiteral("dienste_id")).toLongLong();
        if (const std::optional<QDateTime> start = DienstZeitText::localTime(row.value(QStringLiteral("datum_von")))) {
            p.start = start->toMSecsSinceEpoch();
            const QDate date = start->date();
            p.jahr = date.year();
            p.monat = date.month();
            jahre.insert(p.jahr);
        }
        for (int k = 0; k < 3; ++k) {
            const QString text = DienstSearchService::textOf(row.value(keys.at(k)));
            p.searched[k] = DienstSearchService::folded(text);
            p.sortKeys[k] = collator.sortKey(text);
        }
    }
    // The set has dropped repeated years and left the rest ascending.
    m_jahre = QList<int>(jahre.begin(), jahre.end());
    sort();
}

void DiensteListeFilter::setSort(SortKey key, bool ascending)
{
    m_sortKey = key;
    m_ascending = ascending;
    sort();
}

void DiensteListeFilter::chooseSortChip(SortKey key)
{
    // Choosing the active key again reverses its direction. A new key starts ascending for texts
    // and descending for the date, newest first.
    if (key == m_sortKey)
        setSort(key, !m_ascending);
    else
        setSort(key, key != SortKey::DatumVon);
}

int DiensteListeFilter::compare(int a, int b) const
{
    const Prepared &pa = m_prepared[size_t(a)];
    const Prepared &pb = m_prepared[size_t(b)];
    int result = 0;
    const int text = textIndex(m_sortKey);
    if (text >= 0) {
        result = pa.sortKeys[text]->compare(*pb.sortKeys[text]);
    } else if (pa.start != pb.start) {
        // A service without start counts as the oldest.
        result = !pa.start ? -1 : !pb.start ? 1 : (*pa.start < *pb.start ? -1 : 1);
    }
    // Only the chosen key follows the direction. Two services of the same name at 10:00 and 12:00
    // stand with 12:00 first, whether the names ascend or descend.
    if (result != 0)
        return m_ascending ? result : -result;
    // Ties, in either direction: newest start first (none last), then the id.
    if (pa.start != pb.start) {
        if (!pa.start || !pb.start)
            return pa.start ? -1 : 1;
        return *pa.start > *pb.start ? -1 : 1;
    }
    return pa.id < pb.id ? -1 : pa.id > pb.id ? 1 : 0;
}

void DiensteListeFilter::sort()
{
    // Refilled with 0, 1, 2 and so on before sorting, so the result does not depend on the
    // previous order.
    m_order.resize(m_rows.size());
    for (qsizetype i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) { return compare(a, b) < 0; });
}

QList<int> DiensteListeFilter::filter(const QString &query, std::optional<int> jahr, std::optional<int> monat) const
{
    const QString needle = DienstSearchService::folded(query);
    QList<int> found;
    found.reserve(m_order.size());
    for (const int entry : m_order) {
        const Prepared &p = m_prepared[size_t(entry)];
        // The month counts only together with a year; without one it is ignored.
        if (jahr && (p.jahr != *jahr || (monat && p.monat != *monat)))
            continue;
        // An empty search text lets all rows pass; otherwise one of the three texts has to contain
        // it.
        if (!needle.isEmpty() && !p.searched[0].contains(needle) && !p.searched[1].contains(needle) &&
            !p.searched[2].contains(needle))
            continue;
        found.append(entry);
    }
    return found;
}
