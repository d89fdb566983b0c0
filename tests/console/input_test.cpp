#include "console/input.h"

#include <gtest/gtest.h>

#include <string>

#include "console/colors.h"
#include "console/console.h"
#include "screens/setup.h"
#include "support/harness.h"
#include "support/window_check.h"

namespace {

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// A prompt in one colour, then a number read in another, the way the
// game's prompts do it.
int promptAndReadInt(Session& s, bool& ok) {
    setForegroundColor(fYELLOW);
    writeText("Days? ");
    setForegroundColor(fBRIGHT_TEAL);
    int value = -1;
    int status = s.run([&] { ok = readInt(value); });
    EXPECT_EQ(status, -1) << "the program ended";
    return value;
}

TEST(LineEditor, EchoesTheLineAtTheCursorInTheCurrentColour) {
    Session s("Sam\n");
    initScreen(fYELLOW, bBLACK);
    setForegroundColor(fBRIGHT_TEAL);
    writeText("Name: ");
    EXPECT_EQ(readLine(), "Sam");
    VtScreen& screen = s.screen();
    EXPECT_EQ(screen.row(0), "Name: Sam");
    EXPECT_EQ(screen.fg(6, 0), fBRIGHT_TEAL);
    EXPECT_EQ(screen.fg(8, 0), fBRIGHT_TEAL);
    // Enter takes the cursor to the start of the next row.
    EXPECT_EQ(screen.cursorCol(), 0);
    EXPECT_EQ(screen.cursorRow(), 1);
}

TEST(LineEditor, EditingKeys) {
    struct Case {
        const char* name;
        std::string keys;
        std::string line;   // what the read takes
        std::string shown;  // what row 0 shows afterwards
    } cases[] = {
        {"backspace at the start erases nothing",
         "\x7f\x7f"
         "12\n",
         "12", "> 12"},
        {"backspace inside type-ahead",
         "13\x7f"
         "2\n",
         "12", "> 12"},
        {"ctrl-h works like backspace", "19\b2\n", "12", "> 12"},
        {"backspace removes a whole UTF-8 letter",
         "Zo\xc3\xab\x7f"
         "e\n",
         "Zoe", "> Zoe"},
        {"ctrl-u clears the line", "abc\x15xy\n", "xy", "> xy"},
        {"arrow keys are ignored", "1\x1b[D2\n", "12", "> 12"},
        {"other control keys are ignored",
         "1\x01\x07"
         "2\n",
         "12", "> 12"},
        {"ctrl-d inside a line is ignored",
         "ab\x04"
         "c\n",
         "abc", "> abc"},
        {"carriage return ends the line", "ok\r", "ok", "> ok"},
    };
    for (const Case& c : cases) {
        Session s(c.keys);
        writeText("> ");
        EXPECT_EQ(readLine(), c.line) << c.name;
        EXPECT_EQ(s.screen().row(0), c.shown) << c.name;
    }
}

TEST(LineEditor, CtrlDOnAnEmptyLineEndsInputAndTheGame) {
    Session s(
        "\x04"
        "5\n");
    bool ok = true;
    int status = s.run([&] {
        int value;
        ok = readInt(value);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s.platform.unread(), "5\n");  // nothing after it is taken
}

TEST(LineEditor, KeysAreShownOnlyWhenAReadTakesThem) {
    // Keys typed during a wait stay unshown; the read echoes them at its prompt.
    Session s("42\n");
    writeText("drawing...");
    sleepMs(1000);
    setCoord(0, 5);
    writeText("Days? ");
    bool ok = false;
    int value = promptAndReadInt(s, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 42);
    const auto& wait = s.platform.events.at(0);
    EXPECT_EQ(s.platform.output.substr(0, wait.offset).find("42"), std::string::npos);
    EXPECT_EQ(s.screen().row(0), "drawing...");
    EXPECT_EQ(s.screen().row(5), "Days? Days? 42");
    EXPECT_EQ(s.screen().fg(12, 5), fBRIGHT_TEAL);
}

TEST(Pause, TakesTheNextKeyNotWhatTheLineReaderHolds) {
    Session s("25 7\nq8\n");
    int first = 0, second = 0;
    ASSERT_TRUE(readInt(first));
    pauseScreen();  // takes 'q', not " 7" which the stream already holds
    ASSERT_TRUE(readInt(second));
    EXPECT_EQ(first, 25);
    EXPECT_EQ(second, 7);
    EXPECT_EQ(s.platform.unread(), "8\n");
    ASSERT_EQ(s.platform.events.size(), 1u);
    EXPECT_EQ(s.platform.events[0].kind, ScriptedPlatform::Event::Pause);
    EXPECT_EQ(s.screen().row(1), "Press any key to continue . . .");
    EXPECT_EQ(s.screen().cursorRow(), 2);
}

TEST(Pause, KeyLeftAfterALineIsTakenUnechoed) {
    Session s("25\nx");
    int price = 0;
    ASSERT_TRUE(readInt(price));
    pauseScreen();
    EXPECT_EQ(s.platform.unread(), "");
    EXPECT_EQ(s.screen().row(1), "Press any key to continue . . .");
}

TEST(Pause, PipedInputIsNotWaitedFor) {
    Session s("5\n", Session::kClock, false, false);
    pauseScreen();
    EXPECT_TRUE(s.platform.events.empty());
    EXPECT_EQ(s.platform.unread(), "5\n");
    EXPECT_EQ(s.platform.output, "Press any key to continue . . . \n");
}

TEST(PipedInput, IsReadAsItStandsWithoutEcho) {
    Session s("5abc\nSam Smith\n", Session::kClock, false, false);
    int days = 0;
    ASSERT_TRUE(readInt(days));
    EXPECT_EQ(days, 5);
    EXPECT_EQ(readLine(), "abc");
    EXPECT_EQ(readLine(), "Sam Smith");
    EXPECT_EQ(s.platform.output, "");
}

// The reads keep the C++ stream rules; a table of what each entry gives.
TEST(Reads, StreamSemantics) {
    struct Case {
        const char* keys;
        bool intOk;
        int intValue;
        bool thenDoubleOk;
        double doubleValue;
    } cases[] = {
        {"5abc\n", true, 5, false, 0},  // the rest stays for the next read
        {"3.7\n", true, 3, true, 0.7},  // .7 is taken by the next read at once
        {"  \n\n 12 1e3\n", true, 12, true, 1000},
        {"-2 50\n", true, -2, true, 50},
        {"abc\n", false, 0, false, 0},
        {"99999999999\n", false, 0, false, 0},  // too large for an int
        {"7 $50\n", true, 7, false, 0},
        {"7 1e999\n", true, 7, false, 0},  // too large for a double
    };
    for (const Case& c : cases) {
        Session s(c.keys);
        int i = 0;
        ASSERT_EQ(s.run([&] { EXPECT_EQ(readInt(i), c.intOk) << c.keys; }), -1) << c.keys;
        if (!c.intOk) continue;
        EXPECT_EQ(i, c.intValue) << c.keys;
        double d = 0;
        ASSERT_EQ(s.run([&] { EXPECT_EQ(readDouble(d), c.thenDoubleOk) << c.keys; }), -1);
        if (c.thenDoubleOk) {
            EXPECT_DOUBLE_EQ(d, c.doubleValue) << c.keys;
        }
    }
}

TEST(Reads, DiscardDropsAtMostEightyCharacters) {
    Session s(std::string(100, 'x') + "\n42\n");
    int value = 0;
    EXPECT_FALSE(readInt(value));
    discardLine();
    EXPECT_EQ(readLine(), std::string(20, 'x'));  // the tail is left for the next read

    Session t("abc\n42\n");
    EXPECT_FALSE(readInt(value));
    discardLine();
    EXPECT_TRUE(readInt(value));
    EXPECT_EQ(value, 42);
}

TEST(Reads, EndOfInputEndsTheGameInsteadOfRepeating) {
    struct Case {
        const char* name;
        std::string keys;
        std::function<void()> read;
    } cases[] = {
        {"number on empty input", "",
         [] {
             int v;
             readInt(v);
         }},
        {"number after blank lines", "\n\n  \n",
         [] {
             int v;
             readInt(v);
         }},
        {"decimal on empty input", "",
         [] {
             double v;
             readDouble(v);
         }},
        {"line on empty input", "", [] { readLine(); }},
        {"bad entry then nothing", "abc",
         [] {
             int v;
             while (!readInt(v)) discardLine();
         }},
        {"number, then another read", "5",
         [] {
             int v;
             EXPECT_TRUE(readInt(v));
             readInt(v);
         }},
    };
    for (const Case& c : cases) {
        Session s(c.keys);
        EXPECT_EQ(s.run(c.read), 0) << c.name;
    }
    for (bool terminal : {true, false}) {
        Session s("", Session::kClock, terminal, terminal);
        std::string word = "x";
        EXPECT_EQ(s.run([&] { word = readWord(); }), -1);  // a word reads as empty instead
        EXPECT_EQ(word, "");
    }
}

}  // namespace

namespace {

// Typed text shown safe: control characters in caret notation, C1
// controls and bytes that are not UTF-8 as U+FFFD, everything else as is.
TEST(VisibleText, ControlCharactersGetVisibleStandIns) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string typed;
        std::string shown;
    } cases[] = {
        {"escape sequence", "S\x1b[31m", "S^[[31m"},
        {"bell", "a\x07", "a^G"},
        {"carriage return", "Sam\r", "Sam^M"},
        {"delete", "x\x7fy", "x^?y"},
        {"nul", std::string("a\0b", 3), "a^@b"},
        {"unit separator", "\x1f", "^_"},
        {"backspace", "ab\b", "ab^H"},
        {"line break and tab pass", "a\tb\n", "a\tb\n"},
        {"C1 CSI as UTF-8",
         "\xc2\x9b"
         "31m",
         fffd + "31m"},
        {"C1 NEL as UTF-8", "a\xc2\x85", "a" + fffd},
        {"C1 CSI as a raw byte",
         "\x9b"
         "31m",
         fffd + "31m"},
        {"a byte that is never UTF-8", "a\xff", "a" + fffd},
        {"a lead byte without its continuation",
         "\xc3"
         "a",
         fffd + "a"},
        {"a character cut off at the end", "a\xe2\x82", "a" + fffd + fffd},
        {"an overlong slash", "\xc0\xaf", fffd + fffd},
        {"a surrogate", "\xed\xa0\x80", fffd + fffd + fffd},
        {"past U+10FFFF", "\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"letters with accents", "Zo\xc3\xab Ren\xc3\xa9", "Zo\xc3\xab Ren\xc3\xa9"},
        {"no-break space, just past the C1 range",
         "a\xc2\xa0"
         "b",
         "a\xc2\xa0"
         "b"},
        {"euro sign",
         "\xe2\x82\xac"
         "5",
         "\xe2\x82\xac"
         "5"},
        {"CJK", "\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"an accent joined to its letter", "Ze\xcc\x81", "Ze\xcc\x81"},
        {"an accent with nothing before it", "\xcc\x81x", fffd + "x"},
        {"zero-width space",
         "a\xe2\x80\x8b"
         "b",
         "a" + fffd + "b"},
        {"right-to-left mark", "a\xe2\x80\x8f", "a" + fffd},
        {"right-to-left override",
         "\xe2\x80\xae"
         "maS",
         fffd + "maS"},
        {"first strong isolate",
         "\xe2\x81\xa8"
         "x",
         fffd + "x"},
        {"byte order mark",
         "\xef\xbb\xbf"
         "Sam",
         fffd + "Sam"},
        {"a lemon, four bytes", "\xf0\x9f\x8d\x8b", "\xf0\x9f\x8d\x8b"},
        {"plain ASCII", "Sam Smith ~!", "Sam Smith ~!"},
    };
    for (const Case& c : cases) EXPECT_EQ(visibleText(c.typed), c.shown) << c.name;
}

// A name from a file with control characters in it: the game writes it
// with stand-ins wherever it shows it, and no control byte reaches the
// output but the line breaks and Tabs of the game's own text.
TEST(VisibleText, ANameFromAFileNeverWritesControlBytes) {
    Session s("S\x1b[31m\x07\xc2\x9b\r\n1\n1\n", Session::kClock, false, false);
    s.runProgram();
    const std::string& out = s.platform.output;
    EXPECT_NE(out.find("Yo S^[[31m^G\xEF\xBF\xBD! For how many days"), std::string::npos) << out;
    for (char c : out) {
        auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 || c == '\n' || c == '\t') << "control byte " << int(byte);
        EXPECT_NE(byte, 0x7f);
    }
}

// Piped lines ending in CR LF read as the same lines ending in LF; a CR
// anywhere else is part of the text.
TEST(PipedInput, CarriageReturnBeforeALineBreakIsDropped) {
    struct Case {
        const char* name;
        std::string keys;
        std::string name1;
        int days;
    } cases[] = {
        {"CR LF lines", "Sam\r\n12\r\n", "Sam", 12},
        {"LF lines", "Sam\n12\n", "Sam", 12},
        {"two CRs, the second dropped", "Sam\r\r\n12\n", "Sam^M", 12},
        {"a CR inside the line", "S\ram\r\n12\n", "S^Mam", 12},
        {"a CR alone at a line's end", "Sam\r", "Sam^M", -1},
    };
    for (const Case& c : cases) {
        Session s(c.keys, Session::kClock, false, false);
        EXPECT_EQ(readLine(), c.name1) << c.name;
        int days = -1;
        int status = s.run([&] { readInt(days); });
        if (c.days < 0) continue;
        EXPECT_EQ(status, -1) << c.name;
        EXPECT_EQ(days, c.days) << c.name;
    }

    // The stream gets piped input in pieces of 256 bytes: here the CR
    // starts the second piece and its LF follows.
    Session s(std::string(255, ' ') + "7\r\nSam\r\n", Session::kClock, false, false);
    int sugar = 0;
    ASSERT_TRUE(readInt(sugar));
    EXPECT_EQ(sugar, 7);
    EXPECT_EQ(readLine(), "");
    EXPECT_EQ(readLine(), "Sam");
}

}  // namespace

