#pragma once

#include <QString>
#include <cstdint>
#include <string>

// One member value of a backup row as the file wrote it. The token decides its kind: 1 is an
// integer, 1.0 and anything beyond 64 bits a number; arrays and objects keep only the start of
// their JSON text, enough for a message.
struct BackupValue
{
    enum class Kind
    {
        Missing,
        Null,
        Boolean,
        Integer,
        Number,
        String,
        Structure
    };

    Kind kind = Kind::Missing;
    std::int64_t integer = 0;
    double number = 0.0;
    // The string's UTF-8 text; for numbers the token as written; for arrays and objects the start
    // of their compact JSON text.
    std::string text;

    bool isAbsent() const { return kind == Kind::Missing || kind == Kind::Null; }
    bool isNumeric() const { return kind == Kind::Integer || kind == Kind::Number; }
    // The length as the program's text fields count it: UTF-16 code units.
    qsizetype utf16Length() const;

    // The value in a message: a string as it is, anything else as JSON text ("null" when missing),
    // cut after 50 characters with "…".
    QString shownText() const;
    static QString shorten(const QString &text);

    static constexpr int kShownChars = 50;
};
