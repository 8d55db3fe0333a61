#pragma once

#include <QList>
#include <QString>

#include "models/row_map.h"

// The search of the service list: a service is found when its employer ("GemeindeName"), its kind
// of service ("Dienstart") or its pay group ("gruppe") contains the search text, case-insensitively.
// The musician's name is not searched. The text is not trimmed: " orgel" finds only a blank before
// the word.
class DienstSearchService
{
public:
    // The keys searched, in this order.
    static const QStringList &searchedKeys();

    // The rows found, in their order; all rows for the empty text.
    static QList<RowMap> search(const QList<RowMap> &rows, const QString &query);

    // Both sides are compared in this form; a list prepares its rows' texts once.
    static QString folded(const QString &text) { return text.toLower(); }
    // A missing value (an invalid QVariant) is the empty text, which never holds a non-empty query.
    static QString textOf(const QVariant &value) { return value.isValid() ? value.toString() : QString(); }
};
