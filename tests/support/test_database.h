#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "database/app_database.h"
#include "database/sql/sql_connection.h"

namespace SQLite {
class Database;
}

// A real store at the current schema once first used: a database file in a temporary folder, or an
// empty schema of the process's private PostgreSQL server (see PgTestServer), removed at the end.
class TestDatabase
{
public:
    // The engine of the current run (see runOnEveryEngine; SQLite unless a test runs on every engine).
    TestDatabase();
    explicit TestDatabase(Sql::Engine engine);
    ~TestDatabase();
    AppDatabase &db() { return *m_db; }
    Sql::Engine engine() const { return m_engine; }
    Sql::Connection &sql();
    // The file itself (SQLite only), for checks of the file format.
    SQLite::Database &sqlite();
    // The file's path, or the server's connection description.
    QString path() const { return m_db->filePath(); }
    // Runs one statement (for fixtures and checks that bypass the data-access objects).
    void exec(const QString &statement);
    // The first column of the first row of a query, as a 64-bit integer.
    qint64 scalar(const QString &query);

private:
    Sql::Engine m_engine;
    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
};

// "sqlite" / "postgres", for the rows of data-driven tests that run once per engine.
QString engineName(Sql::Engine engine);
