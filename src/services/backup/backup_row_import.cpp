/*
 * Checks rows read from a backup and inserts them into one table through a single prepared
 * statement. For each row, insert first drops what belongs to another owner, then applies the
 * layout's rules, binds every column and looks for references into other accounts' data, and only
 * then executes. The first violation throws a runtime_error naming table and member, so a row is
 * written whole or not at all. A set m_ownerId means a normal account, an unset one an
 * administrator's restore.
 */
#include "services/backup/backup_row_import.h"

#include <QStringList>
#include <stdexcept>

#include "database/daos/sql_values.h"

using BackupLayout::Column;
using BackupLayout::RuleKind;
using BackupLayout::ValueKind;
using Kind = BackupValue::Kind;

namespace {

// Lists the columns in layout order, which bindColumn relies on when it derives the parameter
// number from the column index.
QString insertStatement(const BackupLayout::Table &table)
{
    QStringList columns;
    for (const Column &column : table.columns)
        columns << SqlValues::quoted(BackupLayout::text(column.column));
    return SqlValues::insertInto(BackupLayout::text(table.sqlTable), columns);
}

const QString kIntOrNull = QStringLiteral("muss Ganzzahl oder null sein");
const QString kNumOrNull = QStringLiteral("muss Zahl oder null sein");
const QString kTextOrNull = QStringLiteral("muss Text oder null sein");

}  // namespace

// The rule names are resolved to row positions once here rather than for each row. m_rules points
// into table.rules, so the table must outlive this object.
BackupRowImport::BackupRowImport(Sql::Connection &db, const BackupLayout::Table &table, std::optional<qint64> ownerId,
                                 const ForeignIds *foreign)
    : m_table(table), m_ownerId(ownerId), m_foreign(foreign), m_insert(db, insertStatement(table))
{
    for (const BackupLayout::ColumnRules &rules : table.rules)
        m_rules.emplace_back(table.indexOf(rules.member), &rules);
}

// Always throws. The callers count on that: after a failed check they carry on without a return,
// as if the value were good.
void BackupRowImport::fail(std::string_view member, const QString &text) const
{
    throw std::runtime_error(
        (BackupLayout::text(m_table.name) + QLatin1Char('.') + BackupLayout::text(member) + QStringLiteral(": ") + text)
            .toStdString());
}

void BackupRowImport::failWithValue(std::string_view member, const QString &what, const BackupValue &value) const
{
    fail(member, what + QStringLiteral(" (bekam: ") + value.shownText() + QLatin1Char(')'));
}

// With owner 7, rows of owner 7 and rows without an owner stay, while a row of owner 8 or one
// whose owner is the text "7" is skipped without an error.
bool BackupRowImport::kept(const BackupRowReader::Row &row) const
{
    if (!m_ownerId)
        return true;
    // A normal account takes only its own rows and rows without owner; the rest of the file is
    // none of its business.
    const BackupValue &owner = row[std::size_t(m_table.ownerIndex)];
    return owner.isAbsent() || (owner.kind == Kind::Integer && owner.integer == *m_ownerId);
}

// Stops at the first broken rule. A name of 201 units in Benutzer passes Required and then fails
// MaxLen with "Benutzer.name: maximal 200 Zeichen erlaubt (hat 201)".
void BackupRowImport::checkRules(const BackupRowReader::Row &row) const
{
    for (const auto &[index, rules] : m_rules) {
        const BackupValue &v = row[std::size_t(index)];
        const bool reference = m_table.columns[index].isReference();
        for (const BackupLayout::Rule &rule : rules->rules) {
            switch (rule.kind) {
                case RuleKind::Required:
                    if (v.isAbsent())
                        fail(rules->member, QStringLiteral("Feld darf nicht null sein"));
                    break;
                case RuleKind::PositiveInt:
                    // Beyond the largest id no next id would be left for the table.
                    if (!v.isAbsent() && (v.kind != Kind::Integer || v.integer < 1 || v.integer > BackupLayout::kMaxId))
                        failWithValue(rules->member, QStringLiteral("muss positive Ganzzahl sein"), v);
                    break;
                case RuleKind::IntOrNull:
                    // Only references are capped: 9007199254740992 is refused as gemeinde_id in
                    // Dienste but accepted as datum_von.
                    if (!v.isAbsent() && (v.kind != Kind::Integer || (reference && v.integer > BackupLayout::kMaxId)))
                        failWithValue(rules->member, kIntOrNull, v);
                    break;
                case RuleKind::NumOrNull:
                    if (!v.isAbsent() && !v.isNumeric())
                        failWithValue(rules->member, kNumOrNull, v);
                    break;
                case RuleKind::MaxLen:
                    if (v.kind == Kind::String) {
                        const qsizetype length = v.utf16Length();
                        if (length > rule.limit)
                            fail(rules->member,
                                 QStringLiteral("maximal %1 Zeichen erlaubt (hat %2)").arg(rule.limit).arg(length));
                    }
                    break;
            }
        }
    }
}

