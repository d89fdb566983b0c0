// One value on a line of the game's files: every byte written reads back,
// and a damaged escape is refused rather than read as another byte.
#include "files/field_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes all 256 byte values as one field and reads them back, once with a tab as \t and once as
// \x09, then gives the reader a table of escapes to accept or refuse. Writer and reader must be
// given the same tabAsT, since the reader takes \t only when it is true.
TEST(FieldText, EveryByteReadsBackAndControlBytesAreEscaped) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    for (bool tabAsT : {false, true}) {
        const std::string written = escapedField(all, tabAsT);
        // Without the cast, bytes from 0x80 up would be negative where char is signed, so they
        // would count as below 0x20 and fail.
        for (char c : written) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f);
        std::string back;
        ASSERT_TRUE(unescapedField(written, back, tabAsT));
        EXPECT_EQ(back, all);
    }
    EXPECT_EQ(escapedField("a\tb\\\x1b\x7f", true), "a\\tb\\\\\\x1b\\x7f");
    EXPECT_EQ(escapedField("a\tb", false), "a\\x09b");
}

TEST(FieldText, ADamagedEscapeIsRefused) {
    struct Case {
        std::string text;
        bool tabAsT;
        bool read;
        std::string value;
    };
    for (const Case& c : std::vector<Case>{
             {"\\x41", false, true, "A"},
             {"\\x4a\\x0d", false, true, "J\r"},
             {"\\t", true, true, "\t"},
             {"\\t", false, false, ""},
             {"\\xq1", false, false, ""},
             {"\\x1q", false, false, ""},
             {"\\xG0", false, false, ""},
             {"\\x4A", false, false, ""},  // written in lower case only
             {"\\x4", false, false, ""},
             {"\\x", false, false, ""},
             {"ends\\", false, false, ""},
             {"\\q", false, false, ""},
             {"raw\ttab", true, false, ""},
             {"raw\x7f", false, false, ""},
         }) {
        std::string out;
        EXPECT_EQ(unescapedField(c.text, out, c.tabAsT), c.read) << c.text;
        // The value is compared only for text that was accepted; what a refusal leaves in out is
        // not checked.
        if (c.read) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}

}  // namespace
