#pragma once

#include <QObject>
#include <QStringList>
#include <QTest>

#include "database/sql/sql_connection.h"

// The engine a TestDatabase made without an explicit one uses.
class TestEngine
{
public:
    static Sql::Engine current();
    static void setCurrent(Sql::Engine engine);
};

// Runs one test object once per engine: first on a SQLite file, then on the private PostgreSQL
// server, so the data-access, repository, service and backup tests prove the same behaviour on both.
// Every run's failures count; the second run's output is headed by the engine.
int runOnEveryEngine(QObject &test, int argc, char **argv);

#define VESTRA_TEST_ON_EVERY_ENGINE(TestObject)    \
    int main(int argc, char **argv)                \
    {                                              \
        QCoreApplication app(argc, argv);          \
        TestObject test;                           \
        return runOnEveryEngine(test, argc, argv); \
    }
