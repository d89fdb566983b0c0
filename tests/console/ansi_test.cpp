// The terminal renderer: what a terminal shows after its bytes (read back
// through libvterm), and that it sends only what changed.
#include "console/ansi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/vt_screen.h"

namespace {

// A buffer, a renderer's view and an emulated terminal of one size.
struct Rig {
    Screen s;
    TerminalView view;
    VtScreen term;
    std::string last;  // bytes of the last draw

    Rig(int cols, int rows) : term(rows, cols) {
        resetScreen(s);
        screenResizeWindow(s, cols, rows);
        forgetView(view, cols, rows);
    }
    void draw() {
        last.clear();
        renderScreen(s, view, last);
        term.feed(last);
    }
    void write(WORD attr, const std::string& text) {
        s.attribute = attr;
        screenWrite(s, text);
    }
};

TEST(Renderer, DrawsCellsColoursAndCursor) {
    Rig r(200, 60);
    r.write(14, "Hello\n");
    screenSetCursor(r.s, 10, 3);
    r.write(12, "red");
    r.write(0x4E, "Y");  // yellow on red
    r.draw();
    EXPECT_EQ(r.term.row(0), "Hello");
    EXPECT_EQ(r.term.fg(0, 0), 14);
    EXPECT_EQ(r.term.text(10, 3, 3), "red");
    EXPECT_EQ(r.term.fg(10, 3), 12);
    EXPECT_EQ(r.term.fg(13, 3), 14);
    EXPECT_EQ(r.term.bg(13, 3), 4);
    EXPECT_EQ(r.term.bg(0, 0), 0);
    EXPECT_EQ(r.term.cursorCol(), 14);
    EXPECT_EQ(r.term.cursorRow(), 3);
    // Beyond the buffer's 120 columns the terminal is black.
    EXPECT_EQ(r.term.bg(150, 10), 0);
}

TEST(Renderer, SendsOnlyWhatChanged) {
    Rig r(80, 24);
    r.write(14, "Cash: 10.25\nStock: 3");
    r.draw();
    // Nothing changed: only the cursor, which is already in place.
    r.draw();
    EXPECT_EQ(r.last, "");
    // The same text written again over itself changes nothing either.
    screenSetCursor(r.s, 0, 0);
    r.write(14, "Cash: 10.25");
    screenSetCursor(r.s, 8, 1);
    r.draw();
    EXPECT_EQ(r.last, "") << "the cursor was already at (8,1)";
    // One digit changes: one cell, reached with one cursor move (row 1 is
    // the default), and the cursor is left just after it.
    screenSetCursor(r.s, 9, 0);
    r.write(14, "7");
    r.draw();
    EXPECT_EQ(r.last, "\x1b[;10H7");
    EXPECT_EQ(r.term.row(0), "Cash: 10.75");
}

TEST(Renderer, ColourChangesUseTheShortestSgr) {
    const struct {
        WORD from, to;
        std::string sgr;
    } cases[] = {
        {14, 12, "\x1b[91m"},       // foreground only
        {14, 0x1E, "\x1b[44m"},     // background only
        {14, 0x49, "\x1b[94;41m"},  // both
        {14, 7, "\x1b[37m"},       {14, 8, "\x1b[90m"},
    };
    for (const auto& c : cases) {
        Rig r(80, 24);
        r.write(c.from, "a");
        r.draw();
        r.write(c.to, "b");
        r.draw();
        EXPECT_EQ(r.last, c.sgr + "b") << c.to;
    }
}

TEST(Renderer, ShowsTheWindowOfTheBuffer) {
    Rig r(80, 24);
    for (int i = 0; i < 50; ++i) r.write(14, "row " + std::to_string(i) + "\n");
    r.write(11, "prompt? ");
    r.draw();
    // The cursor is on row 50; the window shows rows 27 to 50.
    EXPECT_EQ(r.term.row(0), "row 27");
    EXPECT_EQ(r.term.row(22), "row 49");
    EXPECT_EQ(r.term.row(23), "prompt?");
    EXPECT_EQ(r.term.cursorRow(), 23);
    EXPECT_EQ(r.term.cursorCol(), 8);
    // Back to the top after a clear.
    screenClear(r.s);
    r.write(14, "fresh");
    r.draw();
    EXPECT_EQ(r.term.row(0), "fresh");
    EXPECT_EQ(r.term.row(23), "");
}

TEST(Renderer, NoticeInATooSmallTerminalThenTheGameAgain) {
    Rig r(60, 20);
    r.write(14, "the game");
    r.draw();
    EXPECT_EQ(r.term.row(0), "Squeezeborough needs a terminal of at least 80x24; this one");
    EXPECT_EQ(r.term.row(1), "is 60x20. Enlarge it to go on.");
    EXPECT_EQ(r.term.fg(0, 0), -1) << "plain colours";
    // The notice is sent once, not at every draw.
    r.write(14, " goes on");
    r.draw();
    EXPECT_EQ(r.last, "");

    // Enlarged: the whole window again, with what was written meanwhile.
    VtScreen bigger(24, 80);  // the emulator cannot resize; read from a fresh one
    forgetView(r.view, 80, 24);
    screenResizeWindow(r.s, 80, 24);
    std::string bytes;
    renderScreen(r.s, r.view, bytes);
    bigger.feed(bytes);
    EXPECT_EQ(bigger.row(0), "the game goes on");
    EXPECT_EQ(bigger.fg(0, 0), 14);
    EXPECT_EQ(bigger.cursorCol(), 16);
}

TEST(Renderer, ControlCharactersNeverReachTheTerminal) {
    Rig r(80, 24);
    // As if something raw had got into a cell.
    screenPutCell(r.s, 0, 0, Cell{U'x', 14});
    screenPutCell(r.s, 1, 0, Cell{0x1B, 14});
    screenPutCell(r.s, 2, 0, Cell{0x9B, 14});
    screenPutCell(r.s, 3, 0, Cell{0x9F, 14});  // the last C1 control
    auto sentNoControl = [&r](const char* draw) {
        EXPECT_EQ(r.last.find('\x9b'), std::string::npos) << draw;
        EXPECT_EQ(r.last.find("\xc2\x9f"), std::string::npos) << draw;
        for (std::size_t at = r.last.find('\x1b'); at != std::string::npos;
             at = r.last.find('\x1b', at + 1))
            EXPECT_EQ(r.last[at + 1], '[') << draw << ": ESC that starts no sequence of ours at " << at;
    };
    r.draw();
    sentNoControl("first draw");
    EXPECT_EQ(r.term.text(0, 0, 4), "x???");
    // A change on each side of the first: a gap of one cell in the pen's
    // colours is sent again rather than stepped over, but not that cell.
    screenSetCursor(r.s, 0, 0);
    r.write(14, "A");
    screenSetCursor(r.s, 2, 0);
    r.write(14, "B");
    r.draw();
    sentNoControl("second draw");
    EXPECT_EQ(r.term.text(0, 0, 4), "A?B?");
}

// Random runs of text in random colours at random places, and clears,
// drawn now and then: after every draw each cell of the terminal shows
// what a plain grid kept beside the buffer says was put there last. Runs
// stay inside their row and the window, so the grid needs no console
// rules; they cross eight-cell boundaries, mix plain and wide letters and
// blanks, repeat one letter in a new colour where it was, and come in
// colours with backgrounds, as the game's do.
TEST(Renderer, TerminalShowsWhatWasWrittenThroughRandomDrawsAndClears) {
    const struct {
        int cols, rows;
    } sizes[] = {{80, 24}, {200, 60}};
    const char* const letters[] = {"a", "b", " ", " ", " ", "Z", "~", "\xC3\xA9", "\xE2\x82\xAC"};
    const WORD colours[] = {0x07, 0x0E, 0x0F, 0x0B, 0x1F, 0x4E, 0x70, 0x00, 0x0C, 0x2A};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
        Rig r(size.cols, size.rows);
        std::mt19937 random(20261215);
        const int width = std::min(size.cols, Screen::kWidth);
        const int height = size.rows;
        struct Expected {
            std::string text;
            WORD attr;
            bool cleared;  // only the background shows
        };
        std::vector<Expected> grid(static_cast<std::size_t>(width * height), {" ", 0, true});
        auto check = [&](int step) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const Expected& e = grid[static_cast<std::size_t>(y * width + x)];
                    ASSERT_EQ(r.term.text(x, y, 1), e.text) << "step " << step << " at " << x << "," << y;
                    ASSERT_EQ(r.term.bg(x, y), e.attr >> 4) << "step " << step << " at " << x << "," << y;
                    if (!e.cleared) {
                        ASSERT_EQ(r.term.fg(x, y), e.attr & 0x0F)
                            << "step " << step << " at " << x << "," << y;
                    }
                }
                // Beyond the buffer's columns the terminal shows black.
                for (int x = width; x < size.cols; ++x)
                    ASSERT_EQ(r.term.bg(x, y), 0) << "step " << step << " at " << x << "," << y;
            }
            ASSERT_EQ(r.term.cursorCol(), r.s.cursorX);
            ASSERT_EQ(r.term.cursorRow(), r.s.cursorY);
        };
        WORD attr = 0;
        for (int step = 0; step < 4000; ++step) {
            const auto what = random() % 100;
            if (what < 2) {
                screenClear(r.s);
                for (Expected& e : grid) e = {" ", attr, true};
            } else if (what < 12) {
                attr = colours[random() % std::size(colours)];
                r.s.attribute = attr;
            } else if (what < 17) {
                r.draw();
                check(step);
                if (testing::Test::HasFatalFailure()) return;
            } else {
                const int length = 1 + static_cast<int>(random() % 24);
                const int x = static_cast<int>(random() % static_cast<unsigned>(width - length));
                const int y = static_cast<int>(random() % static_cast<unsigned>(height));
                screenSetCursor(r.s, x, y);
                // A third of the runs repeat one letter, as padding does.
                const bool repeated = random() % 3 == 0;
                const char* const first = letters[random() % std::size(letters)];
                std::string text;
                for (int i = 0; i < length; ++i) {
                    const char* letter = repeated ? first : letters[random() % std::size(letters)];
                    text += letter;
                    grid[static_cast<std::size_t>(y * width + x + i)] = {letter, attr, false};
                }
                screenWrite(r.s, text);
            }
        }
        r.draw();
        check(-1);
    }
}

}  // namespace
