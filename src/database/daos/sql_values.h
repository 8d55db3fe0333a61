#pragma once

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>

// Conversions between SQLite values and the field types of the records, shared by the data-access
// objects. SQL NULL is none (std::nullopt, or an invalid QVariant in joined rows) throughout; texts
// are UTF-8 in the file.
namespace SqlValues {

inline void bind(SQLite::Statement &q, int index, qint64 value)
{
    q.bind(index, static_cast<int64_t>(value));
}

inline void bind(SQLite::Statement &q, int index, int value)
{
    q.bind(index, static_cast<int32_t>(value));
}

inline void bind(SQLite::Statement &q, int index, double value)
{
    q.bind(index, value);
}

inline void bind(SQLite::Statement &q, int index, const QString &value)
{
    q.bind(index, value.toStdString());
}

template <typename T>
void bind(SQLite::Statement &q, int index, const std::optional<T> &value)
{
    if (value)
        bind(q, index, *value);
    else
        q.bind(index);
}

// For conditions that are only part of the statement when their value is present (owner, period):
// binds at index and advances it, or does nothing.
inline void bindIfPresent(SQLite::Statement &q, int &index, const std::optional<qint64> &value)
{
    if (value)
        bind(q, index++, *value);
}

inline qint64 int64At(const SQLite::Statement &q, int index)
{
    return q.getColumn(index).getInt64();
}

inline std::optional<qint64> optInt64At(const SQLite::Statement &q, int index)
{
    const SQLite::Column c = q.getColumn(index);
    if (c.isNull())
        return std::nullopt;
    return c.getInt64();
}

inline std::optional<double> optDoubleAt(const SQLite::Statement &q, int index)
{
    const SQLite::Column c = q.getColumn(index);
    if (c.isNull())
        return std::nullopt;
    return c.getDouble();
}

inline QString textOf(const SQLite::Column &c)
{
    // The text must be fetched before its length (SQLite may convert the value on the first call).
    const char *text = c.getText();
    return QString::fromUtf8(text, c.getBytes());
}

inline QString textAt(const SQLite::Statement &q, int index)
{
    return textOf(q.getColumn(index));
}

inline std::optional<QString> optTextAt(const SQLite::Statement &q, int index)
{
    const SQLite::Column c = q.getColumn(index);
    if (c.isNull())
        return std::nullopt;
    return textOf(c);
}

// The raw value of a column for a joined row: qint64, double, QString, QByteArray or invalid for NULL.
inline QVariant variantAt(const SQLite::Statement &q, int index)
{
    const SQLite::Column c = q.getColumn(index);
    switch (c.getType()) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(c.getInt64()));
        case SQLITE_FLOAT:
            return QVariant(c.getDouble());
        case SQLITE_TEXT:
            return QVariant(textOf(c));
        case SQLITE_BLOB: {
            const char *data = static_cast<const char *>(c.getBlob());
            return QVariant(QByteArray(data, c.getBytes()));
        }
        default:
            return QVariant();
    }
}

// "SELECT a, b FROM t"
inline QString selectFrom(const QString &table, const QStringList &columns)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table);
}

// "INSERT INTO t (a, b) VALUES (?, ?)"
inline QString insertInto(const QString &table, const QStringList &columns)
{
    QStringList marks;
    marks.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// "UPDATE t SET a = ?, b = ? WHERE key = ?"
inline QString updateWhereKey(const QString &table, const QStringList &columns, const QString &key)
{
    QStringList sets;
    sets.reserve(columns.size());
    for (const QString &c : columns)
        sets.append(c + QStringLiteral(" = ?"));
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), key);
}

}  // namespace SqlValues
