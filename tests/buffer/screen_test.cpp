// The console buffer alone: where text lands, when it wraps and scrolls,
// and where the window stands after a path of cursor moves.
#include "buffer/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A fresh buffer with a window of the given size.
Screen freshScreen(int cols = 80, int rows = 24) {
    Screen s;
    resetScreen(s);
    screenResizeWindow(s, cols, rows);
    return s;
}

// Characters of a row from col on, len cells, as ASCII ('?' otherwise).
std::string rowText(const Screen& s, int row, int col = 0, int len = -1) {
    if (len < 0) len = Screen::kWidth - col;
    std::string text;
    for (int x = col; x < col + len; ++x) {
        char32_t ch = cellAt(s, x, row).ch;
        text += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return text;
}

TEST(ScreenBuffer, LongLineWrapsAtTheBufferEdge) {
    Screen s = freshScreen();
    s.attribute = 14;
    screenWrite(s, std::string(Screen::kWidth, 'a') + "bcdef");
    EXPECT_EQ(rowText(s, 0), std::string(Screen::kWidth, 'a'));
    EXPECT_EQ(rowText(s, 1, 0, 6), "bcdef ");
    EXPECT_EQ(s.cursorX, 5);
    EXPECT_EQ(s.cursorY, 1);
    EXPECT_EQ(cellAt(s, 119, 0).attr, 14);
    EXPECT_EQ(cellAt(s, 4, 1).attr, 14);
}

// A character written in the buffer's last column moves the cursor to
// column 0 of the next row, whatever its encoding, and the window, which
// had scrolled right to show that column, follows it back left and down.
TEST(ScreenBuffer, ACharacterInTheLastColumnMovesTheCursorAndWindowOn) {
    struct Case {
        const char* name;
        std::string text;
        char32_t ch;
    } cases[] = {
        {"an ASCII letter", "a", U'a'},
        {"an accented letter", "\xC3\xA9", 0xE9},
        // One column wide, as an emoji is not: a wide letter that does not
        // fit goes to the next row whole.
        {"a four-byte character", "\xF0\x9D\x84\x9E", 0x1D11E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s = freshScreen(80, 24);
        screenSetCursor(s, Screen::kWidth - 1, 23);
        ASSERT_EQ(s.windowLeft, Screen::kWidth - 80);
        screenWrite(s, c.text);
        EXPECT_EQ(cellAt(s, Screen::kWidth - 1, 23).ch, c.ch);
        EXPECT_EQ(s.cursorX, 0);
        EXPECT_EQ(s.cursorY, 24);
        EXPECT_EQ(s.windowLeft, 0);
        EXPECT_EQ(s.windowTop, 1);
    }
}

TEST(ScreenBuffer, LineBreakAfterAFullRowLeavesAnEmptyRow) {
    // The console moves to the next row as soon as the last column is
    // written, so a line break there is a second move.
    Screen s = freshScreen();
    screenWrite(s, std::string(Screen::kWidth, 'x') + "\nnext");
    EXPECT_EQ(rowText(s, 1), std::string(Screen::kWidth, ' '));
    EXPECT_EQ(rowText(s, 2, 0, 4), "next");
    EXPECT_EQ(s.cursorY, 2);
    EXPECT_EQ(s.cursorX, 4);
}

TEST(ScreenBuffer, WritingBelowTheLastRowScrollsTheBufferUp) {
    Screen s = freshScreen();
    screenWrite(s, "top row");
    s.attribute = 10;
    screenSetCursor(s, 0, Screen::kHeight - 1);
    screenWrite(s, "bottom\nnew");
    EXPECT_EQ(rowText(s, 0, 0, 7), "       ") << "the top row scrolled out";
    EXPECT_EQ(rowText(s, Screen::kHeight - 2, 0, 6), "bottom");
    EXPECT_EQ(rowText(s, Screen::kHeight - 1, 0, 4), "new ");
    EXPECT_EQ(cellAt(s, 50, Screen::kHeight - 1).attr, 10) << "new row in the current colours";
    EXPECT_EQ(s.cursorY, Screen::kHeight - 1);
    EXPECT_EQ(s.windowTop, Screen::kHeight - 24);
}

TEST(ScreenBuffer, ControlCharactersActAsTheConsoleDoes) {
    Screen s = freshScreen();
    screenWrite(s, "ab\tc");  // tab: blanks to column 8
    EXPECT_EQ(rowText(s, 0, 0, 10), "ab      c ");
    screenWrite(s, "\rX");  // carriage return: column 0 of the same row
    EXPECT_EQ(rowText(s, 0, 0, 3), "Xb ");
    screenSetCursor(s, 0, 3);
    screenWrite(s, "\bZ");  // back from column 0: the end of the row above
    EXPECT_EQ(rowText(s, 2, Screen::kWidth - 1, 1), "Z");
    EXPECT_EQ(s.cursorX, 0);
    EXPECT_EQ(s.cursorY, 3);
    screenWrite(s, "q\b\b");  // twice back from column 1
    EXPECT_EQ(s.cursorX, Screen::kWidth - 1);
    EXPECT_EQ(s.cursorY, 2);
}

TEST(ScreenBuffer, Utf8LettersTakeOneCellEvenWhenSplitAcrossWrites) {
    Screen s = freshScreen();
    screenWrite(s, "Zo\xC3");
    screenWrite(s, "\xA9");
    screenWrite(s, "!\xFF.\xE2\x82");  // a stray byte, then a sequence cut short
    screenWrite(s, "x");
    EXPECT_EQ(cellAt(s, 2, 0).ch, U'\u00E9');
    EXPECT_EQ(cellAt(s, 3, 0).ch, U'!');
    EXPECT_EQ(cellAt(s, 4, 0).ch, U'\uFFFD');
    EXPECT_EQ(cellAt(s, 5, 0).ch, U'.');
    EXPECT_EQ(cellAt(s, 6, 0).ch, U'\uFFFD') << "the cut sequence";
    EXPECT_EQ(cellAt(s, 7, 0).ch, U'x');
    EXPECT_EQ(s.cursorX, 8);
}

// Characters a terminal would act on rather than show (DEL, the C1
// controls U+0080 to U+009F) are held in the buffer as U+FFFD, whoever
// writes them; U+00A0, the first one after, is a letter like any other.
TEST(ScreenBuffer, ControlCharactersBeyondAsciiAreHeldAsAStandIn) {
    Screen s = freshScreen();
    screenWrite(s,
                "a\x7F\xC2\x80\xC2\x9B\xC2\x9F\xC2\xA0"
                "b");
    const char32_t want[] = {U'a', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xA0, U'b'};
    for (int x = 0; x < 7; ++x) EXPECT_EQ(cellAt(s, x, 0).ch, want[x]) << "column " << x;
    EXPECT_EQ(s.cursorX, 7);
}

TEST(ScreenBuffer, CursorOutsideTheBufferStaysWhereItWas) {
    Screen s = freshScreen();
    screenSetCursor(s, 7, 9);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {Screen::kWidth, 0}, {0, Screen::kHeight}}) {
        screenSetCursor(s, x, y);
        EXPECT_EQ(s.cursorX, 7) << x << "," << y;
        EXPECT_EQ(s.cursorY, 9) << x << "," << y;
    }
}

