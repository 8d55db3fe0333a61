/*
 * Follows the JSON events of a backup and notes just what the header check and the second reading
 * need, without building a tree. key() marks in m_slot what the coming value is, and value() or
 * open() acts on that mark and clears it. A version that is an object or array goes to m_capture
 * until its bracket closes, so that the message can quote it. After the parse problem() judges the
 * collected flags; offsets() can be relied on once it reports none.
 */
#include "services/backup/backup_header_reader.h"

#include <limits>

#include "services/backup/backup_input_buffer.h"
#include "services/backup/backup_layout.h"

namespace {

BackupValue scalarOf(BackupValue::Kind kind)
{
    BackupValue v;
    v.kind = kind;
    return v;
}

}  // namespace

// The first failed check decides: {"backupVersion":2} reports the version although data is missing
// too. Broken JSON is not looked at here; parseError() tells of it.
std::optional<QString> BackupHeaderReader::problem() const
{
    if (!m_topIsObject)
        return QStringLiteral("Ungültiges Backup-Format: kein JSON-Objekt");
    if (m_version.kind == BackupValue::Kind::Integer) {
        if (m_version.integer != 1)
            return QStringLiteral("Inkompatible Backup-Version %1 (erwartet 1)").arg(m_version.integer);
    } else if (m_version.isAbsent()) {
        return QStringLiteral("Inkompatible Backup-Version null (erwartet 1)");
    } else {
        // 1.0 ends up here too, as it arrives through number_float() with Kind::Number.
        return QStringLiteral("Ungültiges Backup-Format: backupVersion muss Ganzzahl sein (bekam: ") +
               m_version.shownText() + QLatin1Char(')');
    }
    if (!m_dataIsObject)
        return QStringLiteral("Ungültiges Backup-Format: data fehlt");
    const auto &tables = BackupLayout::tables();
    for (int i = 0; i < kTableCount; ++i) {
        if (!m_tableIsArray[i])
            return QStringLiteral("Tabelle ") + BackupLayout::text(tables[i].name) + QStringLiteral(" fehlt im Backup");
    }
    return std::nullopt;
}

void BackupHeaderReader::value(const BackupValue &v)
{
    if (m_capturingVersion) {
        // number_integer() leaves the text empty, so an integer is turned into digits here; the
        // other scalars bring their text along.
        if (v.kind == BackupValue::Kind::String)
            m_capture.string(v.text);
        else
            m_capture.scalar(v.kind == BackupValue::Kind::Integer ? std::to_string(v.integer) : v.text);
        return;
    }
    if (!m_started) {
        m_started = true;  // a lone value: no object
        return;
    }
    if (m_depth == 1 && m_slot == Slot::Version)
        m_version = v;
    else if (m_depth == 1 && m_slot == Slot::Data)
        m_dataIsObject = false;
    else if (m_depth == 2 && m_slot == Slot::Table)
        m_tableIsArray[m_table] = false;
    m_slot = Slot::Other;
}

void BackupHeaderReader::open(char bracket)
{
    if (m_capturingVersion) {
        m_capture.open(bracket);
        return;
    }
    if (!m_started) {
        m_started = true;
        m_topIsObject = bracket == '{';
    } else if (m_depth == 1 && m_slot == Slot::Version) {
        m_version = scalarOf(BackupValue::Kind::Structure);
        m_capture.reset();
        m_capture.open(bracket);
        m_capturingVersion = true;
    } else if (m_depth == 1 && m_slot == Slot::Data) {
        // A later "data" replaces an earlier one as a whole.
        m_dataIsObject = bracket == '{';
        m_inData = m_dataIsObject;
        // Without this a table found in the earlier object would still count as present.
        m_tableIsArray.fill(false);
    } else if (m_depth == 2 && m_slot == Slot::Table) {
        m_tableIsArray[m_table] = bracket == '[';
        // The bracket has just been read, so consumed() stands one past it: a "[" at byte 40 gives
        // 41 - 1 = 40.
        m_offsets[m_table] = m_input.consumed() - 1;
    }
    m_slot = Slot::Other;
    ++m_depth;
}

