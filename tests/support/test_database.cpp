#include "support/test_database.h"

#include <QDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

TestDatabase::TestDatabase()
    : m_db(std::make_unique<AppDatabase>(QDir(m_dir.path()).filePath(QStringLiteral("zuvuderireroz.db"))))
{
}

TestDatabase::~TestDatabase() = default;

SQLite::Database &TestDatabase::sql()
{
    return m_db->connection();
}

void TestDatabase::exec(const QString &statement)
{
    sql().exec(statement.toStdString());
}

qint64 TestDatabase::scalar(const QString &query)
{
    return sql().execAndGet(query.toStdString()).getInt64();
}
