#include "services/backup/backup_input_buffer.h"

#include <QIODevice>

#include "services/backup/backup_service.h"

BackupInputBuffer::BackupInputBuffer(QIODevice &device) : m_device(device)
{
    setg(m_block.data(), m_block.data(), m_block.data());
}

qint64 BackupInputBuffer::consumed() const
{
    return m_blockStart + (gptr() - eback());
}

BackupInputBuffer::int_type BackupInputBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (m_ended || !fill())
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

bool BackupInputBuffer::fill()
{
    const qint64 read = m_device.read(m_block.data(), qint64(m_block.size()));
    m_blockStart = m_nextStart;
    if (read < 0) {
        m_ended = true;
        m_failure = BackupService::kEmptyFile;
        setg(m_block.data(), m_block.data(), m_block.data());
        return false;
    }
    if (read == 0) {
        m_ended = true;
        if (!m_utf8.complete())
            m_failure = QStringLiteral("Datei ist nicht UTF-8-kodiert (unvollständiges Zeichen am Dateiende)");
        setg(m_block.data(), m_block.data(), m_block.data());
        return false;
    }
    const auto size = std::size_t(read);
    m_nextStart = m_blockStart + read;
    setg(m_block.data(), m_block.data(), m_block.data() + size);
    const std::size_t bad = m_utf8.feed(std::string_view(m_block.data(), size));
    if (bad != Utf8Scanner::kValid) {
        fail(QStringLiteral("Datei ist nicht UTF-8-kodiert (ungültiges Byte an Position %1)")
                 .arg(m_blockStart + qint64(bad)),
             bad);
        return bad > 0;
    }
    if (!m_utf8Only)
        scanValues(size);
    return egptr() > gptr();
}

void BackupInputBuffer::scanValues(std::size_t size)
{
    // The JSON reader keeps each value whole (and a second copy for its messages): a value of a
    // gigabyte would take several. No value of a backup comes anywhere near the limit. For its
    // messages the reader also keeps everything it read since the last text or number began, so a
    // file of nothing but blanks, brackets or null would be held as a whole; in a backup every
    // row's member names are texts.
    const char *data = m_block.data();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
            ++m_valueBytes;
        } else {
            switch (c) {
                case '"':
                    m_inString = true;
                    m_valueBytes = 1;
                    m_sinceToken = 0;
                    break;
                case ' ':
                case '\t':
                case '\n':
                case '\r':
                case ',':
                case ':':
                case '[':
                case ']':
                case '{':
                case '}':
                    m_valueBytes = 0;
                    break;
                default:
                    if (c == '-' || (c >= '0' && c <= '9'))
                        m_sinceToken = 0;
                    ++m_valueBytes;
                    break;
            }
        }
        ++m_sinceToken;
        if (m_valueBytes > kMaxValueBytes) {
            fail(QStringLiteral("Ungültiges Backup-Format: ein Wert ist größer als %1 MB")
                     .arg(kMaxValueBytes / (1024 * 1024)),
                 i);
            return;
        }
        if (m_sinceToken > kMaxValueBytes) {
            fail(QStringLiteral("Ungültiges Backup-Format: mehr als %1 MB ohne Text oder Zahl")
                     .arg(kMaxValueBytes / (1024 * 1024)),
                 i);
            return;
        }
    }
}

void BackupInputBuffer::fail(QString message, std::size_t validBytes)
{
    m_failure = std::move(message);
    m_ended = true;
    setg(eback(), gptr(), eback() + validBytes);
}

void BackupInputBuffer::checkRest()
{
    if (m_failure)
        return;
    m_utf8Only = true;
    // The bytes still in the block were checked when it was read.
    setg(eback(), egptr(), egptr());
    while (!m_ended && fill()) {
        if (m_failure)
            return;
        setg(eback(), egptr(), egptr());
    }
}
