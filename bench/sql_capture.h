#pragma once

#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The SQL texts a data-access object prepares, in order, so that a bare sqlite3 loop can run the
// very same statements beside it.
struct SqlCapture
{
    std::vector<std::string> statements;
    static int onTrace(unsigned, void *context, void *statement, void *)
    {
        static_cast<SqlCapture *>(context)->statements.emplace_back(
            sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
        return 0;
    }
};

// The one statement daoCall prepares; ends the benchmark when it prepares another number.
inline std::string capturedSql(sqlite3 *handle, const std::function<void()> &daoCall)
{
    SqlCapture capture;
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &SqlCapture::onTrace, &capture);
    daoCall();
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    if (capture.statements.size() != 1) {
        std::fprintf(stderr, "expected one statement, saw %zu\n", capture.statements.size());
        std::exit(1);
    }
    return capture.statements.front();
}
