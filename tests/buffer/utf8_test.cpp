// UTF-8 as the console buffer, the keyboard, the renderer and the Windows
// console read and write it: each boundary of the encoding, with its bytes
// from the standard's table.
#include "buffer/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, EachLengthEncodesAndDecodesExactly) {
    struct Case {
        char32_t ch;
        std::string bytes;
    } cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0xF7FF, "\xEF\x9F\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x20000, "\xF0\xA0\x80\x80"},
        {0x3FFFF, "\xF0\xBF\xBF\xBF"},  // every payload bit of the last three bytes set
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned long>(c.ch));
        std::string out = "<";
        appendUtf8(out, c.ch);
        EXPECT_EQ(out, "<" + c.bytes);
        if (c.bytes.size() == 1) continue;  // ASCII is no multi-byte sequence
        EXPECT_EQ(utf8Length(static_cast<unsigned char>(c.bytes[0])),
                  static_cast<int>(c.bytes.size()));
        char32_t back = 0;
        EXPECT_EQ(validUtf8(c.bytes + "z", back), c.bytes.size());
        EXPECT_EQ(back, c.ch);
    }
}

}  // namespace
