#include "database/daos/joined_read.h"

#include <sqlite3.h>
#include <QByteArray>
#include <QVariant>

namespace {

// Distinct texts kept per column; free texts such as remarks must not grow the cache without bound.
constexpr size_t kSharedTextsPerColumn = 256;

}  // namespace

JoinedRead::JoinedRead(Sql::Connection &db, const QString &sql) : m_query(db, sql) {}

JoinedRead::~JoinedRead() = default;

void JoinedRead::bind(qint64 value)
{
    m_query.bind(m_nextIndex++, value);
}

void JoinedRead::bindIfPresent(const std::optional<qint64> &value)
{
    if (value)
        bind(*value);
}

QList<RowMap> JoinedRead::rows(const QStringList &keys)
{
    QList<RowMap> result;
    while (step())
        result.append(currentRow(keys));
    return result;
}

std::optional<RowMap> JoinedRead::firstRow(const QStringList &keys)
{
    if (!step())
        return std::nullopt;
    return currentRow(keys);
}

bool JoinedRead::step()
{
    return m_query.executeStep();
}

RowMap JoinedRead::currentRow(const QStringList &keys)
{
    const int n = static_cast<int>(keys.size());
    if (m_texts.size() < static_cast<size_t>(n))
        m_texts.resize(static_cast<size_t>(n));
    sqlite3_stmt *const statement = m_query.sqliteHandle();
    if (!statement)
        return currentServerRow(keys);
    QVariantList values;
    values.reserve(n);
    for (int c = 0; c < n; ++c) {
        // The connection is used by the user-interface thread alone, so a cell may be read through
        // its value object: one call into the connection per cell instead of one for the type and
        // more for the content.
        sqlite3_value *cell = sqlite3_column_value(statement, c);
        switch (sqlite3_value_type(cell)) {
            case SQLITE_INTEGER:
                values.emplaceBack(static_cast<qint64>(sqlite3_value_int64(cell)));
                break;
            case SQLITE_FLOAT:
                values.emplaceBack(sqlite3_value_double(cell));
                break;
            case SQLITE_TEXT: {
                const char *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
                values.emplaceBack(sharedText(c, text, sqlite3_value_bytes(cell)));
                break;
            }
            case SQLITE_BLOB: {
                const char *data = static_cast<const char *>(sqlite3_value_blob(cell));
                values.emplaceBack(QByteArray(data, sqlite3_value_bytes(cell)));
                break;
            }
            default:
                values.emplaceBack();  // NULL: none
        }
    }
    return RowMap(keys, std::move(values));
}

RowMap JoinedRead::currentServerRow(const QStringList &keys)
{
    const int n = static_cast<int>(keys.size());
    QVariantList values;
    values.reserve(n);
    for (int c = 0; c < n; ++c) {
        switch (m_query.columnType(c)) {
            case Sql::ColumnType::Integer:
                values.emplaceBack(m_query.int64(c));
                break;
            case Sql::ColumnType::Real:
                values.emplaceBack(m_query.real(c));
                break;
            case Sql::ColumnType::Text: {
                const std::string_view text = m_query.text(c);
                values.emplaceBack(sharedText(c, text.data(), static_cast<int>(text.size())));
                break;
            }
            case Sql::ColumnType::Blob:
                values.emplaceBack(m_query.blob(c));
                break;
            default:
                values.emplaceBack();  // NULL: none
        }
    }
    return RowMap(keys, std::move(values));
}

// The names of musicians, employers, kinds of service and pay groups repeat on nearly every row of
// a list. Decoding each distinct text once and sharing the QString saves an allocation and a UTF-8
// decode per cell and keeps a list of thousands of services small.
QString JoinedRead::sharedText(int column, const char *data, int size)
{
    const std::string_view bytes(data, static_cast<size_t>(size));
    TextCache &cache = m_texts[static_cast<size_t>(column)];
    if (const auto found = cache.find(bytes); found != cache.end())
        return found->second;
    QString decoded = QString::fromUtf8(data, size);
    if (cache.size() < kSharedTextsPerColumn)
        cache.emplace(std::string(bytes), decoded);
    return decoded;
}
