/*
 * Runs one SQL text on whichever engine the connection names. The constructor leaves a statement
 * handle in m_lite for SQLite and a PgStatement in m_pg for the server; later calls test m_lite to
 * pick the path. SQLite failures leave through failSqlite as Sql::Error.
 */
#include "database/sql/sql_statement.h"

#include "database/sql/pg_connection.h"
#include "database/sql/sql_error.h"
#include "database/sql/sqlite_connection.h"

namespace Sql {

Statement::Statement(Connection &connection, const QString &sql, const QString &returningKey)
{
    const QByteArray utf8 = sql.toUtf8();
    if (connection.engine() == Engine::Sqlite) {
        m_liteDb = static_cast<SqliteConnection &>(connection).handle();
        prepareSqlite(utf8);
    } else
        m_pg = std::make_unique<PgStatement>(static_cast<PgConnection &>(connection), utf8, returningKey);
}

Statement::Statement(Connection &connection, const std::string &sql)
    : Statement(connection, QString::fromStdString(sql))
{
}

Statement::Statement(Connection &connection, const char *sql) : Statement(connection, QString::fromUtf8(sql)) {}

Statement::~Statement()
{
    if (m_lite)
        sqlite3_finalize(m_lite);
}

void Statement::prepareSqlite(const QByteArray &utf8)
{
    const int rc = sqlite3_prepare_v2(m_liteDb, utf8.constData(), static_cast<int>(utf8.size()), &m_lite, nullptr);
    // SQLite sets the handle to null on an error, so throwing out of the constructor, which skips
    // the destructor, leaks no statement.
    if (rc != SQLITE_OK)
        failSqlite(rc);
}

void Statement::failSqlite(int rc) const
{
    (void)rc;
    throw Error(sqlite3_errmsg(m_liteDb));
}

int Statement::exec()
{
    if (m_lite) {
        const int rc = sqlite3_step(m_lite);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            failSqlite(rc);
        // The row id belongs to the database handle, not the statement: it is read at once, before
        // another insert can replace it.
        m_insertedId = sqlite3_last_insert_rowid(m_liteDb);
        return sqlite3_changes(m_liteDb);
    }
    return m_pg->exec(&m_insertedId);
}

void Statement::reset()
{
    if (m_lite)
        sqlite3_reset(m_lite);
    else
        m_pg->reset();
}

QByteArray Statement::blob(int column) const
{
    if (m_lite) {
        // Pointer first, then length, because fetching may convert the value. QByteArray copies
        // the bytes, so the result outlives the next step.
        const char *data = static_cast<const char *>(sqlite3_column_blob(m_lite, column));
        return QByteArray(data, sqlite3_column_bytes(m_lite, column));
    }
    const std::string_view t = m_pg->text(column);
    return QByteArray(t.data(), static_cast<qsizetype>(t.size()));
}

}  // namespace Sql
