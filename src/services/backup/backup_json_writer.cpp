/*
 * Appends indented JSON to the caller's byte array as the calls come in. beforeValue puts the
 * comma, line break and indentation ahead of an array element or member name, while a value right
 * after key stays on the name's line. Begin and end calls must pair up, since m_hasChildren
 * supplies both the comma and the indentation level.
 */
#include "services/backup/backup_json_writer.h"

#include <charconv>
#include <nlohmann/json.hpp>

void BackupJsonWriter::newLine(std::size_t level)
{
    m_out += '\n';
    m_out.append(qsizetype(2 * level), ' ');
}

void BackupJsonWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_hasChildren.empty())
        return;
    if (m_hasChildren.back())
        m_out += ',';
    m_hasChildren.back() = true;
    newLine(m_hasChildren.size());
}

void BackupJsonWriter::open(char bracket)
{
    beforeValue();
    m_out += bracket;
    m_hasChildren.push_back(false);
}

void BackupJsonWriter::close(char bracket)
{
    const bool filled = m_hasChildren.back();
    m_hasChildren.pop_back();
    // The entry is already gone, so the bracket lines up with its parent: an array in the root
    // object closes at 2 spaces, the root at none.
    if (filled)
        newLine(m_hasChildren.size());
    m_out += bracket;
}

void BackupJsonWriter::key(std::string_view name)
{
    beforeValue();
    m_out += '"';
    m_out.append(name.data(), qsizetype(name.size()));
    m_out += "\": ";
    m_afterKey = true;
}

void BackupJsonWriter::null()
{
    beforeValue();
    m_out += "null";
}

void BackupJsonWriter::integer(std::int64_t value)
{
    beforeValue();
    char digits[24];
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_out.append(digits, end - digits);
}

void BackupJsonWriter::number(double value)
{
    beforeValue();
    // The library's own number format: shortest exact digits, ".0" when there is no fraction.
    const std::string text = nlohmann::json(value).dump();
    m_out.append(text.data(), qsizetype(text.size()));
}

void BackupJsonWriter::string(std::string_view utf8)
{
    beforeValue();
    appendQuoted(m_out, utf8);
}
