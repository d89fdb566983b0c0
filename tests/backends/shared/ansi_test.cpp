// The terminal renderer: what a terminal shows after its bytes (read back
// through libvterm), and that it sends only what changed.
#include "backends/shared/ansi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/renderer_ops.h"
#include "support/scripted_platform.h"
#include "support/vt_screen.h"
#include "support/window_check.h"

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
        view.caps = xtermCaps();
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
    // Where nothing was written the terminal is black.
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
            EXPECT_EQ(r.last[at + 1], '[')
                << draw << ": ESC that starts no sequence of ours at " << at;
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

// A long answer at 80 columns scrolls the window sideways: the terminal
// shows the end of the row with the cursor where the typing goes; after
// the Enter the window is back at column 0, and rows that did not change
// meanwhile show their start again.
TEST(Renderer, TheWindowScrollsSidewaysAndBack) {
    Rig r(80, 24);
    r.write(14, "Title at the top");
    screenSetCursor(r.s, 0, 2);
    r.write(11, "Name? " + std::string(90, 'n'));
    r.draw();
    EXPECT_EQ(r.s.windowLeft, 17);
    EXPECT_EQ(r.term.text(0, 2, 79), std::string(79, 'n'));
    EXPECT_EQ(r.term.row(0), "") << "the title lies left of the window";
    EXPECT_EQ(r.term.cursorCol(), 79);
    EXPECT_EQ(r.term.cursorRow(), 2);
    r.write(11, "\n");
    r.draw();
    EXPECT_EQ(r.term.row(0), "Title at the top");
    EXPECT_EQ(r.term.row(2), "Name? " + std::string(74, 'n'));
    EXPECT_EQ(r.term.cursorCol(), 0);
    EXPECT_EQ(r.term.cursorRow(), 3);
}

// After a resize or Ctrl-Z and fg the terminal shows something else, and
// its cursor is wherever the shell left it: the repaint trusts neither.
TEST(Renderer, ARepaintTrustsNothingTheTerminalShowedBefore) {
    Rig r(80, 24);
    // Row 0 blank: the first cell drawn is on the cursor's own row.
    r.write(14, "\nStock: 3");
    r.draw();
    r.term.feed("\x1b[0m\x1b[12;30Hshell output here\r\n$ fg");
    forgetView(r.view, 80, 24);
    r.draw();
    EXPECT_EQ(r.term.row(0), "");
    EXPECT_EQ(r.term.row(1), "Stock: 3");
    EXPECT_EQ(r.term.row(11), "") << "the shell's text is gone";
    EXPECT_EQ(r.term.row(12), "");
    EXPECT_EQ(r.term.fg(0, 1), 14);
    EXPECT_EQ(r.term.cursorCol(), 8);
    EXPECT_EQ(r.term.cursorRow(), 1);
}

