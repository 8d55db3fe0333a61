#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>

#include "database/sql/sql_statement.h"

// Conversions between the values of either engine and the field types of the records, shared by the
// data-access objects. SQL NULL is none (std::nullopt, or an invalid QVariant in joined rows)
// throughout; texts are UTF-8 in the store.
namespace SqlValues {

inline void bind(Sql::Statement &q, int index, qint64 value)
{
    q.bind(index, value);
}

inline void bind(Sql::Statement &q, int index, int value)
{
    q.bind(index, static_cast<qint64>(value));
}

inline void bind(Sql::Statement &q, int index, double value)
{
    q.bind(index, value);
}

inline void bind(Sql::Statement &q, int index, const QString &value)
{
    q.bind(index, value);
}

template <typename T>
void bind(Sql::Statement &q, int index, const std::optional<T> &value)
{
    if (value)
        bind(q, index, *value);
    else
        q.bind(index);
}

// For conditions that are only part of the statement when their value is present (owner, period):
// binds at index and advances it, or does nothing.
inline void bindIfPresent(Sql::Statement &q, int &index, const std::optional<qint64> &value)
{
    if (value)
        bind(q, index++, *value);
}

inline qint64 int64At(const Sql::Statement &q, int index)
{
    return q.int64(index);
}

inline std::optional<qint64> optInt64At(const Sql::Statement &q, int index)
{
    if (q.isNull(index))
        return std::nullopt;
    return q.int64(index);
}

inline std::optional<double> optDoubleAt(const Sql::Statement &q, int index)
{
    if (q.isNull(index))
        return std::nullopt;
    return q.real(index);
}

inline QString textAt(const Sql::Statement &q, int index)
{
    return q.qtext(index);
}

inline std::optional<QString> optTextAt(const Sql::Statement &q, int index)
{
    if (q.isNull(index))
        return std::nullopt;
    return q.qtext(index);
}

// The raw value of a column for a joined row: qint64, double, QString, QByteArray or invalid for NULL.
inline QVariant variantAt(const Sql::Statement &q, int index)
{
    switch (q.columnType(index)) {
        case Sql::ColumnType::Integer:
            return QVariant(q.int64(index));
        case Sql::ColumnType::Real:
            return QVariant(q.real(index));
        case Sql::ColumnType::Text:
            return QVariant(q.qtext(index));
        case Sql::ColumnType::Blob:
            return QVariant(q.blob(index));
        default:
            return QVariant();
    }
}

// A fixed name of the schema as an identifier ("stundenSatz" keeps its case on the server). The
// same rule as each engine's own quoting, for statements built once before any connection exists.
inline QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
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
