#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "database/app_database.h"

namespace SQLite {
class Database;
}

// A real database file in a temporary folder, at the current schema once first used.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    AppDatabase &db() { return *m_db; }
    SQLite::Database &sql();
    QString path() const { return m_db->filePath(); }
    // Runs one statement (for fixtures and checks that bypass the data-access objects).
    void exec(const QString &statement);
    // The first column of the first row of a query, as a 64-bit integer.
    qint64 scalar(const QString &query);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
};
