#pragma once

#include <string>
#include <string_view>
#include <vector>

// The start of an array's or object's compact JSON text, collected from the reader's events for a
// message ("[1,2]", "{\"a\":null}"). Only the first kMaxBytes are kept, however large it is.
class BackupJsonCapture
{
public:
    static constexpr std::size_t kMaxBytes = 256;

    void reset();
    // An array or object begins ('[' or '{') or ends (']' or '}').
    void open(char bracket);
    void close(char bracket);
    void key(std::string_view name);
    // A value already in JSON form (a number's token, true, null, a quoted string).
    void scalar(std::string_view json);
    void string(std::string_view utf8);

    // True once the outermost array or object has ended.
    bool closed() const { return m_depth == 0; }
    int depth() const { return m_depth; }
    const std::string &text() const { return m_text; }

private:
    void beforeValue();
    void append(std::string_view part);
    bool full() const { return m_text.size() >= kMaxBytes; }

    std::string m_text;
    int m_depth = 0;
    std::vector<bool> m_hasChildren;  // kept only while the text is still growing
    bool m_afterKey = false;
};
