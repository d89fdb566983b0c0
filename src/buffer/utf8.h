// UTF-8, as the console buffer and the keyboard both read and write it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline bool isUtf8Continuation(int byte) {
    return (byte & 0xC0) == 0x80;
}
// Length of the sequence a lead byte starts: 2 to 4, or 1 for a byte that
// starts none (ASCII, a continuation byte, or a byte never used).
int utf8Length(int lead);
// The length of the valid multi-byte sequence at the front of text (with
// its code point in ch), or 0 when it does not start with one: ASCII, a
// stray or missing continuation byte, an overlong form, a surrogate, past
// U+10FFFF.
std::size_t validUtf8(std::string_view text, char32_t& ch);
// Appends ch (up to U+10FFFF) to out.
void appendUtf8(std::string& out, char32_t ch);
