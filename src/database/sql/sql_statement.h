#pragma once

#include <sqlite3.h>
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <string>
#include <string_view>

#include "database/sql/pg_statement.h"
#include "database/sql/sql_connection.h"

namespace Sql {

// A prepared statement with values bound by position (1, 2, …; "?" in the text on both engines),
// its row cursor and, after an insert, the id of the new row.
//
// A service list reads hundreds of thousands of values, so the SQLite path is written inline against
// the C interface and every call decides the engine with one branch on a pointer instead of a
// virtual call per value; the server's path lives in PgStatement.
class Statement
{
public:
    // returningKey: for an insert whose new id is wanted (insertedId), the table's key column.
    Statement(Connection &connection, const QString &sql, const QString &returningKey = QString());
    Statement(Connection &connection, const std::string &sql);
    Statement(Connection &connection, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Engine engine() const { return m_lite ? Engine::Sqlite : Engine::Postgres; }

    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, static_cast<qint64>(value)); }
    void bind(int index, long value) { bind(index, static_cast<qint64>(value)); }
    void bind(int index, double value);
    void bind(int index, const QString &value);
    // The text is copied.
    void bind(int index, std::string_view utf8);
    void bind(int index, const char *utf8) { bind(index, std::string_view(utf8)); }
    void bind(int index, const std::string &utf8) { bind(index, std::string_view(utf8)); }
    // The text must stay unchanged until the statement has run.
    void bindNoCopy(int index, std::string_view utf8);
    // SQL NULL.
    void bind(int index);

    // The next row; false when there is none.
    bool executeStep();
    // Runs a statement without rows; returns the number of rows changed.
    int exec();
    // Ready to run again; the bound values stay.
    void reset();
    // The key of the row the last exec inserted (given returningKey on the server).
    qint64 insertedId() const { return m_insertedId; }

    int columnCount() const;
    ColumnType columnType(int column) const;
    bool isNull(int column) const { return columnType(column) == ColumnType::Null; }
    qint64 int64(int column) const;
    double real(int column) const;
    // UTF-8, valid until the next step.
    std::string_view text(int column) const;
    QString qtext(int column) const
    {
        const std::string_view t = text(column);
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    }
    QByteArray blob(int column) const;

    // The SQLite statement, for reads that take a whole row at once; null on the server.
    sqlite3_stmt *sqliteHandle() const { return m_lite; }
    PgStatement *pgStatement() const { return m_pg.get(); }

private:
    void prepareSqlite(const QByteArray &utf8);
    [[noreturn]] void failSqlite(int rc) const;
    void checkBind(int rc) const
    {
        if (rc != SQLITE_OK) [[unlikely]]
            failSqlite(rc);
    }

    sqlite3_stmt *m_lite = nullptr;
    sqlite3 *m_liteDb = nullptr;
    std::unique_ptr<PgStatement> m_pg;
    qint64 m_insertedId = 0;
};

inline void Statement::bind(int index, qint64 value)
{
    if (m_lite) [[likely]]
        checkBind(sqlite3_bind_int64(m_lite, index, value));
    else
        m_pg->bindInt64(index, value);
}

inline void Statement::bind(int index, double value)
{
    if (m_lite) [[likely]]
        checkBind(sqlite3_bind_double(m_lite, index, value));
    else
        m_pg->bindDouble(index, value);
}

inline void Statement::bind(int index, std::string_view utf8)
{
    if (m_lite) [[likely]]
        checkBind(sqlite3_bind_text(m_lite, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
    else
        m_pg->bindText(index, utf8);
}

inline void Statement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    bind(index, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

inline void Statement::bindNoCopy(int index, std::string_view utf8)
{
    if (m_lite) [[likely]]
        checkBind(sqlite3_bind_text(m_lite, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_STATIC));
    else
        m_pg->bindText(index, utf8);
}

inline void Statement::bind(int index)
{
    if (m_lite) [[likely]]
        checkBind(sqlite3_bind_null(m_lite, index));
    else
        m_pg->bindNull(index);
}

inline bool Statement::executeStep()
{
    if (m_lite) [[likely]] {
        const int rc = sqlite3_step(m_lite);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            failSqlite(rc);
        return false;
    }
    return m_pg->step();
}

inline int Statement::columnCount() const
{
    return m_lite ? sqlite3_column_count(m_lite) : m_pg->columnCount();
}

inline ColumnType Statement::columnType(int column) const
{
    if (m_lite) [[likely]] {
        switch (sqlite3_column_type(m_lite, column)) {
            case SQLITE_INTEGER:
                return ColumnType::Integer;
            case SQLITE_FLOAT:
                return ColumnType::Real;
            case SQLITE_TEXT:
                return ColumnType::Text;
            case SQLITE_BLOB:
                return ColumnType::Blob;
            default:
                return ColumnType::Null;
        }
    }
    return m_pg->columnType(column);
}

inline qint64 Statement::int64(int column) const
{
    if (m_lite) [[likely]]
        return sqlite3_column_int64(m_lite, column);
    return m_pg->int64(column);
}

inline double Statement::real(int column) const
{
    if (m_lite) [[likely]]
        return sqlite3_column_double(m_lite, column);
    return m_pg->real(column);
}

inline std::string_view Statement::text(int column) const
{
    if (m_lite) [[likely]] {
        // The text must be fetched before its length (SQLite may convert the value on the first call).
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(m_lite, column));
        if (!t)
            return {};
        return {t, static_cast<size_t>(sqlite3_column_bytes(m_lite, column))};
    }
    return m_pg->text(column);
}

}  // namespace Sql
