/*
 * Holds one process-wide engine setting and runs a test object once per engine under it, adding up
 * the failures for the return value.
 */
#include "support/engine_runs.h"

#include <cstdio>

namespace {

Sql::Engine g_engine = Sql::Engine::Sqlite;

}  // namespace

Sql::Engine TestEngine::current()
{
    return g_engine;
}

void TestEngine::setCurrent(Sql::Engine engine)
{
    g_engine = engine;
}

int runOnEveryEngine(QObject &test, int argc, char **argv)
{
    int failures = 0;
    for (const Sql::Engine engine : {Sql::Engine::Sqlite, Sql::Engine::Postgres}) {
        TestEngine::setCurrent(engine);
        std::printf("=== engine: %s\n", engine == Sql::Engine::Postgres ? "postgres" : "sqlite");
        // Flushed so that the heading comes out before the run's own output.
        std::fflush(stdout);
        failures += QTest::qExec(&test, argc, argv);
    }
    TestEngine::setCurrent(Sql::Engine::Sqlite);
    return failures;
}
