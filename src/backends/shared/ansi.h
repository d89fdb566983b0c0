// Draws the console's window on a terminal that can address its cursor:
// it remembers what the terminal shows and sends only the cells that
// differ, the cursor moves and colour changes they need, as one run of
// bytes for one write. What it sends comes from the terminal's
// capabilities: read from terminfo on a POSIX terminal, built in for
// xterm.js on the web page.
#pragma once

#include <string>
#include <vector>

#include "buffer/notice.h"
#include "buffer/screen.h"

// A capability that takes numbers (a cursor move, a colour). When its
// string is the plain ECMA-48 form, the renderer writes that form itself,
// leaving default numbers out and putting several colours in one SGR.
struct Capability {
    std::string text;  // in terminfo's notation; empty: the terminal lacks it
    bool ecma = false;
    bool present() const { return !text.empty(); }
};

// What the terminal can do.
struct TermCaps {
    // 16 or more: every console colour; 8: a bright foreground is bold in
    // its base colour and a bright background its base colour; 0: no
    // colour at all (a terminal without, or NO_COLOR).
    int colors = 16;
    // bce: erasing blanks cells in the pen's background rather than the
    // terminal's default one.
    bool backgroundErase = false;
    // The tty turns '\n' into CR LF (ONLCR), so '\n' alone starts the next
    // row.
    bool newlineReturns = false;
    // A character in the last column leaves the cursor there (autowrap is
    // off, or the terminal defers the wrap, xenl); otherwise the bottom
    // right cell is never written, lest the screen scroll.
    bool lastColumnSafe = false;

    // Plain strings; empty when the terminal lacks them.
    std::string resetPen;     // sgr0: default colours, no bold
    std::string bold;         // to tell bright from base in 8 colours
    std::string clearScreen;  // blanks everything, cursor home
    std::string eraseLine;    // el: the rest of the row blank
    std::string carriageReturn;
    std::string cursorLeft;     // cub1
    std::string scrollUpOne;    // ind, on the bottom row
    std::string scrollDownOne;  // ri, on the top row
    // Sent when the game takes the terminal and when it gives it back.
    std::string enterAlternate, leaveAlternate;  // smcup, rmcup
    std::string wrapOff, wrapOn;                 // rmam, smam
    std::string showCursor;                      // cnorm

    Capability moveTo;      // cup: row, column
    Capability right;       // cuf
    Capability column;      // hpa
    Capability row;         // vpa
    Capability eraseChars;  // ech
    Capability foreground;  // setaf, ANSI colour numbers
    Capability background;  // setab
    Capability scrollUp;    // indn
    Capability scrollDown;  // rin
    // Expands a capability's string with its numbers; set by the terminfo
    // reader for the strings that are not ECMA-48 forms.
    std::string (*expand)(const std::string& text, int first, int second) = nullptr;
};

// What the terminal shows, as far as the renderer knows.
struct TerminalView {
    TermCaps caps;
    int cols = 0;  // the terminal's size
    int rows = 0;
    bool valid = false;  // false: nothing is known, draw everything
    // What each of the rows * cols cells shows: its character and the pen
    // it was drawn with (see penOf in ansi.cpp).
    std::vector<Cell> shown;
    // Per row: from column inkEnd on, the row shows only blanks with the
    // background of rowPen (a bound: it may be larger).
    std::vector<short> inkEnd;
    std::vector<WORD> rowPen;
    std::vector<Cell> scratch;  // one row as it should be shown, while it is drawn
    int windowLeft = 0;         // the buffer cell shown at the top left
    int windowTop = 0;
    int pen = -1;  // the pen in force on the terminal, -1 when unknown
    int cursorX = -1;
    int cursorY = -1;     // -1 when unknown
    bool notice = false;  // the too-small notice is up

    // Counts for the benchmark: cells changed on the terminal (sent or
    // erased) and the bytes of cursor moves, colour changes and erasing.
    long long cellsSent = 0;
    long long controlBytes = 0;
};

// The terminal shows something we do not know (after a resize, a suspend,
// or at start): the next render draws every cell.
void forgetView(TerminalView& view, int cols, int rows);

// Appends to out the bytes that make the terminal show the window of s,
// with the cursor at its place, or the too-small notice when the terminal
// is smaller than the game needs. Marks the buffer's rows as drawn.
void renderScreen(Screen& s, TerminalView& view, std::string& out);

// The pen the terminal is left with at every ending, cursor shown and
// wrap back on: what a shell expects to find.
std::string defaultModes(const TermCaps& caps);
