#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Checks UTF-8 piece by piece, for texts that arrive in blocks: overlong forms, surrogates and
// code points beyond U+10FFFF are refused, as is a character cut off at the end.
class Utf8Scanner
{
public:
    static constexpr std::size_t kValid = std::size_t(-1);

    // The position within bytes of the first byte that cannot be UTF-8, or kValid.
    std::size_t feed(std::string_view bytes);
    // True when the text so far ends on a whole character.
    bool complete() const { return m_pending == 0; }

    static bool isValid(std::string_view text);

private:
    int m_pending = 0;  // continuation bytes still expected
    std::uint8_t m_low = 0x80;
    std::uint8_t m_high = 0xBF;
};
