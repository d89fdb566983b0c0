// The Windows console platform's two pure parts: which cells a draw writes
// into the console buffer, and which bytes a key event gives the line
// editor.
#include "backends/windows/windows_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer/screen.h"

namespace {

// ---- Rendering -----------------------------------------------------------

struct Written {
    wchar_t ch;
    WORD attr;
};

// The console as the runs of a frame leave it: cols x rows cells, 0 where
// nothing was written.
struct FakeConsole {
    int cols, rows;
    std::vector<Written> cells;
    int writes = 0;  // cells written, over all frames

    FakeConsole(int c, int r) : cols(c), rows(r), cells(static_cast<std::size_t>(c * r), {0, 0}) {}

    void apply(const ConsoleFrame& frame) {
        for (const ConsoleRun& run : frame.runs) {
            ASSERT_GE(run.x, 0);
            ASSERT_LE(run.x + static_cast<int>(run.cells.size()), cols)
                << "run past the right edge";
            ASSERT_LT(run.y, rows);
            for (std::size_t i = 0; i < run.cells.size(); ++i) {
                cells[static_cast<std::size_t>(run.y * cols + run.x) + i] = {
                    run.cells[i].Char.UnicodeChar, run.cells[i].Attributes};
                ++writes;
            }
        }
    }
    Written at(int x, int y) const { return cells[static_cast<std::size_t>(y * cols + x)]; }
    std::wstring row(int y) const {
        std::wstring text;
        for (int x = 0; x < cols; ++x) text += at(x, y).ch;
        return text.substr(0, text.find_last_not_of(L' ') + 1);
    }
};

class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        resetScreen(s);
        screenResizeWindow(s, 80, 25);
        forgetConsoleView(view, 80, 25);
    }
    void draw() {
        renderConsole(s, view, frame);
        console.apply(frame);
    }
    void writeAt(int x, int y, WORD attr, const char* text) {
        screenSetCursor(s, x, y);
        s.attribute = attr;
        screenWrite(s, text);
    }

    Screen s;
    ConsoleView view;
    ConsoleFrame frame;
    FakeConsole console{80, 25};
};

TEST_F(Render, FirstDrawWritesEveryCellWithTheGamesAttributes) {
    writeAt(3, 2, 0x1E, "Hi");  // yellow on blue
    writeAt(0, 24, 0x8C, "!");  // bright red on grey: the top bit is kept too
    draw();
    EXPECT_EQ(console.writes, 80 * 25);
    EXPECT_EQ(console.at(3, 2).ch, L'H');
    EXPECT_EQ(console.at(3, 2).attr, 0x1E);
    EXPECT_EQ(console.at(4, 2).ch, L'i');
    EXPECT_EQ(console.at(5, 2).ch, L' ');
    EXPECT_EQ(console.at(5, 2).attr, 0);  // a fresh buffer is black
    EXPECT_EQ(console.at(0, 24).attr, 0x8C);
    EXPECT_EQ(frame.cursor.X, 1);
    EXPECT_EQ(frame.cursor.Y, 24);
}

TEST_F(Render, LaterDrawsWriteOnlyTheCellsThatChanged) {
    writeAt(0, 0, 0x07, "Cash: 10.00");
    draw();
    int before = console.writes;

    // The same text again, then a new value differing in two cells.
    writeAt(0, 0, 0x07, "Cash: 10.00");
    draw();
    EXPECT_TRUE(frame.runs.empty()) << "unchanged cells were written again";
    writeAt(6, 0, 0x07, "12.50");
    draw();
    ASSERT_EQ(frame.runs.size(), 2u);  // "2" and "5": two runs, the '.' between left alone
    EXPECT_EQ(console.writes - before, 2);
    EXPECT_EQ(console.row(0), L"Cash: 12.50");

    // The same character in another colour is a change.
    writeAt(0, 0, 0x0E, "C");
    draw();
    ASSERT_EQ(frame.runs.size(), 1u);
    EXPECT_EQ(frame.runs[0].cells.size(), 1u);
    EXPECT_EQ(console.at(0, 0).attr, 0x0E);
    EXPECT_EQ(frame.cursor.X, 1);
    EXPECT_EQ(frame.cursor.Y, 0);
}

TEST_F(Render, ShowsTheWindowWhereTheBufferHasScrolledIt) {
    for (int i = 0; i < 30; ++i) {
        s.attribute = 0x07;
        screenWrite(s, "line " + std::to_string(i) + "\n");
    }
    ASSERT_EQ(s.windowTop, 6);  // row 30 holds the cursor and is the window's last
    draw();
    EXPECT_EQ(console.row(0), L"line 6");
    EXPECT_EQ(console.row(23), L"line 29");
    EXPECT_EQ(console.row(24), L"");
    EXPECT_EQ(frame.cursor.X, 0);
    EXPECT_EQ(frame.cursor.Y, 24);
}

