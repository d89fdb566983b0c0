// Keys as a console takes them: Tab kept in the line, a lone Esc told from
// an escape sequence by when its bytes come, one press per character or
// sequence at the pause, and the echo kept out of the game's output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/input.h"
#include "support/harness.h"

namespace {

// Keys in bursts: the keys of one burst arrive together, and the keyboard
// is quiet between two bursts for longer than a key's bytes take.
void typeBursts(Session& s, const std::vector<std::string>& bursts) {
    for (const std::string& burst : bursts) s.platform.type(burst);
}

struct LineCase {
    const char* name;
    std::vector<std::string> bursts;
    std::string line;   // what readLine takes
    std::string shown;  // row 0 afterwards, after the prompt "> "
};

void expectLines(const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
        Session s;
        typeBursts(s, c.bursts);
        writeText("> ");
        EXPECT_EQ(readLine(), c.line) << c.name;
        EXPECT_EQ(s.screen().row(0), "> " + c.shown) << c.name;
        EXPECT_EQ(s.platform.unread(), "") << c.name;
    }
}

TEST(TabKey, StaysInTheLineAndEchoesToTheNextTabStop) {
    // The prompt "> " takes columns 0 and 1; tab stops are every 8 columns.
    expectLines({
        {"a tab between two letters", {"A\tB\n"}, "A\tB", "A     B"},
        {"a tab right before a stop takes one cell", {"abcde\tf\n"}, "abcde\tf", "abcde f"},
        {"a tab at a stop takes eight cells", {"abcdef\tg\n"}, "abcdef\tg", "abcdef        g"},
        {"backspace takes back every cell of a tab", {"A\t\x7f", "B\n"}, "AB", "AB"},
        {"two tabs, one erased",
         {"1\t\t\x7f"
          "2\n"},
         "1\t2",
         "1     2"},
        {"ctrl-u clears tabs too",
         {"a\tb\t\x15"
          "c\n"},
         "c",
         "c"},
    });
}

// The stream rules see the Tab as a blank, typed or piped alike.
TEST(TabKey, IsABlankToTheStreamOnATerminalAndFromAFile) {
    for (bool terminal : {true, false}) {
        Session s("1\t2\nSam\tSmith\n", Session::kClock, terminal, terminal);
        int sugar = 0, lemons = 0;
        ASSERT_TRUE(readInt(sugar));
        ASSERT_TRUE(readInt(lemons));
        EXPECT_EQ(sugar, 1) << terminal;
        EXPECT_EQ(lemons, 2) << terminal;
        discardLine();
        EXPECT_EQ(readLine(), "Sam\tSmith") << terminal;
    }
}

TEST(EscapeKey, ALoneEscIsIgnoredAndTheNextKeyIsTaken) {
    expectLines({
        {"esc, then a digit a moment later", {"7\x1b", "0\n"}, "70", "70"},
        {"esc, then enter a moment later", {"7\x1b", "\n"}, "7", "7"},
        {"esc and enter together", {"7\x1b\n"}, "7", "7"},
        {"esc and backspace together", {"72\x1b\x7f\n"}, "7", "7"},
        {"esc as the last key before enter", {"7", "\x1b", "\n"}, "7", "7"},
        {"esc twice, apart", {"\x1b", "\x1b", "ok\n"}, "ok", "ok"},
    });
}

TEST(EscapeKey, SequencesThatArriveTogetherAreOneIgnoredKey) {
    expectLines({
        {"an arrow", {"1\x1b[D2\n"}, "12", "12"},
        {"an arrow in application mode", {"1\x1bOA2\n"}, "12", "12"},
        {"F1 as xterm sends it", {"1\x1bOP2\n"}, "12", "12"},
        {"F5 with a parameter", {"1\x1b[15~2\n"}, "12", "12"},
        {"ctrl-right with parameters", {"1\x1b[1;5C2\n"}, "12", "12"},
        {"F1 on the Linux console", {"1\x1b[[A2\n"}, "12", "12"},
        {"alt+k", {"1\x1bk2\n"}, "12", "12"},
        {"alt with a UTF-8 letter",
         {"1\x1b\xc3\xa9"
          "2\n"},
         "12",
         "12"},
        {"alt+up as rxvt sends it", {"1\x1b\x1b[A2\n"}, "12", "12"},
        {"an escape sequence cut by enter", {"1\x1b[1;\n"}, "1", "1"},
        {"an arrow, one key a burst", {"1", "\x1b[D", "2\n"}, "12", "12"},
    });
}

// A key that comes before an escape sequence is complete (Enter or
// Backspace right after ESC [, say) ends the sequence and still counts:
// the answers read as typed, and the next line is not run into this one.
TEST(EscapeKey, AKeyThatCutsASequenceShortStillCounts) {
    struct Case {
        const char* name;
        std::string keys;
        int first, second;
    } cases[] = {
        {"enter after ESC [ 1 ;", "1\x1b[1;\r2\r", 1, 2},
        {"enter right after ESC [", "1\x1b[\r2\r", 1, 2},
        {"enter right after ESC O", "1\x1bO\r2\r", 1, 2},
        {"enter after the Linux console's ESC [ [", "1\x1b[[\r2\r", 1, 2},
        {"enter right after a lone ESC", "1\x1b\r2\r", 1, 2},
        {"backspace after ESC [ 1", "12\x1b[1\x7f\r3\r", 1, 3},
    };
    for (const Case& c : cases) {
        Session s(c.keys);
        int first = -1, second = -1;
        const int status = s.run([&] {
            readInt(first);
            readInt(second);
        });
        EXPECT_EQ(status, -1) << c.name << ": the reads found the input ended";
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(second, c.second) << c.name;
        EXPECT_EQ(s.platform.unread(), "") << c.name;
    }
}