TEST(ScreenBuffer, FillCoversItsCountRowByRowAndLeavesTheCursor) {
    Screen s = freshScreen();
    screenWrite(s, "old");
    screenSetCursor(s, 5, 140);
    screenSetCursor(s, 5, 3);
    screenFill(s, U' ', 14, Screen::kWidth * 133 + 40);  // 133 whole rows, then 40 cells
    EXPECT_EQ(cellAt(s, 0, 0), (Cell{U' ', 14}));
    EXPECT_EQ(cellAt(s, Screen::kWidth - 1, 132), (Cell{U' ', 14}));
    EXPECT_EQ(cellAt(s, 39, 133), (Cell{U' ', 14}));
    EXPECT_EQ(cellAt(s, 40, 133), (Cell{U' ', 0})) << "past the count";
    EXPECT_EQ(cellAt(s, 0, 134), (Cell{U' ', 0}));
    EXPECT_EQ(s.cursorX, 5);
    EXPECT_EQ(s.cursorY, 3);
}

TEST(ScreenBuffer, ClearBlanksInTheCurrentColoursAndGoesToTheTop) {
    Screen s = freshScreen();
    screenSetCursor(s, 10, 200);
    screenWrite(s, "deep down");
    s.attribute = 12;
    screenClear(s);
    EXPECT_EQ(cellAt(s, 10, 200), (Cell{U' ', 12}));
    EXPECT_EQ(cellAt(s, 0, 0), (Cell{U' ', 12}));
    EXPECT_EQ(cellAt(s, 119, 299), (Cell{U' ', 12}));
    EXPECT_EQ(s.cursorX, 0);
    EXPECT_EQ(s.cursorY, 0);
    EXPECT_EQ(s.windowTop, 0);
    EXPECT_EQ(s.windowLeft, 0);
}

