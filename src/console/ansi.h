// Draws the console's window on an ECMA-48 terminal: it remembers what the
// terminal shows and sends only the cells that differ, the cursor and the
// colour changes they need, as one run of bytes for one write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

// The smallest terminal the game's screens are laid out for.
constexpr int kMinTerminalCols = 80;
constexpr int kMinTerminalRows = 24;

// The notice shown instead of the game in a smaller terminal (or console
// window) of cols x rows, broken at blanks into lines that fit it.
std::vector<std::string> tooSmallNotice(int cols, int rows);

// A shown character that no cell has: the terminal shows something unknown.
constexpr char kUnknownText = 0x7F;

// What the terminal shows, as far as the renderer knows.
struct TerminalView {
    int cols = 0;  // the terminal's size
    int rows = 0;
    bool valid = false;  // false: nothing is known, draw everything
    // What each of the rows * cols cells shows, in the buffer's planes (a
    // cleared blank shows as ' ', and kUnknownText matches no cell).
    std::vector<char> shownText;
    std::vector<char32_t> shownWide;
    std::vector<WORD> shownAttr;
    // Per row: the attribute when the row is all blanks of it (and black
    // beyond the buffer's columns), else -1; lets blank rows be skipped.
    std::vector<int> rowFill;
    // Per row: from column shownTo on, the row shows only blanks in
    // blankFrom's colours; the shown planes are not kept up to date
    // there, so an erase need not touch every cell it blanks.
    std::vector<int> shownTo;
    std::vector<WORD> blankFrom;
    // Per row: from column inkTo up to shownTo, the row shows only blanks
    // with blankFrom's background (in any foreground), so clearing it
    // needs no look at those cells. An upper bound: it may be larger.
    std::vector<int> inkTo;
    int windowLeft = 0;  // the buffer cell shown at the top left
    int windowTop = 0;
    int pen = -1;  // attribute in force on the terminal, -1 when unknown
    int cursorX = -1;
    int cursorY = -1;     // -1 when unknown
    bool notice = false;  // the too-small notice is up

    std::string bytes;  // where a render puts its bytes together

    // Counts for the benchmark: cells changed on the terminal (sent one by
    // one or erased in a run; kept only when countCells is set, as the
    // cells an erase blanks are otherwise not all looked at) and the bytes
    // of cursor moves, colour changes and erasing.
    bool countCells = false;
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

// Sent when the game takes the terminal: the alternate screen (the shell's
// screen and scrollback stay untouched, and come back at the end)...
constexpr std::string_view kEnterAlternateScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveAlternateScreen = "\x1b[?1049l";
// ...and no automatic wrap at the right edge (the renderer places every
// character itself).
constexpr std::string_view kNoWrap = "\x1b[?7l";
// Sent at every ending: default colours, cursor shown, wrap back on.
constexpr std::string_view kDefaultModes = "\x1b[0m\x1b[?25h\x1b[?7h";
