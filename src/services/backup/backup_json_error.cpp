#include "services/backup/backup_json_error.h"

#include <QByteArray>
#include <QIODevice>
#include <algorithm>

namespace {

// The place of one byte of the file as an editor shows it, and the character there.
struct Place
{
    qint64 line = 1;
    qint64 column = 1;
    QString character;  // empty at the end of the file
};

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

Place placeOf(QIODevice &device, qint64 index)
{
    Place place;
    if (!device.seek(0))
        return place;
    constexpr qint64 kBlock = 64 * 1024;
    qint64 at = 0;
    qint64 lineStart = 0;
    qint64 columnChars = 0;
    while (at < index) {
        const QByteArray block = device.read(std::min(kBlock, index - at));
        if (block.isEmpty())
            break;
        for (const char byte : block) {
            if (byte == '\n') {
                ++place.line;
                columnChars = 0;
                lineStart = at + 1;
            } else if (!isContinuation(byte)) {
                ++columnChars;
            }
            ++at;
        }
    }
    // A byte order mark is no character an editor shows.
    if (place.line == 1 && lineStart == 0 && index >= 3) {
        if (device.seek(0) && device.peek(3) == QByteArrayLiteral("\xEF\xBB\xBF"))
            --columnChars;
    }
    place.column = columnChars + 1;
    if (device.seek(index)) {
        const QByteArray rest = device.read(4);
        if (!rest.isEmpty()) {
            int length = 1;
            while (length < rest.size() && isContinuation(rest.at(length)))
                ++length;
            place.character = QString::fromUtf8(rest.left(length));
        }
    }
    return place;
}

// The library's message without its number and its own place ("parse error at line 3, column 7: ").
QString libraryText(const std::string &what)
{
    QString text = QString::fromUtf8(what.data(), qsizetype(what.size()));
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype end = text.indexOf(QStringLiteral("] "));
        if (end > 0)
            text = text.mid(end + 2);
    }
    if (text.startsWith(QStringLiteral("parse error"))) {
        const qsizetype colon = text.indexOf(QStringLiteral(": "));
        if (colon > 0)
            text = text.mid(colon + 2);
    }
    // It quotes the last token read, which may be long.
    constexpr qsizetype kMaxChars = 200;
    if (text.size() > kMaxChars)
        text = text.left(kMaxChars) + QStringLiteral("…");
    return text;
}

enum class Kind
{
    EndInEntry,
    EndInText,
    ControlCharacter,
    NoUtf8,
    Escape,
    Number,
    Character,
    Value,
    Other
};

Kind kindOf(const QString &library)
{
    if (library.contains(QStringLiteral("unexpected end of input")))
        return Kind::EndInEntry;
    if (library.contains(QStringLiteral("invalid string: missing closing quote")))
        return Kind::EndInText;
    if (library.contains(QStringLiteral("invalid string: control character")))
        return Kind::ControlCharacter;
    if (library.contains(QStringLiteral("invalid string: ill-formed UTF-8")))
        return Kind::NoUtf8;
    if (library.contains(QStringLiteral("invalid string")))
        return Kind::Escape;
    if (library.contains(QStringLiteral("invalid number")))
        return Kind::Number;
    if (library.contains(QStringLiteral("invalid literal")))
        return Kind::Character;
    // A whole text, number or word where none may stand (a missing comma, for example).
    for (const char *token : {"string literal", "number literal", "true literal", "false literal", "null literal"}) {
        if (library.contains(QStringLiteral("- unexpected ") + QLatin1String(token)))
            return Kind::Value;
    }
    if (library.contains(QStringLiteral("- unexpected '")))
        return Kind::Character;
    return Kind::Other;
}

QString reasonFor(Kind kind, const QString &library, const QString &character)
{
    switch (kind) {
        case Kind::EndInEntry:
            return QStringLiteral("Die Datei endet mitten in einem Eintrag.");
        case Kind::EndInText:
            return QStringLiteral("Die Datei endet mitten in einem Text.");
        case Kind::ControlCharacter:
            return QStringLiteral("Ungültiger Text: ein Steuerzeichen (etwa ein Zeilenumbruch) steht ohne Backslash.");
        case Kind::NoUtf8:
            return QStringLiteral("Ungültiger Text: kein gültiges UTF-8.");
        case Kind::Escape:
            return QStringLiteral("Ungültiger Text: fehlerhafte Escape-Sequenz.");
        case Kind::Number:
            return QStringLiteral("Ungültige Zahl.");
        case Kind::Character:
            return !character.isEmpty() && character.at(0).isPrint()
                       ? QStringLiteral("Unerwartetes Zeichen „%1“.").arg(character)
                       : QStringLiteral("Unerwartetes Zeichen.");
        case Kind::Value:
            return QStringLiteral("Unerwarteter Wert.");
        case Kind::Other:
            break;
    }
    return library;
}

}  // namespace

QString BackupJsonError::text(QIODevice &device, qint64 start) const
{
    const QString library = libraryText(what);
    const Kind kind = kindOf(library);
    // The reader counts the offending byte (or the end of the file) as read; a whole value where
    // none may stand is shown at its first character, where the user will look for it.
    const bool wholeToken = kind == Kind::Value || library.startsWith(QStringLiteral("number overflow"));
    const qint64 taken = wholeToken ? std::max<qint64>(qint64(lastTokenBytes), 1) : 1;
    const qint64 index = std::clamp<qint64>(start + qint64(position) - taken, 0, device.size());
    const Place place = placeOf(device, index);
    return QStringLiteral("Ungültiges JSON in Zeile %1, Spalte %2: %3")
        .arg(place.line)
        .arg(place.column)
        .arg(reasonFor(kind, library, place.character));
}
