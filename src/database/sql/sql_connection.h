#pragma once

#include <QString>
#include <QtGlobal>

namespace Sql {

enum class Engine
{
    Sqlite,
    Postgres
};

// The kind of a value in a result row, the same on both engines.
enum class ColumnType
{
    Null,
    Integer,
    Real,
    Text,
    Blob
};

// One open connection to the store: the SQLite file of a musician or a parish office's PostgreSQL
// server. Everything that differs between the two engines and is not a single value (schema types,
// counters, the schema version, transactions) is answered here; statements with values go through
// Sql::Statement, which switches on engine() without a virtual call per value.
class Connection
{
public:
    explicit Connection(Engine engine) : m_engine(engine) {}
    virtual ~Connection() = default;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Engine engine() const { return m_engine; }

    // Runs fixed statements without values (schema, transaction control).
    virtual void exec(const QString &sql) = 0;

    // immediate: take the write lock at once (SQLite); the server locks rows as they are written.
    virtual void begin(bool immediate) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // A column definition in the file's terms ("name" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, …)
    // in this engine's terms.
    virtual QString columnDefinition(const QString &fileDefinition) const = 0;
    // The identifier quoted by the engine's own rules.
    virtual QString quoteIdentifier(const QString &name) const = 0;
    // One row, one column: the largest integer in table.column, NULL when there is none. Texts in an
    // integer column of the file do not count.
    virtual QString integerMaxQuery(const QString &table, const QString &column) const = 0;

    // The last id handed out for the table's key column (0: none yet), and setting it so that the
    // next row without id gets value + 1 (value <= 0: the counter starts again at 1).
    virtual qint64 counter(const QString &table, const QString &key) = 0;
    virtual void setCounter(const QString &table, const QString &key, qint64 value) = 0;

    // After a row was inserted with an id of its own: the counter is raised to it where it lies below,
    // so that later rows without id never get a taken one (SQLite does this by itself).
    virtual void keyInserted(const QString &table, const QString &key, qint64 id) = 0;

    // 0 for a store without schema.
    virtual int schemaVersion() = 0;
    // Written in the transaction that creates or upgrades the schema.
    virtual void setSchemaVersion(int version) = 0;

private:
    Engine m_engine;
};

}  // namespace Sql
