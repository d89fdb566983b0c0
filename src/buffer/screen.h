// The console as data: a screen buffer of cells (character + attribute)
// with a cursor, and a window onto it the size of the player's terminal
// that follows the cursor, as a console window does. The game writes into
// the buffer; a backend per platform draws the window. Nothing here does
// any input or output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/utf8.h"

using WORD = std::uint16_t;

// A cell's character is a code point, or one of these, beyond Unicode:
// the right half of a character two columns wide (its left half holds the
// character)...
constexpr char32_t kWideTail = 0x110000;
// ...or a character with marks joined to it: Screen::clusters holds the
// whole of it at ch - kClusterBase.
constexpr char32_t kClusterBase = 0x200000;

// One cell as the game sees it: a character and its attribute.
struct Cell {
    char32_t ch = U' ';
    WORD attr = 0;
};

inline bool operator==(Cell a, Cell b) {
    return a.ch == b.ch && a.attr == b.attr;
}
inline bool operator!=(Cell a, Cell b) {
    return !(a == b);
}

// The columns a character takes on a terminal: 0 for a mark that joins
// the character before it, 2 for a wide one (CJK, most emoji), else 1.
int charWidth(char32_t ch);
// The columns text takes on a terminal, character by character as
// charWidth counts them; a byte that is not part of valid UTF-8 counts as
// the one stand-in it shows as. A Tab counts one: its stop is the caller's.
int textColumns(std::string_view text);
// Characters that take no room and show nothing of their own, but hide,
// join or reorder the text around them: zero-width spaces and joiners,
// direction marks, embeddings, overrides and isolates, the word joiner and
// the byte order mark. Typed into a name they show as U+FFFD, as control
// characters do.
bool isStandIn(char32_t ch);
// Text the player typed, safe to show: a control character other than the
// line break and the Tab shows in caret notation as `cat -v` writes it
// (ESC "^[", BEL "^G", CR "^M", DEL "^?"); a C1 control (U+0080 to
// U+009F), every byte that is not part of valid UTF-8, the characters
// that take no room but hide or reorder the text around them (zero-width
// spaces and joiners, direction marks, embeddings, overrides, isolates)
// and a mark with no character before it to join show as U+FFFD.
// Everything else, UTF-8 letters and their accents too, passes unchanged.
std::string visibleText(std::string_view typed);
// A cell's character as a terminal or console is given it: one it would
// act on rather than show (a C0 or C1 control, DEL) goes as '?'.
inline char32_t shownCharacter(char32_t ch) {
    return ch < 0x20 || (ch >= 0x7F && ch < 0xA0) ? U'?' : ch;
}

// A cell keeps its character and at most this many joined marks; a mark
// past them is dropped where the buffer takes it and in the line editor,
// so every terminal and console the buffer is drawn on gets no more. Two
// is what xterm keeps by default (its combiningChars resource), and
// libvterm keeps five: a terminal that kept fewer than we send would show
// something else than the buffer holds. Two marks are enough for the
// letters that take two accents (Vietnamese ệ).
constexpr int kMostMarks = 2;

struct Screen {
    // A console buffer is wider than its window and a few hundred rows
    // tall. 600 columns hold the longest row any prompt writes, so that it
    // never runs onto a second row: the goal prompt with a name of 255
    // characters (kMaxLineChars) and 10 digits of days is 334 columns, and
    // an answer of 255 more is typed after it; the window follows the
    // cursor sideways. 300 rows hold the tallest screen (the opening's 49
    // rows) many times over, so nothing the player needs scrolls out of
    // the buffer between two clears.
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 300;

    // The cells, row by row. Rows from usedRows on are not kept: they are
    // all blanks of blankAttr (a clear touches only the rows above). Of a
    // kept row, only the cells before `stored` are: the rest are blanks of
    // rowBlank. A row's storage grows as it is written, so a buffer costs
    // the cells a game writes, not its 600 x 300, and keeps that storage
    // from one screen to the next.
    std::vector<std::vector<Cell>> rows = std::vector<std::vector<Cell>>(kHeight);
    int usedRows = 0;
    WORD blankAttr = 0;
    std::vector<short> stored = std::vector<short>(kHeight, 0);
    std::vector<WORD> rowBlank = std::vector<WORD>(kHeight, 0);
    // Per kept row: from column inkEnd on, every cell is a blank with the
    // background of rowBlank (a bound: it may be larger). Lets a backend
    // skip the long blank ends of rows.
    std::vector<short> inkEnd = std::vector<short>(kHeight, 0);
    // Characters with joined marks (the player's é typed as e and an
    // accent), each kept once.
    std::vector<std::u32string> clusters;