namespace {

// Wide letters, an emoji and a letter with its accent typed as two keys:
// the echo takes the columns a terminal gives them, and Backspace takes
// each character off whole, so the terminal and the game never part.
TEST(LineEditor, WideLettersAndJoinedAccentsAreErasedWhole) {
    const struct {
        const char* name;
        std::string keys;
        std::string line;
        std::string shown;
        int cursor;  // the column after the answer, before its Enter
    } cases[] = {
        {"wide letters", "\xe5\xb1\xb1\xe7\x94\xb0\n", "\xe5\xb1\xb1\xe7\x94\xb0",
         "> \xe5\xb1\xb1\xe7\x94\xb0", 6},
        {"a wide letter erased", "\xe5\xb1\xb1\x7fx\n", "x", "> x", 3},
        {"an emoji erased", "a\xf0\x9f\x98\x80\x7f\n", "a", "> a", 3},
        {"an accent typed after its letter", "Ze\xcc\x81\n", "Ze\xcc\x81", "> Ze\xcc\x81", 4},
        {"a letter and its accent erased at once", "Ze\xcc\x81\x7f\n", "Z", "> Z", 3},
        {"marks past two dropped, from the line too", "a" + repeated("\xcc\x81", 20) + "\n",
         "a\xcc\x81\xcc\x81", "> a\xcc\x81\xcc\x81", 3},
        {"a letter with two marks and a dropped third erased at once",
         "Zo\xcc\x88\xcc\x81\xcc\x83\x7f"
         "e\n",
         "Ze", "> Ze", 4},
        {"an accent with no letter before it",
         "\xcc\x81"
         "a\n",
         "\xef\xbf\xbd"
         "a",
         "> \xef\xbf\xbd"
         "a",
         4},
        {"a zero-width space",
         "a\xe2\x80\x8b"
         "b\n",
         "a\xef\xbf\xbd"
         "b",
         "> a\xef\xbf\xbd"
         "b",
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.keys);
        writeText("> ");
        EXPECT_EQ(readLine(), c.line);
        VtScreen& screen = s.screen();
        EXPECT_EQ(screen.row(0), c.shown);
        const Screen& b = ::screen();
        EXPECT_EQ(windowMismatch(screen, b, windowOf(b), b.windowCols, b.windowRows, b.cursorX,
                                 b.cursorY, 16),
                  "");
        // Where the next answer would be typed: the game's cursor and the
        // terminal's agree on the row the answer took.
        int end = 0;
        for (int x = 0; x < Screen::kWidth; ++x)
            if (cellAt(b, x, 0).ch != U' ') end = x + 1;
        EXPECT_EQ(end, c.cursor);
    }
}

// The name of the report that found the fault: wide letters and an
// emoji, then 12 and two Backspaces at the days prompt. The terminal shows
// what the game holds at every draw.
TEST(LineEditor, AWideNameThenCorrectionsAtTheNextPrompt) {
    Session s(
        "\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e\xf0\x9f\x98\x80\n"
        "12\x7f\x7f"
        "3\n");
    DrawWatch watch(s.platform);
    GameState state;
    ASSERT_EQ(s.run([&] {
        askName(state);
        askDays(state);
    }),
              -1);
    EXPECT_EQ(state.maxDays, 3);
    EXPECT_EQ(watch.wrong, "");
}

}  // namespace
