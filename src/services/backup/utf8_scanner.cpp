/*
 * Runs a small state machine over UTF-8: a lead byte sets how many continuation bytes must follow
 * and the range for the first of them. The state lives in the object, so a character may be split
 * between two feed() calls.
 */
#include "services/backup/utf8_scanner.h"

std::size_t Utf8Scanner::feed(std::string_view bytes)
{
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (m_pending == 0) {
            if (b < 0x80)
                continue;
            m_low = 0x80;
            m_high = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                m_pending = 1;
            } else if (b == 0xE0) {
                m_pending = 2;
                // Below A0 the code point would have fit in two bytes.
                m_low = 0xA0;
            } else if (b == 0xED) {
                m_pending = 2;
                m_high = 0x9F;  // no surrogates
            } else if (b >= 0xE1 && b <= 0xEF) {
                m_pending = 2;
            } else if (b == 0xF0) {
                m_pending = 3;
                m_low = 0x90;
            } else if (b >= 0xF1 && b <= 0xF3) {
                m_pending = 3;
            } else if (b == 0xF4) {
                m_pending = 3;
                m_high = 0x8F;  // nothing beyond U+10FFFF
            } else {
                return i;
            }
            continue;
        }
        if (b < m_low || b > m_high)
            return i;
        --m_pending;
        // The special range holds for the second byte only; later ones may be 80 to BF.
        m_low = 0x80;
        m_high = 0xBF;
    }
    return kValid;
}

bool Utf8Scanner::isValid(std::string_view text)
{
    Utf8Scanner scanner;
    return scanner.feed(text) == kValid && scanner.complete();
}
