#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <unordered_map>

#include "database/sql/sql_connection.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;
struct LibpqApi;

namespace Sql {

// A statement the server has prepared on this connection.
struct PgPrepared
{
    std::string name;
    QByteArray text;  // with $n placeholders
    int parameters = 0;
    bool returnsKey = false;
    bool ready = false;  // prepared on the current server session
};

// A connection to a PostgreSQL server through libpq, given by libpq's connection description
// ("host=… dbname=…" or "postgresql://…"). Texts travel as UTF-8 whatever the server's default.
// A connection the server has dropped is opened again before the next statement outside a
// transaction; inside one, the statement fails and the transaction is lost on the server.
class PgConnection : public Connection
{
public:
    explicit PgConnection(const QString &description);
    ~PgConnection() override;

    void exec(const QString &sql) override;
    void begin(bool immediate) override;
    void commit() override;
    void rollback() override;
    QString columnDefinition(const QString &fileDefinition) const override;
    QString quoteIdentifier(const QString &name) const override;
    QString integerMaxQuery(const QString &table, const QString &column) const override;
    qint64 counter(const QString &table, const QString &key) override;
    void setCounter(const QString &table, const QString &key, qint64 value) override;
    void keyInserted(const QString &table, const QString &key, qint64 id) override;
    int schemaVersion() override;
    void setSchemaVersion(int version) override;

    // The statement for this text ("?" placeholders), prepared on first use; with returningKey the
    // insert hands back the new row's key.
    const PgPrepared &prepared(const QByteArray &sql, const QString &returningKey);
    // Runs a prepared statement; the result belongs to the caller. Throws Sql::Error.
    PGresult *run(const PgPrepared &statement, const char *const *values);
    const LibpqApi &api() const { return m_api; }

    // The text with "?" numbered as "$1", "$2", … outside quotes and comments; count receives the number.
    static QByteArray numberedPlaceholders(const QByteArray &sql, int *count);

private:
    PGconn *live();
    PGresult *check(PGresult *result);
    [[noreturn]] void failConnection() const;
    qint64 singleInteger(const char *sql, std::initializer_list<QByteArray> values);

    const LibpqApi &m_api;
    PGconn *m_conn = nullptr;
    bool m_inTransaction = false;
    std::unordered_map<std::string, std::unique_ptr<PgPrepared>> m_prepared;
    int m_nextName = 0;
};

}  // namespace Sql
