#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "services/backup/backup_json_capture.h"
#include "services/backup/backup_json_error.h"
#include "services/backup/backup_layout.h"
#include "services/backup/backup_value.h"

// The second reading of a backup file: one table's array, one row at a time. Each row's members
// are collected by the table's columns (unknown members are passed over, a repeated member keeps
// its last value) and handed on when the row ends; only one row is held at any time. A row that
// is no object ends the reading with std::runtime_error; so does whatever the row handler throws.
class BackupRowReader
{
public:
    using json = nlohmann::json;
    using Row = std::vector<BackupValue>;  // by the table's columns
    using RowHandler = std::function<void(const Row &row)>;

    BackupRowReader(const BackupLayout::Table &table, RowHandler handler);

    // True once the array has ended.
    bool finished() const { return m_finished; }
    const std::optional<BackupJsonError> &parseError() const { return m_parseError; }

    // The reader's events (nlohmann's SAX interface).
    bool null();
    bool boolean(bool value);
    bool number_integer(json::number_integer_t value);
    bool number_unsigned(json::number_unsigned_t value);
    bool number_float(json::number_float_t value, const std::string &token);
    bool string(std::string &value);
    bool binary(json::binary_t &value);
    bool start_object(std::size_t elements);
    bool key(std::string &name);
    bool end_object();
    bool start_array(std::size_t elements);
    bool end_array();
    bool parse_error(std::size_t position, const std::string &lastToken, const nlohmann::detail::exception &error);

private:
    // Where a scalar goes: into the row's member (or nowhere for an unknown one), or, at the level
    // of the array, it is a row that is no object.
    BackupValue *target();
    void open(char bracket);
    void close(char bracket);
    [[noreturn]] void notAnObject(const QString &shown) const;

    const BackupLayout::Table &m_table;
    RowHandler m_handler;
    Row m_row;
    int m_depth = 0;  // 1 inside the array, 2 inside a row
    int m_member = -1;
    int m_skipDepth = 0;  // inside an array or object of an unknown member
    bool m_capturing = false;
    BackupJsonCapture m_capture;
    bool m_finished = false;
    std::optional<BackupJsonError> m_parseError;
};
