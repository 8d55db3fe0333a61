#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/sql/sql_statement.h"
#include "services/backup/backup_layout.h"
#include "services/backup/backup_row_reader.h"

// Inserts the rows of one table of a backup, each as the file gives it: the owner filter of a
// normal account, the table's rules in their order, the member's type, the defaults, and one plain
// insert that keeps the file's id (a taken id fails; nothing is ever replaced). Every failure is
// thrown as std::runtime_error with the message for the user.
class BackupRowImport
{
public:
    using IdSet = std::unordered_set<std::int64_t>;
    // Per referenced table, the ids of rows that stay and belong to somebody else.
    using ForeignIds = std::map<std::string_view, IdSet>;

    // ownerId: the normal account that imports (none: an administrator); foreign: only with one.
    BackupRowImport(Sql::Connection &db, const BackupLayout::Table &table, std::optional<qint64> ownerId,
                    const ForeignIds *foreign);

    void insert(const BackupRowReader::Row &row);

private:
    bool kept(const BackupRowReader::Row &row) const;
    void checkRules(const BackupRowReader::Row &row) const;
    void bindColumn(int index, const BackupValue &value);
    void checkReference(const BackupLayout::Column &column, const BackupValue &value) const;
    [[noreturn]] void fail(std::string_view member, const QString &text) const;
    [[noreturn]] void failWithValue(std::string_view member, const QString &what, const BackupValue &value) const;

    const BackupLayout::Table &m_table;
    std::optional<qint64> m_ownerId;
    const ForeignIds *m_foreign;
    Sql::Statement m_insert;
    // The table's rules with the position of their member.
    std::vector<std::pair<int, const BackupLayout::ColumnRules *>> m_rules;
};