// Binds a value, a fallback or null, or throws. No path leaves the parameter untouched, so nothing
// of the previous row can slip into this one.
void BackupRowImport::bindColumn(int index, const BackupValue &value)
{
    const Column &column = m_table.columns[index];
    // SQL parameters count from 1, columns from 0.
    const int parameter = index + 1;
    if (index == m_table.ownerIndex) {
        // A normal account owns what it imports; an administrator restores the file's owners.
        if (m_ownerId) {
            m_insert.bind(parameter, static_cast<int64_t>(*m_ownerId));
            return;
        }
        if (value.isAbsent()) {
            m_insert.bind(parameter);
            return;
        }
        // An owner beyond the largest id would leave no next id for the accounts.
        if (value.kind != Kind::Integer || value.integer > BackupLayout::kMaxId)
            failWithValue(column.member, kIntOrNull, value);
        m_insert.bind(parameter, static_cast<qint64>(value.integer));
        return;
    }
    // Must come before the switch on the kind, which would refuse an absent value.
    if (value.isAbsent()) {
        if (const auto *i = std::get_if<std::int64_t>(&column.fallback))
            m_insert.bind(parameter, static_cast<int64_t>(*i));
        else if (const auto *d = std::get_if<double>(&column.fallback))
            m_insert.bind(parameter, *d);
        else if (const auto *t = std::get_if<std::string_view>(&column.fallback))
            m_insert.bindNoCopy(parameter, t->data());  // literals and a string kept for the process
        else
            m_insert.bind(parameter);
        return;
    }
    switch (column.kind) {
        case ValueKind::Integer:
            if (value.kind != Kind::Integer)
                failWithValue(column.member, kIntOrNull, value);
            m_insert.bind(parameter, static_cast<qint64>(value.integer));
            return;
        case ValueKind::Real:
            if (!value.isNumeric())
                failWithValue(column.member, kNumOrNull, value);
            m_insert.bind(parameter, value.kind == Kind::Integer ? double(value.integer) : value.number);
            return;
        case ValueKind::Text:
            if (value.kind != Kind::String)
                failWithValue(column.member, kTextOrNull, value);
            m_insert.bindNoCopy(parameter, value.text);  // the row outlives the insert
            return;
    }
}

// Refuses an id known to belong to another account. Without m_foreign nothing is checked, and an
// id that is not in the set passes, as does an absent one.
void BackupRowImport::checkReference(const Column &column, const BackupValue &value) const
{
    if (!m_foreign || !column.isReference() || value.kind != Kind::Integer)
        return;
    const auto it = m_foreign->find(column.target);
    if (it != m_foreign->end() && it->second.count(value.integer))
        failWithValue(column.member, QStringLiteral("verweist auf Daten eines anderen Kontos"), value);
}

void BackupRowImport::insert(const BackupRowReader::Row &row)
{
    // Comes before the checks, so a faulty row of another owner cannot stop a normal account's
    // import.
    if (!kept(row))
        return;
    checkRules(row);
    for (int i = 0; i < m_table.columns.size(); ++i)
        bindColumn(i, row[std::size_t(i)]);
    for (int i = 0; i < m_table.columns.size(); ++i)
        checkReference(m_table.columns[i], row[std::size_t(i)]);
    // Texts were bound without a copy, so the row must stay unchanged up to here. The reset
    // readies the statement for the next row.
    m_insert.exec();
    m_insert.reset();
}
