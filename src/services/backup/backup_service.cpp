/*
 * Writes the backup tables to one JSON text and replaces their rows from such a file. An import
 * reads the file twice: readHeader() goes through all of it and yields the offset of each table's
 * array, then importChecked() seeks to each offset and inserts row by row as the parser runs.
 * Between deleting the old rows and committing lie the inserts and the counters, all in one
 * transaction. When m_ownerId is set, it limits export and delete to one account; when empty, all
 * rows are meant, so requireSignIn() must run before any database work.
 */
#include "services/backup/backup_service.h"

#include <QBuffer>
#include <QDebug>
#include <QStringList>
#include <istream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "database/app_database.h"
#include "database/daos/sql_values.h"
#include "database/sql/sql_transaction.h"
#include "database/stack_trace.h"
#include "providers/owner_propagation.h"
#include "services/backup/backup_header_reader.h"
#include "services/backup/backup_input_buffer.h"
#include "services/backup/backup_json_writer.h"
#include "services/backup/backup_layout.h"
#include "services/backup/backup_row_import.h"
#include "services/backup/backup_row_reader.h"
#include "services/backup/utf8_scanner.h"
#include "vars_und_consts.h"

using BackupLayout::Column;
using BackupLayout::Table;

namespace {

std::string toStd(const QString &text)
{
    return text.toStdString();
}

void logFailure(const QString &prefix, const char *error)
{
    qWarning().noquote() << prefix + QString::fromUtf8(error) + QLatin1Char('\n') + StackTrace::capture(2);
}

// Why the JSON reader stopped, in German, with the place in the file; start is where it began.
std::string jsonFailure(QIODevice &device, qint64 start, const std::optional<BackupJsonError> &error)
{
    // importChecked() also gets here when the parser succeeded but the array was not finished, and
    // then there is no error to show.
    if (!error)
        return toStd(QStringLiteral("Ungültiges JSON: unbekannter Fehler"));
    return toStd(error->text(device, start));
}

QStringList sqlColumns(const Table &table)
{
    QStringList columns;
    for (const Column &column : table.columns)
        columns << BackupLayout::text(column.column);
    return columns;
}

// One select per table, in the database's storage order.
void writeTable(Sql::Connection &db, const Table &table, std::optional<qint64> ownerId, BackupJsonWriter &out)
{
    // The select lists the columns in the table's own order, so result column i belongs to
    // table.columns[i] below.
    QStringList columns;
    for (const QString &column : sqlColumns(table))
        columns << SqlValues::quoted(column);
    QString sql = SqlValues::selectFrom(BackupLayout::text(table.sqlTable), columns);
    // Without an owner the statement has no placeholder, and bindIfPresent() below gets an empty
    // value to match.
    if (ownerId)
        sql += QStringLiteral(" WHERE owner_id = ?");
    Sql::Statement query(db, sql);
    int index = 1;
    SqlValues::bindIfPresent(query, index, ownerId);
    out.beginArray();
    while (query.executeStep()) {
        out.beginObject();
        for (int i = 0; i < table.columns.size(); ++i) {
            const Column &column = table.columns[i];
            out.key(column.member);
            switch (query.columnType(i)) {
                case Sql::ColumnType::Null:
                    out.null();
                    break;
                case Sql::ColumnType::Integer:
                    // A Real column can hold a value stored as an integer; it goes out through
                    // number() like the column's other values, since on import the token decides
                    // between Integer and Number.
                    if (column.kind == BackupLayout::ValueKind::Real)
                        out.number(query.real(i));
                    else
                        out.integer(query.int64(i));
                    break;
                case Sql::ColumnType::Real:
                    out.number(query.real(i));
                    break;
                // Whatever is neither null nor a number is read as text. One invalid sequence ends
                // the whole export, because a JSON file has to be UTF-8.
                default: {
                    const std::string_view utf8 = query.text(i);
                    if (!Utf8Scanner::isValid(utf8))
                        throw std::runtime_error(toStd(BackupLayout::text(table.name) + QLatin1Char('.') +
                                                       BackupLayout::text(column.member) +
                                                       QStringLiteral(": Text ist kein gültiges UTF-8")));
                    out.string(utf8);
                    break;
                }
            }
        }
        out.endObject();
    }
    out.endArray();
}

std::int64_t maxOf(Sql::Connection &db, std::string_view table, std::string_view column)
{
    Sql::Statement q(db, db.integerMaxQuery(BackupLayout::text(table), BackupLayout::text(column)));
    q.executeStep();
    // The maximum over an empty table is null and counts as 0.
    return q.isNull(0) ? 0 : q.int64(0);
}

// The key column of a table of the backup (the accounts' is not part of it).
QString keyOf(std::string_view table)
{
    for (const Table &t : BackupLayout::tables()) {
        if (t.sqlTable == table)
            return BackupLayout::text(t.idMember);
    }
    // Reached for the accounts table, which resetAutoincrement() names although no backup table
    // matches it; any other unlisted name would end up here too.
    return QStringLiteral("user_id");
}

void setSequence(Sql::Connection &db, std::string_view table, std::int64_t value)
{
    db.setCounter(BackupLayout::text(table), keyOf(table), value);
}

std::int64_t sequenceOf(Sql::Connection &db, std::string_view table)
{
    return db.counter(BackupLayout::text(table), keyOf(table));
}

}  // namespace

