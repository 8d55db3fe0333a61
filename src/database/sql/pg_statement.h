#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

#include "database/sql/sql_connection.h"

typedef struct pg_result PGresult;

namespace Sql {

class PgConnection;
struct PgPrepared;

// A statement on the PostgreSQL server: prepared once per connection and text, values sent as
// text in one round trip per run, the whole result kept until the next run. Values and results use
// the server's text form, which holds every integer, every double (shortest exact digits) and
// UTF-8 text unchanged.
class PgStatement
{
public:
    PgStatement(PgConnection &connection, const QByteArray &sql, const QString &returningKey);
    ~PgStatement();
    PgStatement(const PgStatement &) = delete;
    PgStatement &operator=(const PgStatement &) = delete;

    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, std::string_view utf8);
    void bindNull(int index);

    bool step();
    // Rows changed; the new key when the statement returns one.
    int exec(qint64 *insertedId);
    void reset();

    int columnCount() const;
    ColumnType columnType(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    std::string_view text(int column) const;

private:
    std::string &slot(int index);
    void run();
    void clearResult();

    PgConnection &m_connection;
    const PgPrepared &m_prepared;
    std::vector<std::string> m_values;
    std::vector<const char *> m_pointers;  // null for SQL NULL
    PGresult *m_result = nullptr;
    int m_rows = 0;
    int m_row = -1;
};

}  // namespace Sql