TEST(ScreenWindow, FollowsEveryMoveNotOnlyTheLast) {
    // Down to row 50 and back up to row 10: a window placed from the last
    // position alone would stand at the top; the console's stands at 10.
    Screen s = freshScreen(80, 24);
    screenSetCursor(s, 0, 50);
    EXPECT_EQ(s.windowTop, 27) << "the cursor on the window's last row";
    screenSetCursor(s, 0, 10);
    EXPECT_EQ(s.windowTop, 10) << "the cursor on the window's first row";
    screenSetCursor(s, 0, 20);
    EXPECT_EQ(s.windowTop, 10) << "inside the window: no move";

    // Written text moves it too, line by line.
    Screen t = freshScreen(80, 24);
    for (int i = 0; i < 30; ++i) screenWrite(t, "line\n");
    EXPECT_EQ(t.cursorY, 30);
    EXPECT_EQ(t.windowTop, 7);
}

TEST(ScreenWindow, FollowsTheCursorSidewaysPastTheTerminalWidth) {
    Screen s = freshScreen(80, 24);
    screenWrite(s, "Yo " + std::string(90, 'n'));
    EXPECT_EQ(s.cursorX, 93);
    EXPECT_EQ(s.windowLeft, 14);
    screenWrite(s, "\n");
    EXPECT_EQ(s.windowLeft, 0);
    // A window as wide as the buffer never moves sideways.
    Screen wide = freshScreen(Screen::kWidth + 80, 60);
    EXPECT_EQ(wide.windowCols, Screen::kWidth);
    screenWrite(wide, std::string(Screen::kWidth - 10, 'n'));
    EXPECT_EQ(wide.windowLeft, 0);
}

TEST(ScreenWindow, ResizeKeepsTheCursorInViewAndGrowingShowsWhatIsAbove) {
    Screen s = freshScreen(200, 60);
    screenSetCursor(s, 0, 49);  // the name prompt's row
    EXPECT_EQ(s.windowTop, 0);
    screenResizeWindow(s, 80, 24);
    EXPECT_EQ(s.windowTop, 26);
    EXPECT_EQ(s.windowCols, 80);
    screenResizeWindow(s, 80, 40);
    EXPECT_EQ(s.windowTop, 10) << "grown: as much as fits above the cursor";
    screenResizeWindow(s, 200, 60);
    EXPECT_EQ(s.windowTop, 0);
    // Shrinking with the cursor near the top keeps the window where it is.
    screenSetCursor(s, 0, 3);
    screenResizeWindow(s, 80, 24);
    EXPECT_EQ(s.windowTop, 0);
}

TEST(ScreenBuffer, MarksTheRowsItChanges) {
    Screen s = freshScreen();
    screenDrawn(s);
    screenSetCursor(s, 3, 7);
    EXPECT_FALSE(rowChanged(s, 7)) << "a cursor move changes no cell";
    screenWrite(s, "hi\nthere");
    EXPECT_TRUE(rowChanged(s, 7));
    EXPECT_TRUE(rowChanged(s, 8));
    EXPECT_FALSE(rowChanged(s, 9));
}

// Characters as wide as a terminal shows them: a CJK letter or an emoji
// takes two cells, the right one marked as its half.
TEST(ScreenBuffer, WideCharactersTakeTwoCells) {
    Screen s = freshScreen();
    screenWrite(s,
                "a\xE5\xB1\xB1"
                "b\xF0\x9F\x98\x80"
                "c");
    EXPECT_EQ(cellAt(s, 1, 0).ch, U'\u5C71');
    EXPECT_EQ(cellAt(s, 2, 0).ch, kWideTail);
    EXPECT_EQ(cellAt(s, 3, 0).ch, U'b');
    EXPECT_EQ(cellAt(s, 4, 0).ch, U'\U0001F600');
    EXPECT_EQ(cellAt(s, 5, 0).ch, kWideTail);
    EXPECT_EQ(cellAt(s, 6, 0).ch, U'c');
    EXPECT_EQ(s.cursorX, 7);
}

