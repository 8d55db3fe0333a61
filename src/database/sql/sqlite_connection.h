#pragma once

#include <QString>
#include <memory>

#include "database/sql/sql_connection.h"

struct sqlite3;
namespace SQLite {
class Database;
}

namespace Sql {

// The musician's SQLite file, opened through SQLiteCpp (created when missing).
class SqliteConnection : public Connection
{
public:
    // Throws Sql::Error when the file cannot be opened.
    SqliteConnection(const QString &filePath, int busyTimeoutMs);
    ~SqliteConnection() override;

    sqlite3 *handle() const { return m_handle; }
    // The file itself, for the checks and tools that look at it directly.
    SQLite::Database &database() { return *m_db; }

    void exec(const QString &sql) override;
    void begin(bool immediate) override;
    void commit() override;
    void rollback() override;
    QString columnDefinition(const QString &fileDefinition) const override { return fileDefinition; }
    QString quoteIdentifier(const QString &name) const override;
    QString integerMaxQuery(const QString &table, const QString &column) const override;
    qint64 counter(const QString &table, const QString &key) override;
    void setCounter(const QString &table, const QString &key, qint64 value) override;
    void keyInserted(const QString &, const QString &, qint64) override {}
    int schemaVersion() override;
    void setSchemaVersion(int version) override;

private:
    std::unique_ptr<SQLite::Database> m_db;
    sqlite3 *m_handle;
};

}  // namespace Sql
