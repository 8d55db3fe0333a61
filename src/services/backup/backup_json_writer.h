#pragma once

#include <QByteArray>
#include <cstdint>
#include <string_view>
#include <vector>

// Writes the backup file's JSON text as the JSON library lays it out with an indentation of two:
// each member on a line of its own, ": " after the name, "[]" and "{}" when empty, non-ASCII
// characters as they are and numbers of real columns always with a fraction (2.0). Written
// straight into one text, without building a tree of the whole backup first.
class BackupJsonWriter
{
public:
    explicit BackupJsonWriter(QByteArray &out) : m_out(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // A member name of the program's own (plain ASCII, nothing to escape).
    void key(std::string_view name);
    void null();
    void integer(std::int64_t value);
    void number(double value);
    // The text must be UTF-8 (see Utf8Scanner).
    void string(std::string_view utf8);

    // A JSON string literal, quotes included, escaped as the JSON library escapes; the text must
    // be UTF-8. Out is a std::string or a QByteArray.
    template <typename Out>
    static void appendQuoted(Out &out, std::string_view utf8);

private:
    void open(char bracket);
    void close(char bracket);
    void beforeValue();
    void newLine(std::size_t level);

    QByteArray &m_out;
    std::vector<bool> m_hasChildren;  // one entry per open array or object
    bool m_afterKey = false;
};

template <typename Out>
void BackupJsonWriter::appendQuoted(Out &out, std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t plain = 0;  // start of the run of bytes that need no escape
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8.data() + plain, i - plain);
        plain = i + 1;
        char escape = 0;
        switch (c) {
            case '"':
                escape = '"';
                break;
            case '\\':
                escape = '\\';
                break;
            case '\b':
                escape = 'b';
                break;
            case '\f':
                escape = 'f';
                break;
            case '\n':
                escape = 'n';
                break;
            case '\r':
                escape = 'r';
                break;
            case '\t':
                escape = 't';
                break;
            default:
                break;
        }
        out.push_back('\\');
        if (escape) {
            out.push_back(escape);
        } else {
            out.append("u00", 3);
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    out.append(utf8.data() + plain, utf8.size() - plain);
    out.push_back('"');
}