// Letters beyond ASCII replaced by others in the same colour, a row of
// them at a time: every one reaches the terminal.
TEST(Renderer, LettersBeyondAsciiReplacedInTheSameColourAreSent) {
    Rig r(80, 24);
    r.write(14, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    r.draw();
    screenSetCursor(r.s, 0, 0);
    r.write(14, "\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0");
    r.draw();
    EXPECT_EQ(r.term.row(0), "\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0");
}

// Runs of random buffer operations (see support/renderer_ops.h) on every
// terminal type: after each draw libvterm shows the window cell for cell.
TEST(RendererDifferential, EveryDrawShowsTheWindowOnEveryTerminalType) {
    for (std::size_t kind = 0; kind < std::size(kRendererTerms); ++kind) {
        for (unsigned seed : {1u, 2u, 3u, 4u}) {
            std::mt19937 random(seed * 7919u + static_cast<unsigned>(kind));
            std::vector<std::uint8_t> bytes(4000);
            for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
            bytes[0] = static_cast<std::uint8_t>(kind);
            EXPECT_EQ(playRendererOps(bytes.data(), bytes.size()), "")
                << kRendererTerms[kind] << ", seed " << seed;
        }
    }
}

// The fuzzer's first finding: a blank given six marks, drawn on a vt100.
// The buffer kept them all, libvterm only five.
TEST(RendererDifferential, ABlankWithSixMarksShowsAsTheBufferHoldsIt) {
    const std::uint8_t input[] = {0x28, 0x60, 0x10, 0x0A, 0x70, 0x76, 0x70,
                                  0x76, 0x0A, 0x0A, 0x76, 0x0A, 0x76};  // KGAQCnB2cHYKCnYKdg==
    EXPECT_EQ(playRendererOps(input, sizeof input), "");
}

// A letter, a blank and a wide letter given 20 marks each, drawn on every
// terminal type: each cell shows its character and two marks, on the
// terminal as in the buffer.
TEST(RendererDifferential, TwentyMarksOnACellShowAsTheBufferHoldsThem) {
    std::string marks;
    for (int i = 0; i < 20; ++i) marks += "\xCC\x81";
    const std::string twoMarks = "\xCC\x81\xCC\x81";
    for (std::size_t kind = 0; kind < std::size(kRendererTerms); ++kind) {
        const std::string name(kRendererTerms[kind]);
        SCOPED_TRACE(name);
        const TermCaps caps = rendererTermCaps(name);
        Screen s;
        resetScreen(s);
        screenResizeWindow(s, 80, 24);
        TerminalView view;
        view.caps = caps;
        forgetView(view, 80, 24);
        VtScreen term(24, 80);
        term.setNewlineReturns(caps.newlineReturns);
        term.feed(caps.wrapOff);
        s.attribute = 14;
        screenWrite(s, "a" + marks + " " + marks + "\xE5\xB1\xB1" + marks + "!");
        std::string bytes;
        renderScreen(s, view, bytes);
        term.feed(bytes);
        EXPECT_EQ(cellText(s, cellAt(s, 0, 0)), U"a\u0301\u0301");
        EXPECT_EQ(term.row(0), "a" + twoMarks + " " + twoMarks + "\xE5\xB1\xB1" + twoMarks + "!");
        EXPECT_EQ(windowMismatch(term, s, windowOf(s), 80, 24, s.cursorX, s.cursorY, caps.colors),
                  "");
        // The same through the fuzzer's runs: one write of "a" and 20
        // marks (piece 0, then piece 10 twenty times), at 80 x 24.
        std::vector<std::uint8_t> run = {static_cast<std::uint8_t>(kind), 0, 0, 20, 0};
        run.insert(run.end(), 20, 10);
        EXPECT_EQ(playRendererOps(run.data(), run.size()), "");
    }
}

// A whole game on each kind of terminal, at the smallest size and a large
// one: every draw shows the window, and a terminal without colours (or
// with NO_COLOR) gets no colour sequence, one with 8 no bright colour.
struct Kind {
    const char* name;
    const char* term;
    bool noColor;
};
void PrintTo(const Kind& kind, std::ostream* os) {
    *os << kind.name;
}
class RendererOnATerminal : public ::testing::TestWithParam<Kind> {};

TEST_P(RendererOnATerminal, AWholeGameShowsTheWindowAtEveryDraw) {
    const Kind kind = GetParam();
    // A name that pushes the prompts past 80 columns, with wide letters, an
    // emoji and a joined accent; a bad answer at each setup prompt; two
    // days; no replay.
    const std::string name =
        "\xE5\xB1\xB1\xE7\x94\xB0 Zoe\xCC\x81 \xF0\x9F\x98\x80 " + std::string(40, 'n');
    const std::string keys = name + "\nx\n2\nabc\n100\n1\n4\n2\n50\n 0\n4\n2\n50\n n\n ";
    for (const TerminalSize size : {TerminalSize{80, 24}, TerminalSize{200, 60}}) {
        SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
        Session s(keys, Session::kClock, true, true, size);
        s.platform.view.caps = capsOf(kind.term);
        if (kind.noColor) s.platform.view.caps.colors = 0;
        const int colors = s.platform.view.caps.colors;
        DrawWatch watch(s.platform);
        EXPECT_EQ(s.runProgram(), 0);
        EXPECT_EQ(s.platform.unread(), "");
        EXPECT_EQ(watch.wrong, "");
        EXPECT_GT(watch.draws, 50);
        for (int n : sgrNumbers(s.platform.output)) {
            if (colors == 0) {
                EXPECT_TRUE(n == 0) << "colour or bold " << n << " without colours";
            } else if (colors == 8) {
                EXPECT_TRUE(n < 90) << "bright colour " << n << " on 8 colours";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, RendererOnATerminal,
    ::testing::Values(Kind{"Xterm256", "xterm-256color", false}, Kind{"Xterm8", "xterm", false},
                      Kind{"LinuxConsole", "linux", false}, Kind{"Tmux", "tmux-256color", false},
                      Kind{"Vt100", "vt100", false}, Kind{"NoColor", "xterm-256color", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