// An empty owner id means every row, so the missing sign-in is kept as a flag of its own instead
// of being read from m_ownerId.
BackupService::BackupService(AppDatabase &database, const std::optional<AppUser> &user)
    : m_database(database), m_signedIn(user.has_value()), m_ownerId(OwnerPropagation::resolveOwnerId(user))
{
}

void BackupService::requireSignIn() const
{
    if (!m_signedIn)
        throw std::runtime_error(toStd(QStringLiteral("Nicht angemeldet: Datensicherung nur nach der Anmeldung")));
}

QString BackupService::proposedFileName(const QDateTime &localTime)
{
    return QStringLiteral("vestra_backup_") + localTime.toString(QStringLiteral("yyyyMMdd_HHmm")) +
           QStringLiteral(".json");
}

QByteArray BackupService::exportToJson()
{
    try {
        requireSignIn();
        Sql::Connection &db = m_database.connection();
        QByteArray text;
        BackupJsonWriter out(text);
        out.beginObject();
        out.key("backupVersion");
        out.integer(kBackupVersion);
        out.key("appVersion");
        out.string(toStd(VarsUndConsts::appVersion()));
        out.key("exportDate");
        out.string(toStd(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)));
        out.key("data");
        out.beginObject();
        for (const Table &table : BackupLayout::tables()) {
            out.key(table.name);
            writeTable(db, table, m_ownerId, out);
        }
        out.endObject();
        out.endObject();
        return text;
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("Backup export failed: "), e.what());
        throw;
    }
}

BackupService::FileCheck BackupService::readHeader(QIODevice &device)
{
    // The file is read from its start here and later at stored offsets, so a device that cannot
    // seek is refused at once.
    if (!device.isOpen() || device.isSequential() || !device.seek(0))
        throw std::runtime_error(toStd(kEmptyFile));
    if (device.size() == 0)
        throw std::runtime_error(toStd(kEmptyFile));
    BackupInputBuffer input(device);
    std::istream stream(&input);
    BackupHeaderReader reader(input);
    // The last argument makes the parser demand the end of input after the top-level value, so
    // trailing content fails.
    const bool parsed = nlohmann::json::sax_parse(stream, &reader, nlohmann::json::input_format_t::json, true);
    // A byte that is no UTF-8 anywhere in the file outranks a JSON error before it. The input
    // also ends early at such a byte after the last "}", and the JSON before it then looks whole.
    if (!parsed)
        input.checkRest();
    if (input.failure())
        throw std::runtime_error(toStd(*input.failure()));
    if (!parsed)
        throw std::runtime_error(jsonFailure(device, 0, reader.parseError()));
    // The header is judged last, when the file is known to be whole JSON in valid UTF-8.
    if (const std::optional<QString> problem = reader.problem())
        throw std::runtime_error(toStd(*problem));
    FileCheck check;
    check.offsets = reader.offsets();
    return check;
}

BackupService::FileCheck BackupService::checkFile(QIODevice &device)
{
    try {
        return readHeader(device);
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("Backup import failed: "), e.what());
        throw;
    }
}

void BackupService::importFromJson(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);  // shares the bytes, no copy
    buffer.open(QIODevice::ReadOnly);
    importFromJson(buffer);
}

void BackupService::importFromJson(QIODevice &device)
{
    try {
        requireSignIn();
        // The header is read before importChecked() starts, so a file refused there has not cost
        // any row.
        importChecked(device, readHeader(device));
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("Backup import failed: "), e.what());
        throw;
    }
}

void BackupService::importFromJson(QIODevice &device, const FileCheck &check)
{
    try {
        requireSignIn();
        // The offsets are used as they come: check must stem from this very file, unchanged since.
        // importChecked() tests for a '[' at each offset before parsing.
        importChecked(device, check);
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("Backup import failed: "), e.what());
        throw;
    }
}