TEST_F(Render, AWindowThatMovesShowsTheRowsThatMovedInto) {
    for (int i = 0; i < 25; ++i) {
        s.attribute = 0x07;
        screenWrite(s, "row " + std::to_string(i) + (i < 24 ? "\n" : ""));
    }
    draw();
    ASSERT_EQ(s.windowTop, 0);
    EXPECT_EQ(console.row(24), L"row 24");
    // One more line: the window moves down one row, the buffer's rows do
    // not change, yet every row of the console shows another one.
    screenWrite(s, "\nrow 25");
    ASSERT_EQ(s.windowTop, 1);
    draw();
    for (int r = 0; r < 25; ++r)
        EXPECT_EQ(console.row(r), L"row " + std::to_wstring(r + 1)) << "console row " << r;
    // The cells both rows have in common ("row ") are not written again.
    EXPECT_LT(console.writes, 80 * 25 + 25 * 3);
}

TEST_F(Render, ClearAfterAFullScreenRewritesOnlyWhatWasShown) {
    writeAt(0, 0, 0x0A, "Sales for the day:");
    writeAt(0, 1, 0x0A, "Income");
    draw();
    int before = console.writes;
    s.attribute = 0;
    screenClear(s);
    draw();
    // Blanks over the 24 characters; the rest already is blank in black.
    EXPECT_EQ(console.writes - before, 18 + 6);
    EXPECT_EQ(console.row(0), L"");
    EXPECT_EQ(console.row(1), L"");
}

TEST_F(Render, AWindowWiderThanTheBufferShowsBlackBeyondIt) {
    constexpr int kCols = Screen::kWidth + 10;
    screenResizeWindow(s, kCols, 30);
    forgetConsoleView(view, kCols, 30);
    console = FakeConsole(kCols, 30);
    s.attribute = 0x70;
    screenFill(s, U' ', 0x70, Screen::kWidth * 30);
    draw();
    EXPECT_EQ(console.at(Screen::kWidth - 1, 0).attr, 0x70);
    EXPECT_EQ(console.at(Screen::kWidth, 0).attr, 0);
    EXPECT_EQ(console.at(kCols - 1, 29).attr, 0);
}

TEST_F(Render, CharactersBeyondOneCellBecomeTheReplacementCharacter) {
    writeAt(0, 0, 0x07, "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\x8B");  // é € and a lemon emoji
    draw();
    EXPECT_EQ(console.at(0, 0).ch, static_cast<wchar_t>(0xE9));
    EXPECT_EQ(console.at(2, 0).ch, static_cast<wchar_t>(0x20AC));
    EXPECT_EQ(console.at(4, 0).ch, static_cast<wchar_t>(0xFFFD));
}

// A letter two columns wide fills two console cells, marked as its leading
// and trailing halves, as the console keeps such letters; a letter with an
// accent typed after it shows its letter (a cell holds one character).
TEST_F(Render, WideLettersTakeTwoCellsAndAccentsTheirLetter) {
    writeAt(0, 0, 0x0E,
            "a\xE5\xB1\xB1"
            "b e\xCC\x81!");
    draw();
    EXPECT_EQ(console.at(0, 0).ch, L'a');
    EXPECT_EQ(console.at(1, 0).ch, static_cast<wchar_t>(0x5C71));
    EXPECT_EQ(console.at(1, 0).attr, 0x0E | COMMON_LVB_LEADING_BYTE);
    EXPECT_EQ(console.at(2, 0).ch, static_cast<wchar_t>(0x5C71));
    EXPECT_EQ(console.at(2, 0).attr, 0x0E | COMMON_LVB_TRAILING_BYTE);
    EXPECT_EQ(console.row(0), L"a\u5C71\u5C71b e!");
    // Half of it overwritten: the other half is a blank, on both sides.
    writeAt(2, 0, 0x0E, "x");
    draw();
    EXPECT_EQ(console.row(0), L"a xb e!");
    EXPECT_EQ(console.at(1, 0).attr, 0x0E);
}

// A letter given twenty marks shows its letter alone, and the cell after
// it is untouched by the marks past the two the buffer keeps.
TEST_F(Render, ALetterWithTwentyMarksShowsItsLetter) {
    std::string text = "o";
    for (int i = 0; i < 20; ++i) text += "\xCC\x88";
    text += "k";
    writeAt(0, 0, 0x0E, text.c_str());
    draw();
    EXPECT_EQ(console.row(0), L"ok");
    EXPECT_EQ(console.at(0, 0).attr, 0x0E);
}

