#pragma once

#include <QString>
#include <array>
#include <optional>
#include <streambuf>

#include "services/backup/utf8_scanner.h"

class QIODevice;

// Hands a backup file to the JSON reader block by block, so that even a very large file is never
// held in memory as a whole. On the way it checks that the file is UTF-8, that no single value
// grows beyond kMaxValueBytes, and that no stretch longer than that passes without a text or a
// number (the reader keeps such a stretch whole for its messages); any failure ends the input
// there, and failure() tells why.
class BackupInputBuffer : public std::streambuf
{
public:
    static constexpr qint64 kMaxValueBytes = 16 * 1024 * 1024;

    // Reads from the device's current position.
    explicit BackupInputBuffer(QIODevice &device);

    // Bytes handed to the reader so far, counted from the position the buffer started at.
    qint64 consumed() const;
    // Why the input ended early (not UTF-8, a value too large, a read error), or none.
    const std::optional<QString> &failure() const { return m_failure; }
    // Reads the rest of the device only to find a byte that is not UTF-8.
    void checkRest();

protected:
    int_type underflow() override;

private:
    bool fill();
    void scanValues(std::size_t size);
    void fail(QString message, std::size_t validBytes);

    QIODevice &m_device;
    std::array<char, 64 * 1024> m_block{};
    qint64 m_blockStart = 0;  // bytes before the current block
    qint64 m_nextStart = 0;
    bool m_ended = false;
    bool m_utf8Only = false;
    std::optional<QString> m_failure;
    Utf8Scanner m_utf8;
    // Where the reader stands, for the size of one value: inside a string, after a backslash,
    // and the bytes of the current value so far.
    bool m_inString = false;
    bool m_escaped = false;
    qint64 m_valueBytes = 0;
    // Bytes since the last text or number began: blanks, brackets, true, false and null in between.
    qint64 m_sinceToken = 0;
};
