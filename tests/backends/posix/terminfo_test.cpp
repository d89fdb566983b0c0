// What the game reads of a terminal's description, for the terminal types
// people play in (as Debian's ncurses-base describes them), and how the
// renderer writes for one whose strings are not ECMA-48's.
#include "backends/posix/terminfo.h"

#include <gtest/gtest.h>

#include <string>

#include "backends/shared/ansi.h"

namespace {

TEST(Terminfo, TerminalTypesAndWhatTheyCanDo) {
    const struct {
        const char* term;
        int colors;
        bool backgroundErase;
        bool alternateScreen;
        bool eraseChars;
        bool wrapControl;
    } cases[] = {
        {"xterm-256color", 16, true, true, true, true},
        {"xterm", 8, true, true, true, true},
        {"linux", 8, true, false, true, true},  // the Linux console
        {"tmux-256color", 16, false, true, false, false},
        {"screen", 8, false, true, false, false},
        {"vt100", 0, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        TermCaps caps;
        ASSERT_TRUE(readTermCaps(c.term, caps));
        EXPECT_EQ(caps.colors, c.colors);
        EXPECT_EQ(caps.backgroundErase, c.backgroundErase);
        EXPECT_EQ(!caps.enterAlternate.empty(), c.alternateScreen);
        EXPECT_EQ(caps.eraseChars.present(), c.eraseChars);
        EXPECT_EQ(!caps.wrapOff.empty(), c.wrapControl);
        // All of them defer the wrap in the last column (xenl) or let it be
        // turned off: the last column can be written.
        EXPECT_TRUE(caps.lastColumnSafe);
        // Their cursor addressing is the plain ECMA-48 form, and so are
        // their other moves where they have them.
        EXPECT_TRUE(caps.moveTo.ecma) << caps.moveTo.text;
        for (const Capability* move : {&caps.right, &caps.column, &caps.row})
            EXPECT_EQ(move->ecma, move->present()) << move->text;
        EXPECT_EQ(c.term == std::string("vt100"), !caps.row.present()) << "VPA";
        EXPECT_EQ(caps.clearScreen.find("$<"), std::string::npos) << "padding is dropped";
    }
}

TEST(Terminfo, NoDescriptionOrNoCursorAddressingMeansLines) {
    for (const char* term : {"dumb", "no-such-terminal", ""}) {
        TermCaps caps;
        EXPECT_FALSE(readTermCaps(term, caps)) << term;
    }
    TermCaps caps;
    EXPECT_FALSE(readTermCaps(nullptr, caps)) << "TERM unset";
}

TEST(Terminfo, PaddingIsDroppedFromTheStrings) {
    TermCaps caps;
    ASSERT_TRUE(readTermCaps("vt100", caps));
    // vt100's clear is \E[H\E[J$<50>: the delay was for slow serial lines.
    EXPECT_EQ(caps.clearScreen, "\x1b[H\x1b[J");
    EXPECT_EQ(caps.eraseLine, "\x1b[K");
}

// A VT52 addresses the cursor with ESC Y and two characters: the renderer
// writes what its description says, never an ECMA-48 sequence.
TEST(Terminfo, ATerminalOfAnotherFamilyGetsItsOwnSequences) {
    TermCaps caps;
    ASSERT_TRUE(readTermCaps("vt52", caps));
    EXPECT_FALSE(caps.moveTo.ecma);
    EXPECT_EQ(caps.colors, 0);

    Screen s;
    resetScreen(s);
    screenResizeWindow(s, 80, 24);
    TerminalView view;
    view.caps = caps;
    forgetView(view, 80, 24);
    screenSetCursor(s, 10, 5);
    screenWrite(s, "Hi");
    std::string out;
    renderScreen(s, view, out);
    EXPECT_EQ(out.find("\x1b["), std::string::npos) << out;
    // Clear and home, then ESC Y with the row and the column each plus 32.
    EXPECT_EQ(out, "\x1bH\x1bJ\x1bY%*Hi");
}

}  // namespace
