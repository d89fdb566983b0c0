/*
 * Converts between code points and UTF-8 bytes: a lead byte sets the sequence's length, and the
 * decoder then checks the value its bytes add up to.
 */
#include "buffer/utf8.h"

int utf8Length(int lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

std::size_t validUtf8(std::string_view text, char32_t& ch) {
    // Needs at least one byte of text; ch is set only on success.
    auto lead = static_cast<unsigned char>(text[0]);
    auto length = static_cast<std::size_t>(utf8Length(lead));
    if (length == 1 || text.size() < length) return 0;
    // Keeps the lead's five, four or three value bits for lengths 2 to 4: C3 A9 gives 3, then 3 <<
    // 6 | 0x29 = 0xE9.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(text[i]);
        if (!isUtf8Continuation(next)) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length: E0 80 80 adds up to 0, below 0x800, so it is refused.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    ch = code;
    return length;
}

void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}
