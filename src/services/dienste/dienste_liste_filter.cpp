/*
 * Keeps the service list in a chosen order and picks the entries that match a text, year and
 * month. setRows reduces each row to numbers: its id, start, year and month and, for each of three
 * text columns, an index into that column's distinct texts. Sorting then compares ranks, and
 * filtering looks up hits by that index. An entry is a position shared by m_rows and m_prepared,
 * and m_order holds these positions, so setRows and setSort both end in sort().
 */
#include "services/dienste/dienste_liste_filter.h"

#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <set>

#include "services/dienste/dienst_search_service.h"
#include "services/dienste/dienst_zeit_text.h"

namespace {

// Index into Prepared::searched and Prepared::sortKeys.
int textIndex(DiensteListeFilter::SortKey key)
{
    // The numbers must follow the order of DienstSearchService::searchedKeys(), from which setRows
    // fills the columns. The date has no text column and gets -1, which sends compare to the start
    // times.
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
    // Texts that differ only in case compare equal and so share a rank; with numeric mode off,
    // "10" comes before "2".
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
    // Clearing before the resize resets every entry to its defaults; otherwise a row without a
    // start would keep the start of the row that stood there before.
    m_prepared.clear();
    m_prepared.resize(size_t(m_rows.size()));
    const QStringList &keys = DienstSearchService::searchedKeys();
    QList<QString> distinct[3];
    QHash<QString, int> index[3];
    std::set<int> jahre;
    // The rows of one read share one key list: the place of each key is looked up once for it.
    const QStringList wanted{QStringLiteral("dienste_id"), QStringLiteral("datum_von"), keys.at(0), keys.at(1),
                             keys.at(2)};
    QStringList known;
    qsizetype at[5] = {-1, -1, -1, -1, -1};
    DienstZeitText::readZone();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const RowMap &row = m_rows.at(i);
        // A row with a different key list has its places looked up again. An absent key gets -1
        // and reads as an invalid value, giving id 0 or the empty text.
        if (i == 0 || row.keys() != known) {
            known = row.keys();
            for (int w = 0; w < 5; ++w)
                at[w] = known.indexOf(wanted.at(w));
        }
        const auto value = [&row, &at](int w) { return at[w] >= 0 ? row.values().at(at[w]) : QVariant(); };
        Prepared &p = m_prepared[size_t(i)];
        p.id = value(0).toLongLong();
        const std::optional<qint64> beginn = DienstZeitText::storedMillis(value(1));
        // start, jahr and monat are set together or not at all, so a value the C library cannot
        // convert counts as no start.
        if (const std::optional<QDate> date = beginn ? DienstZeitText::localDate(*beginn) : std::nullopt) {
            p.start = *beginn;
            p.jahr = date->year();
            p.monat = date->month();
            jahre.insert(p.jahr);
        }
        for (int k = 0; k < 3; ++k) {
            const QString text = DienstSearchService::textOf(value(2 + k));
            // Each new text gets the next free number: Dom, St. Anna, Dom become 0, 1, 0.
            auto found = index[k].constFind(text);
            if (found == index[k].constEnd()) {
                found = index[k].insert(text, int(distinct[k].size()));
                distinct[k].append(text);
            }
            p.text[k] = *found;
        }
    }
    m_jahre = QList<int>(jahre.begin(), jahre.end());

    const QCollator collator = germanCollator();
    for (int k = 0; k < 3; ++k) {
        Texte &texte = m_texte[k];
        const QList<QString> &texts = distinct[k];
        texte.folded.clear();
        texte.folded.reserve(texts.size());
        for (const QString &text : texts)
            texte.folded.append(DienstSearchService::folded(text));
        QList<int> byOrder(texts.size());
        std::iota(byOrder.begin(), byOrder.end(), 0);
        std::stable_sort(byOrder.begin(), byOrder.end(),
                         [&](int a, int b) { return collator.compare(texts.at(a), texts.at(b)) < 0; });
        texte.rank = QList<int>(texts.size(), 0);
        int rank = 0;
        // Equal neighbours share a rank. For the texts orgel, Orgel, Chor, byOrder is 2, 0, 1 and
        // the ranks by text number are 1, 1, 0.
        for (qsizetype i = 0; i < byOrder.size(); ++i) {
            if (i > 0 && collator.compare(texts.at(byOrder.at(i - 1)), texts.at(byOrder.at(i))) != 0)
                ++rank;
            texte.rank[byOrder.at(i)] = rank;
        }
    }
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
        const QList<int> &rank = m_texte[text].rank;
        result = rank.at(pa.text[text]) - rank.at(pb.text[text]);
    } else if (pa.start != pb.start) {
        // A service without start counts as the oldest.
        result = !pa.start ? -1 : !pb.start ? 1 : (*pa.start < *pb.start ? -1 : 1);
    }
    // Only the chosen key is reversed. Services without a start therefore lead when the date
    // ascends and come last when it descends, while the tie rules below stay fixed.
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
    m_order.resize(m_rows.size());
    // The order is refilled from scratch, as positions from an earlier load may no longer exist;
    // entries for which compare gives 0 keep their load order.
    for (qsizetype i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) { return compare(a, b) < 0; });
}

QList<int> DiensteListeFilter::filter(const QString &query, std::optional<int> jahr, std::optional<int> monat) const
{
    // Which of the few distinct texts hold the search text; then one look per service.
    const QString needle = DienstSearchService::folded(query);
    // One flag per distinct text: with 300 services but 5 employers, the employer column needs 5
    // searches.
    std::vector<char> hits[3];
    if (!needle.isEmpty()) {
        for (int k = 0; k < 3; ++k) {
            hits[k].reserve(size_t(m_texte[k].folded.size()));
            for (const QString &text : m_texte[k].folded)
                hits[k].push_back(text.contains(needle) ? 1 : 0);
        }
    }
    QList<int> found;
    found.reserve(m_order.size());
    for (const int entry : m_order) {
        const Prepared &p = m_prepared[size_t(entry)];
        // A month given without a year is ignored.
        if (jahr && (p.jahr != *jahr || (monat && p.monat != *monat)))
            continue;
        // hits stays empty for an empty search text, so needle must be tested before any flag is
        // read.
        if (!needle.isEmpty() && !hits[0][size_t(p.text[0])] && !hits[1][size_t(p.text[1])] &&
            !hits[2][size_t(p.text[2])])
            continue;
        found.append(entry);
    }
    return found;
}