void BackupHeaderReader::close(char bracket)
{
    if (m_capturingVersion) {
        m_capture.close(bracket);
        if (m_capture.closed()) {
            m_capturingVersion = false;
            m_version.text = m_capture.text();
        }
        return;
    }
    // Back at depth 1 the data object or a sibling of it has ended, so keys in later siblings do
    // not name tables.
    if (--m_depth == 1)
        m_inData = false;
}

// The value handlers return true even when the header does not fit, so the parser goes on to check
// the rest as JSON and problem() decides afterwards.
bool BackupHeaderReader::null()
{
    BackupValue v = scalarOf(BackupValue::Kind::Null);
    v.text = "null";
    value(v);
    return true;
}

bool BackupHeaderReader::boolean(bool b)
{
    BackupValue v = scalarOf(BackupValue::Kind::Boolean);
    v.integer = b ? 1 : 0;
    v.text = b ? "true" : "false";
    value(v);
    return true;
}

bool BackupHeaderReader::number_integer(json::number_integer_t n)
{
    BackupValue v = scalarOf(BackupValue::Kind::Integer);
    v.integer = n;
    value(v);
    return true;
}

bool BackupHeaderReader::number_unsigned(json::number_unsigned_t n)
{
    // The library reports integers without a minus sign here, so version 1 takes this path. Values
    // above 9223372036854775807 do not fit the signed field and become Kind::Number with their
    // digits as text.
    if (n <= json::number_unsigned_t(std::numeric_limits<std::int64_t>::max()))
        return number_integer(json::number_integer_t(n));
    BackupValue v = scalarOf(BackupValue::Kind::Number);
    v.number = double(n);
    v.text = std::to_string(n);
    value(v);
    return true;
}

bool BackupHeaderReader::number_float(json::number_float_t n, const std::string &token)
{
    BackupValue v = scalarOf(BackupValue::Kind::Number);
    v.number = n;
    v.text = token;
    value(v);
    return true;
}

bool BackupHeaderReader::string(std::string &s)
{
    BackupValue v = scalarOf(BackupValue::Kind::String);
    // Only the start of a string can ever appear in a message.
    v.text = s.substr(0, BackupJsonCapture::kMaxBytes);
    value(v);
    return true;
}

bool BackupHeaderReader::binary(json::binary_t &)
{
    return true;  // never reported for JSON text
}

bool BackupHeaderReader::start_object(std::size_t)
{
    open('{');
    return true;
}

bool BackupHeaderReader::key(std::string &name)
{
    if (m_capturingVersion) {
        m_capture.key(name);
        return true;
    }
    // A name not recognised below leaves Other, so its value is passed over.
    m_slot = Slot::Other;
    if (m_depth == 1 && m_topIsObject) {
        if (name == "backupVersion")
            m_slot = Slot::Version;
        else if (name == "data")
            m_slot = Slot::Data;
    } else if (m_depth == 2 && m_inData) {
        m_table = -1;
        const auto &tables = BackupLayout::tables();
        for (int i = 0; i < kTableCount; ++i) {
            if (tables[i].name == name)
                m_table = i;
        }
        if (m_table >= 0)
            m_slot = Slot::Table;
    }
    return true;
}

bool BackupHeaderReader::end_object()
{
    close('}');
    return true;
}

bool BackupHeaderReader::start_array(std::size_t)
{
    open('[');
    return true;
}

bool BackupHeaderReader::end_array()
{
    close(']');
    return true;
}

bool BackupHeaderReader::parse_error(std::size_t position, const std::string &lastToken,
                                     const nlohmann::detail::exception &error)
{
    m_parseError = BackupJsonError{position, lastToken.size(), error.what()};
    // false ends the parse. The flags keep what was collected up to here, so parseError() has to
    // be asked before problem() is believed.
    return false;
}