// What a read takes after one key press at the pause: the pause must take
// every byte of the key, and nothing after it.
TEST(PauseKey, TakesOneWholeKey) {
    struct Case {
        const char* name;
        std::vector<std::string> bursts;  // the key at the pause, then the answer
    } cases[] = {
        {"a plain letter", {"k", "y\n"}},
        {"an accented letter", {"\xc3\xa9", "y\n"}},
        {"an accented letter, the answer typed ahead", {"\xc3\xa9y\n"}},
        {"a three-byte character", {"\xe2\x82\xac", "y\n"}},
        {"a four-byte character", {"\xf0\x9f\x8d\x8b", "y\n"}},
        {"alt+k", {"\x1bk", "y\n"}},
        {"alt with an accented letter", {"\x1b\xc3\xa9", "y\n"}},
        {"a lone esc", {"\x1b", "y\n"}},
        {"an arrow", {"\x1b[A", "y\n"}},
        {"F1", {"\x1bOP", "y\n"}},
        {"F10", {"\x1b[21~", "y\n"}},
        {"a stray lead byte before the answer", {"\xc3y\n"}},
        {"enter", {"\n", "y\n"}},
    };
    for (const Case& c : cases) {
        Session s;
        typeBursts(s, c.bursts);
        pauseScreen();
        EXPECT_EQ(readWord(), "y") << c.name;
        EXPECT_EQ(s.platform.unread(), "") << c.name;
        EXPECT_EQ(s.screen().row(0), "Press any key to continue . . .") << c.name;
        EXPECT_EQ(s.screen().row(1), "y") << c.name;  // only the answer is echoed
    }
}

// Two pauses in a row, as after a day's sales and at the ending: each key
// press is one pause.
TEST(PauseKey, EachPressServesOnePause) {
    Session s("\xc3\xa9\x1bk\x1b[A");
    for (int i = 0; i < 3; ++i) pauseScreen();
    EXPECT_EQ(s.platform.unread(), "");
    EXPECT_EQ(s.platform.events.size(), 3u);
}

// Where the typing shows, for each way standard input and output may be
// bound: on the console when both are terminals, on the controlling
// terminal when only input is, nowhere when input is piped. Never in the
// game's text.
TEST(Echo, GoesToTheConsoleNeverIntoTheOutput) {
    struct Case {
        const char* name;
        bool inputTerminal, outputTerminal;
        std::string keys;
        std::string echoed;  // what the controlling terminal gets
        std::string row0;    // what the console shows, when output is a terminal
    } cases[] = {
        {"both terminals", true, true, "Sad\x7fm\tX\n", "", "> Sam   X"},
        {"output redirected", true, false, "Sad\x7fm\tX\n", "Sad\b \bm\tX\n", ""},
        {"output redirected, a bad byte", true, false, "S\xff\n", "S\xEF\xBF\xBD\n", ""},
        {"output redirected, a C1 control", true, false, "S\xc2\x9b\n", "S\xEF\xBF\xBD\n", ""},
        {"output redirected, a letter", true, false, "Zo\xc3\xab\n", "Zo\xc3\xab\n", ""},
        {"input piped", false, false, "Sam\tX\n", "", ""},
        {"input piped, output a terminal", false, true, "Sam\tX\n", "", "> "},
    };
    for (const Case& c : cases) {
        Session s(c.keys, Session::kClock, c.inputTerminal, c.outputTerminal);
        writeText("> ");
        readLine();
        writeText("next");
        EXPECT_EQ(s.platform.text, "> next") << c.name;
        EXPECT_EQ(s.platform.echoed, c.echoed) << c.name;
        if (c.outputTerminal) {
            EXPECT_EQ(s.screen().row(0), c.row0 + (c.inputTerminal ? "" : "next")) << c.name;
        } else {
            EXPECT_EQ(s.platform.output, "> next") << c.name;
        }
    }
}

// A character typed at a prompt reaches the terminal as its exact UTF-8
// bytes, four-byte ones too; a control character of the C1 range (U+0080
// to U+009F, which a terminal may act on) shows as U+FFFD instead and is
// never sent raw.
TEST(Echo, TypedCharactersReachTheTerminalExactlyOrAsAStandIn) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string typed;
        std::string shown;  // the bytes the terminal gets for it
    } cases[] = {
        {"e acute, two bytes", "\xC3\xA9", "\xC3\xA9"},
        {"euro sign, three bytes", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"U+1F600, four bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"U+10FFFF, the last character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"U+0080, the first C1 control", "\xC2\x80", fffd},
        {"U+009F, the last C1 control", "\xC2\x9F", fffd},
        {"U+00A0, just past them", "\xC2\xA0", "\xC2\xA0"},
    };
    for (const Case& c : cases) {
        Session s(c.typed + "\n");
        writeText("> ");
        readLine();
        const std::string& sent = s.platform.output;
        EXPECT_NE(sent.find(c.shown), std::string::npos) << c.name;
        if (c.shown != c.typed) {
            EXPECT_EQ(sent.find(c.typed), std::string::npos) << c.name;
        }
    }
}

// With output redirected a Tab's width on the controlling terminal is
// counted from the echo's own start of line, so Backspace takes it back.
TEST(Echo, TabOnTheControllingTerminalIsTakenBackWhole) {
    Session s("ab\t\x7f\ncd\t\x7f\n", Session::kClock, true, false);
    EXPECT_EQ(readLine(), "ab");
    EXPECT_EQ(readLine(), "cd");
    EXPECT_EQ(s.platform.echoed,
              "ab\t\b \b\b \b\b \b\b \b\b \b\b \b\n"
              "cd\t\b \b\b \b\b \b\b \b\b \b\b \b\n");
}

}  // namespace
