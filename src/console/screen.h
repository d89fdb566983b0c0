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

#include "console/utf8.h"

using WORD = std::uint16_t;

// One cell as the game sees it: a character and its attribute.
struct Cell {
    char32_t ch = U' ';
    WORD attr = 0;
    // Blanked by a clear, a fill or a scroll rather than written: such a
    // cell shows only its background, so any blank of that background on
    // the terminal already shows it.
    bool cleared = false;
};

inline bool operator==(Cell a, Cell b) {
    return a.ch == b.ch && a.attr == b.attr;
}
inline bool operator!=(Cell a, Cell b) {
    return !(a == b);
}

// How the buffer and the renderer hold a cell's character: one byte, the
// character itself when it is plain ASCII (most are), else one of these.
// Runs of cells then copy and compare eight to a word.
constexpr char kWideText = 0;     // the character is in the wide plane
constexpr char kClearedText = 1;  // a cleared blank
inline bool isPlainText(char t) {
    return static_cast<unsigned char>(t - 0x20) < 0x5F;  // 0x20 to 0x7E
}
// Whether all eight bytes of a word are plain text: none below 0x20, and
// none above 0x7E (which sets a byte's high bit once 1 is added).
inline bool allPlainText(std::uint64_t eight) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    const std::uint64_t below = (eight - kOnes * 0x20) & ~eight & kHighs;
    const std::uint64_t above = ((eight + kOnes) | eight) & kHighs;
    return (below | above) == 0;
}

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

    // Rows are stored lazily: a row whose fill is not kMixed holds only
    // blanks in that attribute and its cells are not materialised, so a
    // clear costs a pass over the rows, not over every cell.
    static constexpr int kMixed = -1;

    // The cells, row after row, in three planes: the character as one
    // byte (see isPlainText), the character where that byte is kWideText,
    // and the attribute.
    std::vector<char> text = std::vector<char>(kWidth * kHeight, ' ');
    std::vector<char32_t> wide = std::vector<char32_t>(kWidth * kHeight, U' ');
    std::vector<WORD> attrs = std::vector<WORD>(kWidth * kHeight, 0);
    std::vector<int> rowFill = std::vector<int>(kHeight, 0);
    // Of a materialised row, the end of what was written into it: from
    // rowUsed on it holds only blanks of rowBlank, the fill it was given,
    // and those cells are not kept (cellAt gives them).
    std::vector<short> rowUsed = std::vector<short>(kHeight, 0);
    std::vector<WORD> rowBlank = std::vector<WORD>(kHeight, 0);
    // Every row from usedRows on is lazily blank in clearedAttr, so a
    // clear in that attribute need only look at the rows above.
    int usedRows = 0;
    WORD clearedAttr = 0;
    // What changed since the backend last drew, which it resets: the rows,
    // each row's changed columns [changedFrom, changedTo), and the first
    // and last changed row.
    std::vector<unsigned char> rowChanged = std::vector<unsigned char>(kHeight, 1);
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
// the window's top: every row after a window move, else those from the
// first to the last that changed (first > last when none did).
struct RowSpan {
    int first;
    int last;
};
RowSpan rowsToDraw(const Screen& s, int rows, bool everything);

// Forgets what changed: the backend has drawn it.
void screenDrawn(Screen& s);

// The cell at (x, y); both must be inside the buffer.
Cell cellAt(const Screen& s, int x, int y);
// Puts a cell at (x, y) as it is, as if written there, without moving the
// cursor; both must be inside the buffer.
void screenPutCell(Screen& s, int x, int y, Cell cell);

// Text at the cursor in the current attribute, as a console's processed
// output writes it: '\n' goes to column 0 of the next row, '\r' to column
// 0, '\t' writes blanks to the next multiple of 8, '\b' steps back one
// cell (to the end of the row above from column 0). A line reaching the
// right edge wraps; a write below the last row scrolls the buffer up. Text
// is UTF-8, and a character may come split over several writes; a byte
// that is not part of a valid sequence shows as U+FFFD.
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
