/*
 * Rebuilds compact JSON text from open, close, key and value calls and stops adding text once 256
 * bytes are held. Keys, values and opening brackets first pass beforeValue, which decides on the
 * comma from m_hasChildren and m_afterKey; append then cuts at the limit. Depth is counted on past
 * the limit, so closed() still finds the end of a large array.
 */
#include "services/backup/backup_json_capture.h"

#include "services/backup/backup_json_writer.h"

void BackupJsonCapture::reset()
{
    m_text.clear();
    m_depth = 0;
    m_hasChildren.clear();
    m_afterKey = false;
}

void BackupJsonCapture::append(std::string_view part)
{
    if (!full())
        m_text.append(part.substr(0, kMaxBytes - m_text.size()));
}

void BackupJsonCapture::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (full() || m_hasChildren.empty())
        return;
    if (m_hasChildren.back())
        append(",");
    m_hasChildren.back() = true;
}

void BackupJsonCapture::open(char bracket)
{
    beforeValue();
    append(std::string_view(&bracket, 1));
    ++m_depth;
    if (!full())
        m_hasChildren.push_back(false);
}

void BackupJsonCapture::close(char bracket)
{
    append(std::string_view(&bracket, 1));
    --m_depth;
    // Levels opened after the text was full have no entry: with 3 entries, going from depth 5 to 4
    // drops none, from 3 to 2 drops one.
    if (!m_hasChildren.empty() && int(m_hasChildren.size()) > m_depth)
        m_hasChildren.pop_back();
}

void BackupJsonCapture::key(std::string_view name)
{
    beforeValue();
    if (!full()) {
        std::string quoted;
        BackupJsonWriter::appendQuoted(quoted, name.substr(0, kMaxBytes));
        append(quoted);
        append(":");
    }
    m_afterKey = true;
}

void BackupJsonCapture::scalar(std::string_view json)
{
    beforeValue();
    append(json);
}

void BackupJsonCapture::string(std::string_view utf8)
{
    beforeValue();
    if (!full()) {
        std::string quoted;
        BackupJsonWriter::appendQuoted(quoted, utf8.substr(0, kMaxBytes));
        append(quoted);
    }
}
