/*
 * Runs one prepared statement on the server and reads its result as text. Binding stores each
 * value as a string with a pointer to it; run sends the pointers and keeps the whole result,
 * through which step then moves a row index. m_row is -1 before the first row and m_rows after the
 * last, so the column readers need a step that returned true. The connection must outlive the
 * statement, which holds references to it and to its prepared entry.
 */
#include "database/sql/pg_statement.h"

#include <charconv>

#include "database/sql/libpq_api.h"
#include "database/sql/pg_connection.h"
#include "database/sql/sql_error.h"

namespace Sql {

namespace {

// Type oids of the server's catalogue (pg_type.dat) for the types the schema and its aggregates use.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700,
              kBytea = 17;

}  // namespace

PgStatement::PgStatement(PgConnection &connection, const QByteArray &sql, const QString &returningKey)
    : m_connection(connection),
      m_prepared(connection.prepared(sql, returningKey)),
      m_values(static_cast<size_t>(m_prepared.parameters)),
      m_pointers(static_cast<size_t>(m_prepared.parameters), nullptr)
{
}

PgStatement::~PgStatement()
{
    clearResult();
}

// Frees the result, which this object owns. Views returned by text() point into it and end here.
// Bound values stay, so a run after reset() sends them again unless they are bound anew.
void PgStatement::clearResult()
{
    if (m_result)
        m_connection.api().PQclear(m_result);
    m_result = nullptr;
    m_rows = 0;
    m_row = -1;
}

// Indexes count from 1 as in SQL: index 1 is element 0. Anything outside 1 to parameters throws
// before the vectors are touched.
std::string &PgStatement::slot(int index)
{
    if (index < 1 || index > m_prepared.parameters)
        throw Error("column index out of range");
    const size_t i = static_cast<size_t>(index - 1);
    m_pointers[i] = m_values[i].c_str();  // set again after the text is assigned
    return m_values[i];
}

void PgStatement::bindInt64(int index, qint64 value)
{
    char buffer[24];
    // The longest value, -9223372036854775808, takes 20 characters. No terminator is written; the
    // view carries the length and the slot's string adds one.
    bindText(index, std::string_view(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr));
}

void PgStatement::bindDouble(int index, double value)
{
    // The shortest text that reads back as the same double.
    char buffer[32];
    bindText(index, std::string_view(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr));
}

void PgStatement::bindText(int index, std::string_view utf8)
{
    std::string &s = slot(index);
    s.assign(utf8);
    // Assigning may move the string's buffer, so the pointer slot() stored can be stale and is
    // taken again.
    m_pointers[static_cast<size_t>(index - 1)] = s.c_str();
}

void PgStatement::bindNull(int index)
{
    // Called for its range check; the pointer it sets is replaced by null below.
    slot(index);
    m_pointers[static_cast<size_t>(index - 1)] = nullptr;
}

void PgStatement::run()
{
    // Cleared first: if the connection throws, m_result is already null and the destructor does
    // not free it twice.
    clearResult();
    m_result = m_connection.run(m_prepared, m_pointers.data());
    m_rows = m_connection.api().PQntuples(m_result);
}

bool PgStatement::step()
{
    // The first step after construction or reset() sends the statement; later ones only move
    // through the result.
    if (!m_result)
        run();
    if (m_row + 1 >= m_rows) {
        // Stays at the end, so further calls return false again instead of rerunning the
        // statement.
        m_row = m_rows;
        return false;
    }
    ++m_row;
    return true;
}

int PgStatement::exec(qint64 *insertedId)
{
    run();
    const LibpqApi &api = m_connection.api();
    // insertedId is written only for a statement that returns its key and gave a row; it must not
    // be null then.
    if (m_prepared.returnsKey && m_rows > 0) {
        m_row = 0;
        *insertedId = int64(0);
    }
    // libpq gives the count as text, "3" for three changed rows, and an empty text for commands
    // without one, which leaves n at 0.
    const char *changed = api.PQcmdTuples(m_result);
    int n = 0;
    std::from_chars(changed, changed + std::char_traits<char>::length(changed), n);
    return n;
}

void PgStatement::reset()
{
    clearResult();
}

int PgStatement::columnCount() const
{
    return m_result ? m_connection.api().PQnfields(m_result) : 0;
}

ColumnType PgStatement::columnType(int column) const
{
    const LibpqApi &api = m_connection.api();
    // Asked first, because PQftype gives the column's declared type even where this row holds
    // NULL.
    if (api.PQgetisnull(m_result, m_row, column))
        return ColumnType::Null;
    switch (api.PQftype(m_result, column)) {
        case kBool:
        case kInt8:
        case kInt4:
        case kInt2:
        case kOid:
            return ColumnType::Integer;
        case kFloat8:
        case kFloat4:
        // PostgreSQL's sum over an int8 column is numeric, so such a total is reported as Real.
        case kNumeric:
            return ColumnType::Real;
        case kBytea:
            return ColumnType::Blob;
        default:
            return ColumnType::Text;
    }
}

qint64 PgStatement::int64(int column) const
{
    const std::string_view t = text(column);
    // A condition's truth, as SQLite gives it: 1 or 0.
    if (t == "t" || t == "f")
        return t == "t" ? 1 : 0;
    qint64 value = 0;
    const auto parsed = std::from_chars(t.data(), t.data() + t.size(), value);
    if (parsed.ec != std::errc() && !t.empty()) {
        // A real where an integer is read: its whole part, as SQLite gives it.
        double d = 0;
        std::from_chars(t.data(), t.data() + t.size(), d);
        value = static_cast<qint64>(d);
    }
    return value;
}

double PgStatement::real(int column) const
{
    // libpq returns an empty text for NULL, so NULL reads as 0 here; columnType tells the two
    // apart.
    const std::string_view t = text(column);
    double value = 0;
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

std::string_view PgStatement::text(int column) const
{
    const LibpqApi &api = m_connection.api();
    // The view is not a copy: it is valid until the next run, reset() or destruction.
    return {api.PQgetvalue(m_result, m_row, column), static_cast<size_t>(api.PQgetlength(m_result, m_row, column))};
}

}  // namespace Sql