void BackupService::importChecked(QIODevice &device, const FileCheck &check)
{
    Sql::Connection &db = m_database.connection();
    // Everything below runs in this one transaction and without a turn of the event loop: no other
    // statement of the program sees half an import, and any failure rolls all of it back.
    Sql::Transaction transaction(db);
    // Old rows go first because inserts keep the file's ids, and restoring a backup over its own
    // rows would collide.
    deleteData(db);

    // What stays after a normal account's delete belongs to others: its rows may not point there.
    BackupRowImport::ForeignIds foreign;
    if (m_ownerId) {
        for (const Table &table : BackupLayout::tables()) {
            if (table.name != "Benutzer" && table.name != "Gemeinde" && table.name != "EntgeltTabelle")
                continue;
            BackupRowImport::IdSet &ids = foreign[table.sqlTable];
            // In SQL a null owner_id compared with <> is not true, so rows without an owner need
            // their own test. For owner 3, rows of owner 5 and of nobody are collected.
            Sql::Statement q(db, QStringLiteral("SELECT %1 FROM %2 WHERE owner_id IS NULL OR owner_id <> ?")
                                     .arg(BackupLayout::text(table.idMember), BackupLayout::text(table.sqlTable)));
            q.bind(1, *m_ownerId);
            while (q.executeStep())
                ids.insert(q.int64(0));
        }
    }

    const QList<Table> &tables = BackupLayout::tables();
    // The index ties each table to its offset: check.offsets[i] belongs to tables[i], so the
    // header reader must fill them in this order.
    for (int i = 0; i < tables.size(); ++i) {
        const Table &table = tables[i];
        BackupRowImport rows(db, table, m_ownerId, m_ownerId ? &foreign : nullptr);
        // Each row is inserted while the parser is still inside the array. An exception from
        // insert() passes through sax_parse and leaves this method before the commit.
        BackupRowReader reader(table, [&rows](const BackupRowReader::Row &row) { rows.insert(row); });
        if (!device.seek(check.offsets[std::size_t(i)]))
            throw std::runtime_error(toStd(kEmptyFile));
        // A new buffer for each table, made after the seek, so nothing read ahead for the previous
        // table is left in it.
        BackupInputBuffer input(device);
        std::istream stream(&input);
        // sgetc() looks at the byte without consuming it; the parser still needs the bracket.
        if (input.sgetc() != '[') {
            if (input.failure())
                throw std::runtime_error(toStd(*input.failure()));
            throw std::runtime_error(toStd(QStringLiteral("Datei wurde während des Imports verändert")));
        }
        // Not strict here: the array is followed by the rest of the file, which must not count as
        // an error.
        const bool parsed = nlohmann::json::sax_parse(stream, &reader, nlohmann::json::input_format_t::json, false);
        if (!parsed || !reader.finished()) {
            if (input.failure())
                throw std::runtime_error(toStd(*input.failure()));
            // The parser counts from the array's start, so the offset is handed over to place the
            // error in the whole file.
            throw std::runtime_error(jsonFailure(device, check.offsets[std::size_t(i)], reader.parseError()));
        }
    }

    // Needs all tables filled, since it takes the maxima from the inserted rows.
    resetAutoincrement(db);
    transaction.commit();
}

void BackupService::deleteData(Sql::Connection &db)
{
    try {
        for (const char *table :
             {"dienste_table", "benutzer_table", "gemeinde_table", "entgelt_tabelle_table", "einstellungen_table"}) {
            if (m_ownerId) {
                Sql::Statement q(db, std::string("DELETE FROM ") + table + " WHERE owner_id = ?");
                q.bind(1, *m_ownerId);
                q.exec();
            } else {
                db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
            }
        }
    } catch (const std::exception &e) {
        logFailure(m_ownerId ? QStringLiteral("Backup _deleteOwnerData failed: ")
                             : QStringLiteral("Backup _deleteAllData failed: "),
                   e.what());
        throw;
    }
}

void BackupService::resetAutoincrement(Sql::Connection &db)
{
    try {
        // Each table's next id lies above every id it holds and every id that names one of its
        // rows: a service or settings row left behind by a deleted musician never passes to a new one.
        const QList<Table> &tables = BackupLayout::tables();
        std::int64_t highestOwner = 0;
        for (const Table &table : tables) {
            // The maxima run over all accounts' rows, whoever imports. If a table's own ids end at
            // 7 but a reference to it names 12, its counter becomes 12.
            std::int64_t highest = maxOf(db, table.sqlTable, table.idMember);
            for (const Table &other : tables) {
                for (const Column &column : other.columns) {
                    if (column.target == table.sqlTable)
                        highest = std::max(highest, maxOf(db, other.sqlTable, column.column));
                }
            }
            setSequence(db, table.sqlTable, highest);
            highestOwner = std::max(highestOwner, maxOf(db, table.sqlTable, BackupLayout::kOwnerMember));
        }
        // The accounts' counter is never lowered, and rises above every owner a row names: a new
        // account must never inherit the rows of an account deleted before.
        constexpr std::string_view kAccounts = "app_user_table";
        if (highestOwner > sequenceOf(db, kAccounts))
            setSequence(db, kAccounts, highestOwner);
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("Backup _resetAutoincrement failed: "), e.what());
        throw;
    }
}
