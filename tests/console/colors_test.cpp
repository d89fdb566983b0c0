/*
 * Drives the colour and cursor calls through a session and reads the result back from an emulated
 * terminal, so a check covers the whole path from attribute to displayed cell. An attribute is one
 * number: the foreground in the low four bits plus sixteen times the background. The calls share
 * that current attribute and the cursor, so the order of calls within a test matters.
 */
#include "console/colors.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "support/harness.h"

namespace {

TEST(Colors, ConstantsKeepTheConsoleAttributeValues) {
    const WORD foregrounds[] = {fWHITE,      fBLACK,         fBLUE,         fGREEN,
                                fTEAL,       fRED,           fPURPLE,       fBROWN,
                                fGREY,       fBRIGHT_BLUE,   fBRIGHT_GREEN, fBRIGHT_TEAL,
                                fBRIGHT_RED, fBRIGHT_PURPLE, fYELLOW,       fBRIGHT_WHITE};
    const WORD backgrounds[] = {bWHITE,      bBLACK,         bBLUE,         bGREEN,
                                bTEAL,       bRED,           bPURPLE,       bBROWN,
                                bGREY,       bBRIGHT_BLUE,   bBRIGHT_GREEN, bBRIGHT_TEAL,
                                bBRIGHT_RED, bBRIGHT_PURPLE, bYELLOW,       bBRIGHT_WHITE};
    // White and grey are both 7, so 7 appears twice and 8 not at all. The three arrays are matched
    // by position: a reordered name needs its value moved too.
    const int values[] = {7, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(foregrounds[i], values[i]) << "row " << i;
        EXPECT_EQ(backgrounds[i], values[i] * 16) << "row " << i;
    }
}

TEST(Colors, InitScreenBlanksInThePairAndLeavesTheCursor) {
    Session s;
    writeText("old text\nmore old text");
    setCoord(5, 3);
    initScreen(fYELLOW, bBLACK);
    VtScreen& screen = s.screen();
    EXPECT_EQ(screen.dump(), "");
    EXPECT_EQ(screen.cursorCol(), 5);
    EXPECT_EQ(screen.cursorRow(), 3);
    EXPECT_EQ(screen.bg(0, 0), 0);
    // Column 150 lies past the buffer's 120 columns, where the terminal must be black as well.
    EXPECT_EQ(screen.bg(150, 50), 0);
    writeText("Hi");
    EXPECT_EQ(s.screen().text(5, 3, 2), "Hi");
    EXPECT_EQ(s.screen().fg(5, 3), 14);
    EXPECT_EQ(currentAttribute(), 14);
}

TEST(Colors, SettersReplaceTheirHalfAndOrInWholeValues) {
    Session s;
    initScreen(fYELLOW, bBLACK);
    setForegroundColor(fBRIGHT_RED);
    writeText("A");
    EXPECT_EQ(currentAttribute(), 12);  // the yellow is dropped, not or-ed in
    setBackgroundColor(bBLUE);
    writeText("B");
    // Blue background 1 * 16 plus the kept foreground 12 gives 28.
    EXPECT_EQ(currentAttribute(), 28);
    // Both halves go to zero first: with the blue background still in force, or-ing in 64 would
    // give 80, not 64.
    setColors(fBLACK, bBLACK);
    setForegroundColor(bRED);  // a background value as the foreground: black on red
    writeText("C");
    EXPECT_EQ(currentAttribute(), 64);
    VtScreen& screen = s.screen();
    EXPECT_EQ(screen.fg(0, 0), 12);
    EXPECT_EQ(screen.bg(0, 0), 0);
    EXPECT_EQ(screen.fg(1, 0), 12);
    EXPECT_EQ(screen.bg(1, 0), 1);
    EXPECT_EQ(screen.fg(2, 0), 0);
    EXPECT_EQ(screen.bg(2, 0), 4);
}

TEST(Colors, EveryForegroundReachesTheTerminalAsItsOwnColour) {
    Session s;
    initScreen(fYELLOW, bBLACK);
    // One letter per colour, so the column number is also the expected colour.
    for (WORD c = 0; c < 16; ++c) {
        setForegroundColor(c);
        writeText("x");
    }
    for (int c = 0; c < 16; ++c) EXPECT_EQ(s.screen().fg(c, 0), c) << "colour " << c;
}

TEST(Colors, SetCoordAfterClearWritesAtTheTopLeft) {
    Session s;
    initScreen(fYELLOW, bBLACK);
    writeText("\n\n\nsomewhere");
    clearScreen();
    setCoord(0, 0);
    writeText("corner");
    EXPECT_EQ(s.screen().dump(), "corner\n");
    setCoord(43, 23);
    writeText("X");
    EXPECT_EQ(s.screen().text(43, 23, 1), "X");
    // Writing X at column 43 left the cursor at 44, which is where Y must land.
    setCoord(-1, 2);  // off the screen: the cursor stays
    writeText("Y");
    EXPECT_EQ(s.screen().text(44, 23, 1), "Y");
}

TEST(Colors, ClearScreenKeepsTheColoursInForce) {
    Session s;
    initScreen(fYELLOW, bBLACK);
    setForegroundColor(fBRIGHT_TEAL);
    clearScreen();
    writeText("t");
    EXPECT_EQ(s.screen().fg(0, 0), 11);
}

TEST(Colors, PipedOutputCarriesTextWithoutEscapeSequences) {
    Session s("", Session::kClock, true, false);
    initScreen(fYELLOW, bBLACK);
    setForegroundColor(fBRIGHT_RED);
    setCoord(10, 10);
    clearScreen();
    writeText("plain\n");
    // An exact match: the move to (10,10) must not turn into padding spaces or line breaks either.
    EXPECT_EQ(s.platform.output, "plain\n");
}

}  // namespace
