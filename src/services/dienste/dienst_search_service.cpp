/*
 * Finds rows of the service list by comparing the lower-case texts of three columns with the
 * lower-cased query, one row at a time.
 */
#include "services/dienste/dienst_search_service.h"

const QStringList &DienstSearchService::searchedKeys()
{
    static const QStringList keys{QStringLiteral("GemeindeName"), QStringLiteral("Dienstart"),
                                  QStringLiteral("gruppe")};
    return keys;
}

QList<RowMap> DienstSearchService::search(const QList<RowMap> &rows, const QString &query)
{
    if (query.isEmpty())
        return rows;
    const QString needle = folded(query);
    QList<RowMap> found;
    for (const RowMap &row : rows) {
        for (const QString &key : searchedKeys()) {
            if (folded(textOf(row.value(key))).contains(needle)) {
                found.append(row);
                // One matching column is enough; without the break a row matching twice would be
                // listed twice.
                break;
            }
        }
    }
    return found;
}