TEST(ScreenBuffer, AWideCharacterWithOneColumnLeftGoesToTheNextRow) {
    Screen s = freshScreen();
    screenSetCursor(s, Screen::kWidth - 1, 3);
    screenWrite(s, "\xE5\xB1\xB1");
    EXPECT_EQ(cellAt(s, Screen::kWidth - 1, 3).ch, U' ') << "the last column stays as it was";
    EXPECT_EQ(cellAt(s, 0, 4).ch, U'\u5C71');
    EXPECT_EQ(cellAt(s, 1, 4).ch, kWideTail);
    EXPECT_EQ(s.cursorX, 2);
    EXPECT_EQ(s.cursorY, 4);
}

// Writing over one half of a wide character blanks the other, as
// terminals do: no half is ever left alone.
TEST(ScreenBuffer, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
    const struct {
        const char* name;
        int x;
        std::u32string row;  // cells 0 to 4 after writing "x" at x
    } cases[] = {
        {"its left half", 1, U"ax b"},
        {"its right half", 2, U"a xb"},
    };
    for (const auto& c : cases) {
        Screen s = freshScreen();
        screenWrite(s,
                    "a\xE5\xB1\xB1"
                    "b");
        screenSetCursor(s, c.x, 0);
        screenWrite(s, "x");
        std::u32string row;
        for (int x = 0; x < 4; ++x) row += cellAt(s, x, 0).ch;
        EXPECT_EQ(row, c.row) << c.name;
    }
}

// A mark (a combining accent, as a decomposed é arrives) joins the cell
// before the cursor and takes no column of its own.
TEST(ScreenBuffer, AMarkJoinsTheCharacterBeforeIt) {
    Screen s = freshScreen();
    screenWrite(s, "Ze\xCC\x81!");
    EXPECT_EQ(cellText(s, cellAt(s, 1, 0)), U"e\u0301");
    EXPECT_EQ(cellAt(s, 2, 0).ch, U'!');
    EXPECT_EQ(s.cursorX, 3);
    // After a wide character, the mark joins its left half.
    screenWrite(s, "\xE5\xB1\xB1\xCC\x88");
    EXPECT_EQ(cellText(s, cellAt(s, 3, 0)), U"\u5C71\u0308");
    EXPECT_EQ(cellAt(s, 4, 0).ch, kWideTail);
    // At column 0, after a wrap, it joins the end of the row above.
    screenSetCursor(s, 0, 5);
    screenWrite(s, "\xCC\x81");
    EXPECT_EQ(cellText(s, cellAt(s, Screen::kWidth - 1, 4)), U" \u0301");
    // With nothing before it at all, it is dropped.
    screenSetCursor(s, 0, 0);
    Screen t = freshScreen();
    screenWrite(t, "\xCC\x81");
    EXPECT_EQ(cellAt(t, 0, 0).ch, U' ');
    EXPECT_EQ(t.cursorX, 0);
}

TEST(ScreenBuffer, MarksAreKeptWithinBounds) {
    // One character keeps at most two marks, as xterm does by default
    // (each step on the way is a character of its own); the same character
    // with the same marks is kept once however often it is written.
    Screen s = freshScreen();
    screenWrite(s, "a");
    for (int i = 0; i < 20; ++i) screenWrite(s, "\xCC\x81");
    EXPECT_EQ(cellText(s, cellAt(s, 0, 0)), U"a\u0301\u0301");
    EXPECT_EQ(s.clusters.size(), 2u);
    for (int i = 0; i < 50; ++i) screenWrite(s, "e\xCC\x81");
    EXPECT_EQ(s.clusters.size(), 3u);
    // Past its two, a mark is dropped whatever it is, and the cursor
    // stays after the character.
    screenSetCursor(s, 0, 1);
    screenWrite(s, "o\xCC\x88\xCC\x81\xCC\x83\xCC\xA3x");
    EXPECT_EQ(cellText(s, cellAt(s, 0, 1)), U"o\u0308\u0301");
    EXPECT_EQ(cellAt(s, 1, 1).ch, U'x');
}

}  // namespace
