#include "services/backup/backup_value.h"

qsizetype BackupValue::utf16Length() const
{
    // The text is valid UTF-8 (the reader checked it): every character but a continuation byte
    // starts one code unit, and characters outside the basic plane take a second one.
    qsizetype units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            ++units;
        if (byte >= 0xF0)
            ++units;
    }
    return units;
}

QString BackupValue::shorten(const QString &text)
{
    if (text.size() <= kShownChars)
        return text;
    qsizetype cut = kShownChars;
    // Never split a character outside the basic plane.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("…");
}

QString BackupValue::shownText() const
{
    switch (kind) {
        case Kind::Missing:
        case Kind::Null:
            return QStringLiteral("null");
        case Kind::Boolean:
            return integer ? QStringLiteral("true") : QStringLiteral("false");
        case Kind::Integer:
            return QString::number(integer);
        case Kind::Number:
        case Kind::String:
        case Kind::Structure:
            break;
    }
    // Only the start is needed: a long text is not converted as a whole.
    const std::string_view head = std::string_view(text).substr(0, 4 * (kShownChars + 1));
    return shorten(QString::fromUtf8(head.data(), qsizetype(head.size())));
}
