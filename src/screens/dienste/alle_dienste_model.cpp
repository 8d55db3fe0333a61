/*
 * Turns a list of entry numbers into rows for a list view. A row holds nothing but its entry, a
 * key into the filter, which is kept by reference and must outlive the model; titles, times and
 * ids are fetched through it on demand. showEntries() replaces the rows and reorder() moves them.
 * The collision texts are keyed by entry, not by row, so they stay correct through both.
 */
#include "screens/dienste/alle_dienste_model.h"

#include <QHash>

#include "services/dienste/dienst_search_service.h"
#include "services/dienste/dienst_zeit_text.h"
#include "services/dienste/dienste_liste_filter.h"

namespace {

QString text(const RowMap &row, const QString &key)
{
    return DienstSearchService::textOf(row.value(key));
}

}  // namespace

AlleDiensteModel::AlleDiensteModel(const DiensteListeFilter &filter, QObject *parent)
    : QAbstractListModel(parent), m_filter(filter)
{
}

QString AlleDiensteModel::titel(const RowMap &row)
{
    return text(row, QStringLiteral("gruppe")) + QLatin1Char(' ') + text(row, QStringLiteral("Dienstart")) +
           QLatin1Char('\n') + text(row, QStringLiteral("GemeindeName"));
}

QString AlleDiensteModel::untertitel(const RowMap &row)
{
    return convertIntToWoDateTime(row.value(QStringLiteral("datum_von"))) + QLatin1Char('\n') +
           convertIntToWoDateTime(row.value(QStringLiteral("datum_bis"))) + QLatin1Char('\n');
}

int AlleDiensteModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

Qt::ItemFlags AlleDiensteModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// The row must lie within entries(): at() needs a valid position, so data() checks its index
// before calling this.
const RowMap &AlleDiensteModel::rowAt(int row) const
{
    return m_filter.row(m_entries.at(row));
}

qint64 AlleDiensteModel::idAt(int row) const
{
    return m_filter.id(m_entries.at(row));
}

QVariant AlleDiensteModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const RowMap &row = rowAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case TitelRole:
            return titel(row);
        case UntertitelRole:
            return untertitel(row);
        case DiensteIdRole:
            return idAt(index.row());
        case KollisionRole:
            return m_kollisionen.value(m_entries.at(index.row()));
        case Qt::AccessibleTextRole: {
            // Title and subtitle read as one sentence, the line breaks as pauses.
            QString spoken = titel(row) + QLatin1Char('\n') + untertitel(row).trimmed();
            const QString kollision = m_kollisionen.value(m_entries.at(index.row()));
            if (!kollision.isEmpty())
                spoken += QStringLiteral("\nüberschneidet sich mit ") + kollision;
            return spoken.replace(QLatin1Char('\n'), QStringLiteral(", "));
        }
        case Qt::ToolTipRole:
            // Names are escaped first, so that markup in them shows as text and only the line
            // breaks added afterwards act as markup.
            return QStringLiteral("<p>%1</p>")
                .arg(titel(row).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
        default:
            return {};
    }
}

void AlleDiensteModel::setKollisionen(QHash<int, QString> kollisionen)
{
    m_kollisionen = std::move(kollisionen);
    // Without rows there is no valid range to report. No roles are named, so views refresh all of
    // them, the spoken text included.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_entries.size()) - 1, 0));
}

void AlleDiensteModel::showEntries(QList<int> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void AlleDiensteModel::reorder(const QList<int> &entries)
{
    // Must come before persistentIndexList(): views and selection models answer this signal by
    // storing their state as persistent indexes, which would otherwise be missed below.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QHash<int, int> newRow;
    newRow.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i)
        newRow.insert(entries.at(i), i);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        // Goes from old row to entry to new row, so m_entries must still have the old order here.
        // From [7, 3, 9] to [3, 9, 7], an index on row 0 means entry 7 and moves to row 2. An
        // entry absent from the new list gets an invalid index.
        const int entry = index.row() < m_entries.size() ? m_entries.at(index.row()) : -1;
        const int row = newRow.value(entry, -1);
        after.append(row >= 0 ? createIndex(row, 0) : QModelIndex());
    }
    m_entries = entries;
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
