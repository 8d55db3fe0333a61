/*
 * Opens the file through SQLiteCpp but works on the raw sqlite3 handle, which m_db owns and which
 * is valid only as long as m_db lives. Commands without a result go through exec, queries and
 * bound values through Statement. Failures of both libraries come out as Sql::Error.
 */
#include "database/sql/sqlite_connection.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "database/sql/sql_error.h"
#include "database/sql/sql_statement.h"

namespace Sql {

SqliteConnection::SqliteConnection(const QString &filePath, int busyTimeoutMs) : Connection(Engine::Sqlite)
{
    try {
        m_db = std::make_unique<SQLite::Database>(filePath.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                  busyTimeoutMs);
    } catch (const std::exception &e) {
        throw Error(e.what());
    }
    m_handle = m_db->getHandle();
}

SqliteConnection::~SqliteConnection() = default;

void SqliteConnection::exec(const QString &sql)
{
    if (sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(sqlite3_errmsg(m_handle));
}

void SqliteConnection::begin(bool immediate)
{
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not at a later
    // statement; plain BEGIN waits for the first access.
    exec(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

void SqliteConnection::commit()
{
    exec(QStringLiteral("COMMIT"));
}

void SqliteConnection::rollback()
{
    exec(QStringLiteral("ROLLBACK"));
}

QString SqliteConnection::quoteIdentifier(const QString &name) const
{
    // %w doubles quotes inside the name: a"b becomes "a""b". The buffer comes from SQLite and must
    // go back through sqlite3_free.
    char *quoted = sqlite3_mprintf("\"%w\"", name.toUtf8().constData());
    if (!quoted)
        throw Error("out of memory");
    const QString result = QString::fromUtf8(quoted);
    sqlite3_free(quoted);
    return result;
}

QString SqliteConnection::integerMaxQuery(const QString &table, const QString &column) const
{
    // A column of the file may hold any type: only integers name a row.
    return QStringLiteral("SELECT MAX(%2) FROM %1 WHERE typeof(%2) = 'integer'")
        .arg(quoteIdentifier(table), quoteIdentifier(column));
}

qint64 SqliteConnection::counter(const QString &table, const QString &)
{
    // MAX without GROUP BY yields one row even when no entry matches; its value is then NULL,
    // which becomes 0.
    Statement q(*this, "SELECT MAX(seq) FROM sqlite_sequence WHERE name = ?");
    q.bind(1, table);
    q.executeStep();
    return q.isNull(0) ? 0 : q.int64(0);
}

void SqliteConnection::setCounter(const QString &table, const QString &, qint64 value)
{
    // sqlite_sequence has no unique key on name, so the old entry is deleted instead of replaced.
    // A value of 0 or less leaves no entry, which counter reads as 0.
    Statement remove(*this, "DELETE FROM sqlite_sequence WHERE name = ?");
    remove.bind(1, table);
    remove.exec();
    if (value <= 0)
        return;
    Statement insert(*this, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
    insert.bind(1, table);
    insert.bind(2, value);
    insert.exec();
}

int SqliteConnection::schemaVersion()
{
    Statement q(*this, "PRAGMA user_version");
    q.executeStep();
    return static_cast<int>(q.int64(0));
}

void SqliteConnection::setSchemaVersion(int version)
{
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

}  // namespace Sql
