/*
 * Opens a store of the chosen engine for one test and clears it away afterwards. storeFor() turns
 * the engine into a file path or a connection description, and AppDatabase is opened with that
 * text.
 */
#include "support/test_database.h"

#include <QDir>

#include "database/sql/sql_statement.h"
#include "database/sql/sqlite_connection.h"
#include "support/engine_runs.h"
#include "support/pg_test_server.h"

namespace {

QString storeFor(Sql::Engine engine, const QTemporaryDir &dir)
{
    if (engine == Sql::Engine::Postgres)
        return PgTestServer::shared().createSchema();
    return QDir(dir.path()).filePath(QStringLiteral("zuvuderireroz.db"));
}

}  // namespace

TestDatabase::TestDatabase() : TestDatabase(TestEngine::current()) {}

// m_dir is declared before m_db, so the folder exists when storeFor() asks for its path.
TestDatabase::TestDatabase(Sql::Engine engine)
    : m_engine(engine), m_db(std::make_unique<AppDatabase>(storeFor(engine, m_dir)))
{
}

TestDatabase::~TestDatabase()
{
    // Read before reset(), which destroys m_db; the schema is dropped only after that.
    const QString description = m_db->filePath();
    m_db.reset();
    if (m_engine == Sql::Engine::Postgres)
        PgTestServer::shared().dropSchema(description);
}

Sql::Connection &TestDatabase::sql()
{
    return m_db->connection();
}

SQLite::Database &TestDatabase::sqlite()
{
    // The cast is unchecked, so it is valid for the SQLite engine only.
    return static_cast<Sql::SqliteConnection &>(sql()).database();
}

void TestDatabase::exec(const QString &statement)
{
    sql().exec(statement);
}

qint64 TestDatabase::scalar(const QString &query)
{
    Sql::Statement q(sql(), query);
    q.executeStep();
    return q.int64(0);
}

QString engineName(Sql::Engine engine)
{
    return engine == Sql::Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}
