#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "models/row_map.h"

#include "database/sql/sql_statement.h"

// One joined read whose rows become RowMaps: column c of the statement goes to keys[c], SQL NULL to
// an invalid QVariant, integers to qint64, reals to double, texts to QString. A service list holds
// thousands of rows, so a row of the file is read through SQLite's C interface in one pass and every
// row shares the one key list. Errors are raised as Sql::Error like every other statement of the
// store, so the guard around the operation reports them.
class JoinedRead
{
public:
    JoinedRead(Sql::Connection &db, const QString &sql);
    ~JoinedRead();
    JoinedRead(const JoinedRead &) = delete;
    JoinedRead &operator=(const JoinedRead &) = delete;

    // Binds the next placeholder.
    void bind(qint64 value);
    // Binds the next placeholder only when the condition is part of the statement.
    void bindIfPresent(const std::optional<qint64> &value);

    QList<RowMap> rows(const QStringList &keys);
    // The first row, or none when the statement yields no row.
    std::optional<RowMap> firstRow(const QStringList &keys);

private:
    bool step();
    RowMap currentRow(const QStringList &keys);
    RowMap currentServerRow(const QStringList &keys);
    QString sharedText(int column, const char *data, int size);

    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    using TextCache = std::unordered_map<std::string, QString, TextHash, std::equal_to<>>;

    Sql::Statement m_query;
    int m_nextIndex = 1;
    std::vector<TextCache> m_texts;  // per column
};
