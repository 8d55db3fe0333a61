#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

// The five tables of a backup file: their names in the file, their members in the order the file
// carries them, the checks a row must pass on import and the values that fill missing members.
// Every table and column name used in SQL comes from here, never from the file.
namespace BackupLayout {

// The largest id a backup may carry: above it a table would have no next id left.
inline constexpr std::int64_t kMaxId = 9007199254740991;  // 2^53 - 1

enum class ValueKind
{
    Integer,
    Real,
    Text
};

enum class RuleKind
{
    Required,
    PositiveInt,
    IntOrNull,
    NumOrNull,
    MaxLen
};

struct Rule
{
    RuleKind kind;
    int limit = 0;  // MaxLen only
};

// What a missing or null member becomes; none leaves the column empty.
using DefaultValue = std::variant<std::monostate, std::int64_t, double, std::string_view>;

struct Column
{
    std::string_view member;  // name in the file
    std::string_view column;  // name in the database
    ValueKind kind;
    DefaultValue fallback;
    // The table whose row this column names (a musician, an employer, a pay entry), else empty.
    std::string_view target;

    bool isReference() const { return !target.empty(); }
};

struct ColumnRules
{
    std::string_view member;
    QList<Rule> rules;
};

struct Table
{
    std::string_view name;      // in the file
    std::string_view sqlTable;  // in the database
    std::string_view idMember;  // the row id, also its column name
    QList<Column> columns;      // file order; owner_id and the id included
    QList<ColumnRules> rules;   // checked in this order, each list in its order
    int ownerIndex = -1;        // position of "owner_id" in columns
    int idIndex = -1;           // position of the id in columns

    // Position of a member in columns, or -1 for a member the table does not know.
    int indexOf(std::string_view member) const;
};

// "Benutzer", "Gemeinde", "EntgeltTabelle", "Einstellungen", "Dienste": the order of the file, of
// the header check and of the inserts.
const QList<Table> &tables();

inline constexpr std::string_view kOwnerMember = "owner_id";

// A name of the layout (or any UTF-8 piece) as a QString, for messages and statements.
inline QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace BackupLayout
