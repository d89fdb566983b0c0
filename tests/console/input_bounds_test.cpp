// Input without line breaks, megabytes of it: the stream holds a small,
// fixed amount whatever comes, and every read still follows the C++ stream
// rules (the decimal read is checked against the standard library's own).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/input.h"
#include "support/harness.h"

namespace {

constexpr std::size_t kMegabyte = 1 << 20;
// What the stream may hold at once, whatever the input.
constexpr std::size_t kStreamBound = 2048;

TEST(InputBound, PipedNameWithoutALineBreakKeepsItsFirstCharacters) {
    struct Case {
        const char* name;
        std::string keys;
        std::string expected;
    } cases[] = {
        {"8 MB of one letter", std::string(8 * kMegabyte, 'x'), std::string(255, 'x')},
        {"8 MB of NUL bytes", std::string(8 * kMegabyte, '\0'),
         [] {
             std::string s;
             for (int i = 0; i < 255; ++i) s += "^@";
             return s;
         }()},
        {"8 MB of two-byte letters",
         [] {
             std::string s;
             while (s.size() < 8 * kMegabyte) s += "\xc3\xa9";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 255; ++i) s += "\xc3\xa9";
             return s;
         }()},
        {"8 MB of stray continuation bytes", std::string(8 * kMegabyte, '\x80'),
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        Session s(c.keys, Session::kClock, false, false);
        std::string name;
        // The whole input is one line: the name, then the end of input.
        EXPECT_EQ(s.run([&] { name = readLine(); }), -1) << c.name;
        EXPECT_EQ(name, c.expected) << c.name;
        EXPECT_EQ(s.platform.unread(), "") << c.name;
        EXPECT_LE(keyboardHighWater(), kStreamBound) << c.name;
        int days = 0;
        EXPECT_EQ(s.run([&] { readInt(days); }), 0) << c.name;
    }
}

// The name keeps its first 255 characters and drops the rest of its line;
// the next line is read as usual.
TEST(InputBound, LongNameLineDropsItsTailOnly) {
    Session s(std::string(300, 'a') + "\n5\n", Session::kClock, false, false);
    EXPECT_EQ(readLine(), std::string(255, 'a'));
    int days = 0;
    ASSERT_TRUE(readInt(days));
    EXPECT_EQ(days, 5);
}

TEST(InputBound, NumbersAndWordsAMegabyteLong) {
    const std::string digits(8 * kMegabyte, '7');
    {
        // Too large for an int or a double: a failed read, as the stream has it.
        Session s(digits + "\n" + digits + "\n", Session::kClock, false, false);
        int i = 0;
        EXPECT_FALSE(readInt(i));
        discardLine();
        double d = 0;
        EXPECT_FALSE(readDouble(d));
        EXPECT_LE(keyboardHighWater(), kStreamBound);
    }
    {
        // Typed at a terminal, each line stops at 255 digits.
        Session s(digits + "\n" + digits + "\n", Session::kClock, true, false);
        int i = 0;
        EXPECT_FALSE(readInt(i));
        discardLine();
        double d = 0;
        EXPECT_TRUE(readDouble(d));
        EXPECT_EQ(d, std::stod(std::string(255, '7')));
        EXPECT_LE(keyboardHighWater(), kStreamBound);
    }

    // Leading zeros count for nothing; 10^-(n+1) times 10^(n+5) is 10^4.
    const std::string zeros(8 * kMegabyte, '0');
    Session s(zeros + "12\n0." + zeros + "1e" + std::to_string(zeros.size() + 5) + "\n" +
                  std::string(300, 'w') + " y\n",
              Session::kClock, false, false);
    int i = 0;
    ASSERT_TRUE(readInt(i));
    EXPECT_EQ(i, 12);
    double d = 0;
    ASSERT_TRUE(readDouble(d));
    EXPECT_EQ(d, 10000.0);
    // A word keeps 255 characters; the rest of it stays for the next read.
    EXPECT_EQ(readWord(), std::string(255, 'w'));
    EXPECT_EQ(readWord(), std::string(45, 'w'));
    EXPECT_EQ(readWord(), "y");
    EXPECT_LE(keyboardHighWater(), kStreamBound);
}

// A paste with no Enter at a terminal prompt: the line stops growing at
// 255 characters, and Backspace makes room again.
TEST(InputBound, PasteAtATerminalPromptIsCapped) {
    Session s(std::string(kMegabyte, 'x') + "\x7f" + "yz\n");
    writeText("> ");
    EXPECT_EQ(readLine(), std::string(254, 'x') + "y");
    EXPECT_LE(keyboardHighWater(), kStreamBound);
    EXPECT_EQ(s.screen().cursorRow(), 1);  // "> " and 255 characters on one row, then Enter
    EXPECT_EQ(s.screen().cursorCol(), 0);
}

// The decimal read keeps only so many digits; it must still take the same
// characters and give the same value and state as `>> double`.
void expectSameAsStream(const std::string& text) {
    std::istringstream reference(text);
    double expected = -1;
    reference >> expected;
    bool expectedFail = reference.fail();
    bool expectedEnd = reference.eof();
    reference.clear();
    std::string expectedRest((std::istreambuf_iterator<char>(reference)),
                             std::istreambuf_iterator<char>());

    Session s(text, Session::kClock, false, false);
    double value = -1;
    bool ok = false;
    int status = s.run([&] { ok = readDouble(value); });
    std::string shown = text.size() > 60 ? text.substr(0, 60) + "..." : text;
    if (expectedFail && expectedEnd) {
        EXPECT_EQ(status, 0) << "input ended inside a failed read: the game ends; " << shown;
        return;
    }
    ASSERT_EQ(status, -1) << shown;
    EXPECT_EQ(ok, !expectedFail) << shown;
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
        << shown << ": " << value << " vs " << expected;
    keyboard().clear();
    std::string rest((std::istreambuf_iterator<char>(keyboard())),
                     std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, expectedRest) << shown;
}

TEST(DecimalRead, TakesWhatTheStreamTakes) {
    for (const char* text : {"12",       "12 x",   "-3.5e2;", "+.5",
                             ".",        "-",      "+-1",     "1e",
                             "1e+",      "1e-x",   "1.e3",    "1..2",
                             "1e2e3",    "1e2.5",  ".e1",     "0x1p3",
                             "inf",      "nan",    "1E-5",    "00012.500",
                             "0e999999", "-0",     "1e308",   "2e308",
                             "-2e308",   "1e-320", "1e-400",  "4.9e-324",
                             "2.4e-324", "  \n 7", "1,5",     "99999999999999999999999999"})
        expectSameAsStream(std::string(text) + "\n#");
    // Input ending inside the number.
    for (const char* text : {"12", "1e", "-", "3.25"}) expectSameAsStream(text);
}

TEST(DecimalRead, LongNumbersRoundAsTheStreamRoundsThem) {
    // 2^-1075, halfway between 0 and the smallest double, in all its 1075
    // decimals: it rounds to even (0), and any nonzero digit after it,
    // however far out, rounds it up. 2^-1075 = 5^1075 / 10^1075.
    std::string power = "1";  // 5^k, least significant digit first
    for (int k = 0; k < 1075; ++k) {
        int carry = 0;
        for (char& digit : power) {
            int v = (digit - '0') * 5 + carry;
            digit = static_cast<char>('0' + v % 10);
            carry = v / 10;
        }
        while (carry > 0) {
            power += static_cast<char>('0' + carry % 10);
            carry /= 10;
        }
    }
    std::string fives(power.rbegin(), power.rend());
    std::string half = "0." + std::string(1075 - fives.size(), '0') + fives;
    for (const std::string& text :
         {half, half + "1", half + std::string(5000, '0') + "1", half + std::string(5000, '0'),
          "1" + std::string(400, '0') + "e-400", "9" + std::string(310, '9'),
          "0." + std::string(2000, '0') + "1e2001", std::string(3000, '1') + "e-2990",
          "1e" + std::string(3000, '0') + "5", "1e-" + std::string(3000, '9')})
        expectSameAsStream(text + " rest");
}

// Short texts drawn from the characters a number is made of, each checked
// against the standard library's stream.
TEST(DecimalRead, GeneratedTextsMatchTheStream) {
    const std::string alphabet = "0123456789+-.eE x";
    std::mt19937 generator(20261215);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        int length = static_cast<int>(generator() % 12);
        for (int i = 0; i < length; ++i) text += alphabet[generator() % alphabet.size()];
        expectSameAsStream(text + "\n#");
    }
}

}  // namespace
