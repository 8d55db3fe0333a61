#pragma once

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <string>

class QIODevice;

// Where and why the JSON reader stopped reading a backup file.
struct BackupJsonError
{
    // Bytes the reader had taken when it stopped, the offending one (or the end) included, counted
    // from where that reading began.
    std::size_t position = 0;
    // Bytes of the last token read (a whole text or number where the reader found one).
    std::size_t lastTokenBytes = 0;
    // The JSON library's own message.
    std::string what;

    // "Ungültiges JSON in Zeile L, Spalte C: " and the reason in German. Line and column are those
    // an editor shows for the offending character (characters, not bytes; a byte order mark does
    // not count), so the user can find the place. start is the file position the reading began at.
    // The library's text stays only for a kind of error without a German reason.
    QString text(QIODevice &device, qint64 start) const;
};
