#pragma once

#include <QString>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "services/backup/backup_json_capture.h"
#include "services/backup/backup_json_error.h"
#include "services/backup/backup_value.h"

class BackupInputBuffer;

// The first reading of a backup file, before anything is changed: the whole file must be JSON,
// its header must fit, and it notes where each of the five tables' arrays begins, so that the
// second reading can take them one after the other in the order of the inserts. A member that
// occurs twice counts with its last occurrence, as a JSON tree would keep it.
class BackupHeaderReader
{
public:
    using json = nlohmann::json;
    static constexpr int kTableCount = 5;

    explicit BackupHeaderReader(const BackupInputBuffer &input) : m_input(input) {}

    // The first problem of the header in the order it is checked, or none.
    std::optional<QString> problem() const;
    // Byte position of each table's "[" (in the order of BackupLayout::tables()).
    const std::array<qint64, kTableCount> &offsets() const { return m_offsets; }
    // Where and why the JSON library stopped when the file is no JSON.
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
    enum class Slot
    {
        Other,
        Version,
        Data,
        Table
    };
    // A scalar value at the current place.
    void value(const BackupValue &v);
    void open(char bracket);
    void close(char bracket);

    const BackupInputBuffer &m_input;
    int m_depth = 0;
    bool m_started = false;
    bool m_topIsObject = false;
    Slot m_slot = Slot::Other;  // what the next value at depth 1 or 2 is
    int m_table = -1;
    BackupValue m_version;
    bool m_capturingVersion = false;
    BackupJsonCapture m_capture;
    bool m_dataIsObject = false;
    bool m_inData = false;  // inside the "data" object that counts
    std::array<qint64, kTableCount> m_offsets{};
    std::array<bool, kTableCount> m_tableIsArray{};
    std::optional<BackupJsonError> m_parseError;
};