    // What changed since the backend last drew, which it resets: per row
    // the columns [changedFrom, changedTo), none when from >= to, and the
    // first and last changed rows.
    std::vector<short> changedFrom = std::vector<short>(kHeight, 0);
    std::vector<short> changedTo = std::vector<short>(kHeight, kWidth);
    int changedTop = 0;
    int changedBottom = kHeight - 1;

    int cursorX = 0;
    int cursorY = 0;
    WORD attribute = 0;  // attribute of the text written from now on
    // The start of a UTF-8 character whose last bytes have not come yet
    // (a key echoed byte by byte).
    std::string partial;
    // Clears so far: a backend that prints whole screens in lines starts
    // a new one after each.
    unsigned clears = 0;

    // The window: the part of the buffer the player's terminal shows.
    int windowLeft = 0;
    int windowTop = 0;
    int windowCols = 80;
    int windowRows = 25;
};

// The process's one console buffer.
Screen& screen();
// A fresh buffer, as a new console has: blank, black, cursor and window at
// the top left, the window keeping its size.
void resetScreen(Screen& s);

// The rows of a window `rows` tall that a backend looks at, counted from
// the window's top: every row when asked to, else those from the first to
// the last that changed (first > last when none did).
struct RowSpan {
    int first;
    int last;
};
RowSpan rowsToDraw(const Screen& s, int rows, bool everything);
inline bool rowChanged(const Screen& s, int y) {
    return s.changedFrom[static_cast<std::size_t>(y)] < s.changedTo[static_cast<std::size_t>(y)];
}

// Forgets what changed: the backend has drawn it.
void screenDrawn(Screen& s);

// The cell at (x, y); both must be inside the buffer.
Cell cellAt(const Screen& s, int x, int y);
// Whether row y is kept; a row that is not is all blanks of s.blankAttr.
inline bool rowKept(const Screen& s, int y) {
    return y < s.usedRows;
}
// The stored cells of kept row y, s.stored[y] of them (the rest of the row
// is blanks of s.rowBlank[y]).
inline const Cell* rowCells(const Screen& s, int y) {
    return s.rows[static_cast<std::size_t>(y)].data();
}
// The code points a cell shows: its character with its joined marks, at
// most kMostMarks of them (a blank for the right half of a wide
// character).
std::u32string cellText(const Screen& s, Cell cell);
// Puts a cell at (x, y) as it is, as if written there, without moving the
// cursor; both must be inside the buffer.
void screenPutCell(Screen& s, int x, int y, Cell cell);

// Text at the cursor in the current attribute, as a console's processed
// output writes it: '\n' goes to column 0 of the next row, '\r' to column
// 0, '\t' writes blanks to the next multiple of 8, '\b' steps back one
// cell (to the end of the row above from column 0). A line reaching the
// right edge wraps; a write below the last row scrolls the buffer up. Text
// is UTF-8, and a character may come split over several writes; a byte
// that is not part of a valid sequence shows as U+FFFD. A wide character
// takes two cells (wrapping first when only one is left in the row), a
// mark joins the cell before the cursor, and a character written over
// half of a wide one blanks its other half, as terminals do.
void screenWrite(Screen& s, std::string_view text);
// Moves the cursor; a cell outside the buffer leaves it where it was.
void screenSetCursor(Screen& s, int x, int y);
// Every cell blank in the current attribute; cursor and window at the top.
void screenClear(Screen& s);
// `count` cells from the top-left cell on, row by row, become ch in attr;
// the fill ends early at the end of the buffer. The cursor does not move.
void screenFill(Screen& s, char32_t ch, WORD attr, int count);
// The player's terminal has taken a new size: the window takes it (up to
// the buffer's size), keeps the cursor in view and, when it has grown,
// moves up to show as much as fits above the cursor.
void screenResizeWindow(Screen& s, int cols, int rows);