TEST_F(Render, TooSmallWindowShowsTheNoticeUntilItGrows) {
    writeAt(0, 0, 0x0E, "the game");
    forgetConsoleView(view, 60, 20);
    console = FakeConsole(60, 20);
    draw();
    EXPECT_EQ(console.row(0), L"Squeezeborough needs a terminal of at least 80x24; this one");
    EXPECT_EQ(console.row(1), L"is 60x20. Enlarge it to go on.");
    EXPECT_EQ(console.row(2), L"");
    EXPECT_EQ(console.at(0, 0).attr, 0x07);
    EXPECT_EQ(console.writes, 60 * 20);
    EXPECT_EQ(frame.cursor.X, 30);
    EXPECT_EQ(frame.cursor.Y, 1);
    draw();
    EXPECT_TRUE(frame.runs.empty()) << "the notice was written again";

    forgetConsoleView(view, 80, 25);
    console = FakeConsole(80, 25);
    draw();
    EXPECT_EQ(console.writes, 80 * 25);
    EXPECT_EQ(console.row(0), L"the game");
    EXPECT_EQ(console.at(0, 0).attr, 0x0E);
}

// ---- Keys ----------------------------------------------------------------

KEY_EVENT_RECORD key(WORD vk, wchar_t ch, bool down = true, WORD repeat = 1) {
    KEY_EVENT_RECORD k{};
    k.bKeyDown = down;
    k.wRepeatCount = repeat;
    k.wVirtualKeyCode = vk;
    k.uChar.UnicodeChar = ch;
    return k;
}

TEST(Keys, EachKeyGivesTheBytesATerminalWouldSend) {
    struct Case {
        const char* name;
        KEY_EVENT_RECORD event;
        std::string bytes;
        bool press;
    } cases[] = {
        {"letter", key('A', L'a'), "a", true},
        {"digit", key('7', L'7'), "7", true},
        {"release", key('A', L'a', false), "", false},
        {"Enter", key(VK_RETURN, L'\r'), "\r", true},
        {"Ctrl-Enter", key(VK_RETURN, L'\n'), "\r", true},
        {"Backspace", key(VK_BACK, 0x08), "\x08", true},
        {"Ctrl-U", key('U', 0x15), "\x15", true},
        {"Esc empties the line", key(VK_ESCAPE, 0x1B), "\x15", true},
        {"Ctrl-D", key('D', 0x04), "\x04", true},
        {"Ctrl-Z ends input", key('Z', 0x1A), "\x04", true},
        {"e acute", key(0, 0xE9), "\xC3\xA9", true},
        {"euro sign", key(0, 0x20AC), "\xE2\x82\xAC", true},
        {"held key", key('X', L'x', true, 3), "xxx", true},
        {"Tab", key(VK_TAB, L'\t'), "\t", true},
        {"arrow", key(VK_UP, 0), "\x1b[A", true},
        {"left arrow", key(VK_LEFT, 0), "\x1b[D", true},
        {"Delete", key(VK_DELETE, 0), "\x1b[3~", true},
        {"F1", key(VK_F1, 0), "\x1bOP", true},
        {"F12", key(VK_F12, 0), "\x1b[24~", true},
        {"held arrow", key(VK_DOWN, 0, true, 2), "\x1b[B\x1b[B", true},
        {"Windows key", key(VK_LWIN, 0), "", false},
        {"menu key", key(VK_APPS, 0), "", true},
        {"Shift alone", key(VK_SHIFT, 0), "", false},
        {"Ctrl alone", key(VK_CONTROL, 0), "", false},
        {"Alt code on Alt's release", key(VK_MENU, 0xE4, false), "\xC3\xA4", true},
        {"Alt released alone", key(VK_MENU, 0, false), "", false},
    };
    for (const Case& c : cases) {
        wchar_t high = 0;
        KeyBytes got = translateKey(c.event, high);
        EXPECT_EQ(got.bytes, c.bytes) << c.name;
        EXPECT_EQ(got.press, c.press) << c.name;
    }
}

TEST(Keys, ACharacterBeyondU_FFFFComesFromItsTwoHalves) {
    wchar_t high = 0;
    // U+1F34B, a lemon: D83C DF4B in UTF-16, F0 9F 8D 8B in UTF-8. The
    // first half is no key press of its own.
    KeyBytes first = translateKey(key(0, 0xD83C), high);
    EXPECT_EQ(first.bytes, "");
    EXPECT_FALSE(first.press);
    EXPECT_EQ(translateKey(key(0, 0xDF4B), high).bytes, "\xF0\x9F\x8D\x8B");
    // A second half on its own gives nothing.
    EXPECT_EQ(translateKey(key(0, 0xDF4B), high).bytes, "");
    // A first half followed by an ordinary key is dropped.
    EXPECT_EQ(translateKey(key(0, 0xD83C), high).bytes, "");
    EXPECT_EQ(translateKey(key('B', L'b'), high).bytes, "b");
    EXPECT_EQ(translateKey(key(0, 0xDF4B), high).bytes, "");
}

}  // namespace
