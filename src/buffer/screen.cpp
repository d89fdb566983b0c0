#include "buffer/screen.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "buffer/width_table.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";
// The buffer keeps at most this many distinct characters with marks (and
// each at most kMostMarks marks): past them a mark is dropped, so no
// typing can make the buffer grow without end.
constexpr std::size_t kMostClusters = 1024;

std::size_t row(int y) {
    return static_cast<std::size_t>(y);
}

// Row y's storage, holding at least its first `end` cells; those past
// what the row stores are not yet blanks of its own.
Cell* storage(Screen& s, int y, int end) {
    std::vector<Cell>& cells = s.rows[row(y)];
    if (cells.size() < static_cast<std::size_t>(end)) cells.resize(static_cast<std::size_t>(end));
    return cells.data();
}

bool isPlain(char c) {
    return static_cast<unsigned char>(c - 0x20) < 0x5F;  // 0x20 to 0x7E
}

bool sameBackground(WORD a, WORD b) {
    return ((a ^ b) & 0xF0) == 0;
}

// Cells [from, to) of row y changed.
void markChanged(Screen& s, int y, int from, int to) {
    s.changedFrom[row(y)] = static_cast<short>(std::min<int>(s.changedFrom[row(y)], from));
    s.changedTo[row(y)] = static_cast<short>(std::max<int>(s.changedTo[row(y)], to));
    s.changedTop = std::min(s.changedTop, y);
    s.changedBottom = std::max(s.changedBottom, y);
}

// Every cell of rows [top, end) changed.
void markRowsChanged(Screen& s, int top, int end) {
    std::fill(s.changedFrom.begin() + top, s.changedFrom.begin() + end, 0);
    std::fill(s.changedTo.begin() + top, s.changedTo.begin() + end, Screen::kWidth);
    s.changedTop = std::min(s.changedTop, top);
    s.changedBottom = std::max(s.changedBottom, end - 1);
}

// Rows up to y are kept from now on: those that were not, blanks of
// blankAttr, become rows of blanks with none stored.
void keep(Screen& s, int y) {
    if (y < s.usedRows) return;
    std::fill(s.stored.begin() + s.usedRows, s.stored.begin() + y + 1, 0);
    std::fill(s.inkEnd.begin() + s.usedRows, s.inkEnd.begin() + y + 1, 0);
    std::fill(s.rowBlank.begin() + s.usedRows, s.rowBlank.begin() + y + 1, s.blankAttr);
    s.usedRows = y + 1;
}

// Row y is about to take cells from column x on, up to end at most: the
// row is kept, the blanks before x are stored, and a wide character whose
// right half is overwritten loses its left half, as on a terminal. Gives
// the row.
Cell* writeFrom(Screen& s, int y, int x, int end) {
    keep(s, y);
    Cell* cells = storage(s, y, end);
    const short stored = s.stored[row(y)];
    if (x > stored) std::fill(cells + stored, cells + x, Cell{U' ', s.rowBlank[row(y)]});
    if (x > 0 && x < stored && cells[x].ch == kWideTail) {
        cells[x - 1].ch = U' ';
        markChanged(s, y, x - 1, x);
    }
    return cells;
}

// Row y took cells up to column end: a wide character whose left half
// was overwritten loses its right half.
void writtenTo(Screen& s, int y, int end) {
    Cell* cells = s.rows[row(y)].data();
    short& stored = s.stored[row(y)];
    if (end < stored && cells[end].ch == kWideTail) {
        cells[end].ch = U' ';
        markChanged(s, y, end, end + 1);
    }
    stored = static_cast<short>(std::max<int>(stored, end));
}

Cell* prepare(Screen& s, int y, int x, int end) {
    Cell* cells = writeFrom(s, y, x, end);
    writtenTo(s, y, end);
    return cells;
}

// Cells [x, end) of kept row y were written; ink is anything but a blank
// with the background of the row's blank end.
void written(Screen& s, int y, int x, int end) {
    const Cell* cells = s.rows[row(y)].data();
    const WORD blank = s.rowBlank[row(y)];
    int ink = end;
    while (ink > x && cells[ink - 1].ch == U' ' && sameBackground(cells[ink - 1].attr, blank))
        --ink;
    if (ink > s.inkEnd[row(y)]) s.inkEnd[row(y)] = static_cast<short>(ink);
    markChanged(s, y, x, end);
}

// The window moves just enough to keep the cursor in it, as a console's
// window does on every cursor move.
void followCursor(Screen& s) {
    if (s.cursorY < s.windowTop) s.windowTop = s.cursorY;
    if (s.cursorY >= s.windowTop + s.windowRows) s.windowTop = s.cursorY - s.windowRows + 1;
    if (s.cursorX < s.windowLeft) s.windowLeft = s.cursorX;
    if (s.cursorX >= s.windowLeft + s.windowCols) s.windowLeft = s.cursorX - s.windowCols + 1;
}

void scrollUp(Screen& s) {
    keep(s, Screen::kHeight - 1);
    // The top row's storage goes round to the bottom, for the new row.
    std::rotate(s.rows.begin(), s.rows.begin() + 1, s.rows.end());
    std::copy(s.stored.begin() + 1, s.stored.end(), s.stored.begin());
    std::copy(s.inkEnd.begin() + 1, s.inkEnd.end(), s.inkEnd.begin());
    std::copy(s.rowBlank.begin() + 1, s.rowBlank.end(), s.rowBlank.begin());
    s.stored.back() = 0;
    s.inkEnd.back() = 0;
    s.rowBlank.back() = s.attribute;
    markRowsChanged(s, 0, Screen::kHeight);
}

void newLine(Screen& s) {
    s.cursorX = 0;
    if (s.cursorY + 1 < Screen::kHeight) {
        ++s.cursorY;
    } else {
        scrollUp(s);
    }
    followCursor(s);
}

// The cursor has moved n cells along its row.
void advance(Screen& s, int n) {
    s.cursorX += n;
    // The window follows the cursor through the run, and a window narrower
    // than the run sees its last cell.
    if (s.cursorX == Screen::kWidth) {
        newLine(s);
    } else {
        followCursor(s);
    }
}

// The plain characters from the front of text at the cursor, as many as
// come before anything else and fit before the row's end; gives how many.
int writePlain(Screen& s, std::string_view text) {
    const int x = s.cursorX;
    const int y = s.cursorY;
    // The row is stored up to the line's end at once (the text up to it
    // lands in this row but for the odd control character), so the run
    // is written in one pass.
    const auto lineEnd = static_cast<int>(std::min(text.find('\n'), text.size()));
    const int limit = std::min(Screen::kWidth - x, lineEnd);
    Cell* cells = writeFrom(s, y, x, x + limit) + x;
    int n = 0;
    int ink = 0;  // just past the last character that is not a blank
    for (; n < limit && isPlain(text[static_cast<std::size_t>(n)]); ++n) {
        const char c = text[static_cast<std::size_t>(n)];
        cells[n] = Cell{static_cast<unsigned char>(c), s.attribute};
        if (c != ' ') ink = n + 1;
    }
    writtenTo(s, y, x + n);
    // Blanks of another background than the row's end are ink as well.
    if (!sameBackground(s.attribute, s.rowBlank[row(y)])) ink = n;
    if (ink > 0 && x + ink > s.inkEnd[row(y)]) s.inkEnd[row(y)] = static_cast<short>(x + ink);
    markChanged(s, y, x, x + n);
    advance(s, n);
    return n;
}

// One character of one or two columns at the cursor.
void put(Screen& s, char32_t ch, int width) {
    if (width == 2 && s.cursorX == Screen::kWidth - 1) newLine(s);  // no room for both halves
    const int x = s.cursorX;
    const int y = s.cursorY;
    Cell* cells = prepare(s, y, x, x + width) + x;
    cells[0] = Cell{ch, s.attribute};
    if (width == 2) cells[1] = Cell{kWideTail, s.attribute};
    written(s, y, x, x + width);
    advance(s, width);
}

// A mark joins the character before the cursor (the end of the row above
// after a wrap); with nothing before it, it is dropped.
void joinMark(Screen& s, char32_t mark) {
    int x = s.cursorX - 1;
    int y = s.cursorY;
    if (x < 0) {
        if (y == 0) return;
        x = Screen::kWidth - 1;
        --y;
    }
    // The cell changes in place: nothing is cut in half.
    keep(s, y);
    Cell* cells = storage(s, y, x + 1);
    if (x >= s.stored[row(y)]) {
        std::fill(cells + s.stored[row(y)], cells + x + 1, Cell{U' ', s.rowBlank[row(y)]});
        s.stored[row(y)] = static_cast<short>(x + 1);
    }
    if (cells[x].ch == kWideTail && x > 0) --x;
    Cell* cell = cells + x;
    std::u32string text = cellText(s, *cell);
    // The character and kMostMarks marks: the rest are dropped.
    if (text.size() > static_cast<std::size_t>(kMostMarks)) return;
    text += mark;
    auto found = std::find(s.clusters.begin(), s.clusters.end(), text);
    if (found == s.clusters.end()) {
        if (s.clusters.size() == kMostClusters) return;
        found = s.clusters.insert(found, text);
    }
    cell->ch = kClusterBase + static_cast<char32_t>(found - s.clusters.begin());
    written(s, y, x, x + 1);
}

void backspace(Screen& s) {
    if (s.cursorX > 0) {
        --s.cursorX;
    } else if (s.cursorY > 0) {
        --s.cursorY;
        s.cursorX = Screen::kWidth - 1;
    }
    followCursor(s);
}

void control(Screen& s, char c) {
    switch (c) {
        case '\n':
            newLine(s);
            break;
        case '\r':
            s.cursorX = 0;
            followCursor(s);
            break;
        case '\t':  // blanks to the next multiple of 8
            static_assert(Screen::kWidth % 8 == 0, "a tab stops at the row's end at the latest");
            writePlain(s,
                       std::string_view("        ", static_cast<std::size_t>(8 - s.cursorX % 8)));
            break;
        case '\b':
            backspace(s);
            break;
        default:  // other control bytes never reach the buffer raw
            put(s, kReplacement, 1);
            break;
    }
}

constexpr char32_t kIncomplete = 0xFFFFFFFF;

// Decodes one character from the front of text (which does not start with
// ASCII); consumed says how many bytes it took. Overlong forms, surrogates
// and stray bytes give U+FFFD, a cut sequence one U+FFFD for all its bytes;
// a sequence cut short by the end of text gives kIncomplete.
char32_t decode(std::string_view text, std::size_t& consumed) {
    char32_t ch = 0;
    consumed = validUtf8(text, ch);
    if (consumed > 0) return ch;
    consumed = 1;
    auto length = static_cast<std::size_t>(utf8Length(static_cast<unsigned char>(text[0])));
    for (std::size_t i = 1; i < length; ++i) {
        if (i == text.size()) {
            consumed = text.size();
            return kIncomplete;
        }
        if (!isUtf8Continuation(static_cast<unsigned char>(text[i]))) {
            consumed = i;
            return kReplacement;
        }
    }
    return kReplacement;
}

template <std::size_t N>
bool inRanges(const CodeRange (&ranges)[N], char32_t ch) {
    const CodeRange* found =
        std::upper_bound(std::begin(ranges), std::end(ranges), ch,
                         [](char32_t c, const CodeRange& range) { return c < range.first; });
    return found != std::begin(ranges) && ch <= (found - 1)->last;
}

}  // namespace

int charWidth(char32_t ch) {
    if (ch < 0x300) return 1;  // Latin letters and signs: the first mark is U+0300
    if (inRanges(kZeroWidth, ch)) return 0;
    return inRanges(kDoubleWidth, ch) ? 2 : 1;
}

int textColumns(std::string_view text) {
    int columns = 0;
    while (!text.empty()) {
        char32_t ch = static_cast<unsigned char>(text[0]);
        const std::size_t length = std::max<std::size_t>(validUtf8(text, ch), 1);
        columns += charWidth(ch);
        text.remove_prefix(length);
    }
    return columns;
}

Screen& screen() {
    static Screen theScreen;
    return theScreen;
}

void resetScreen(Screen& s) {
    int cols = s.windowCols;
    int rows = s.windowRows;
    // Copied from one fresh buffer into the storage there is, not made
    // anew: a fuzzer plays thousands of games, and the rows keep their
    // storage.
    static const Screen fresh;
    s = fresh;
    s.windowCols = cols;
    s.windowRows = rows;
}

RowSpan rowsToDraw(const Screen& s, int rows, bool everything) {
    if (everything) return {0, rows - 1};
    return {std::max(0, s.changedTop - s.windowTop),
            std::min(rows - 1, s.changedBottom - s.windowTop)};
}

void screenDrawn(Screen& s) {
    if (s.changedTop <= s.changedBottom) {
        const auto top = static_cast<std::ptrdiff_t>(s.changedTop);
        const auto end = static_cast<std::ptrdiff_t>(s.changedBottom) + 1;
        std::fill(s.changedFrom.begin() + top, s.changedFrom.begin() + end, Screen::kWidth);
        std::fill(s.changedTo.begin() + top, s.changedTo.begin() + end, 0);
    }
    s.changedTop = Screen::kHeight;
    s.changedBottom = -1;
}

Cell cellAt(const Screen& s, int x, int y) {
    if (y >= s.usedRows) return Cell{U' ', s.blankAttr};
    if (x >= s.stored[row(y)]) return Cell{U' ', s.rowBlank[row(y)]};
    return s.rows[row(y)][static_cast<std::size_t>(x)];
}

std::u32string cellText(const Screen& s, Cell cell) {
    if (cell.ch == kWideTail) return U" ";
    if (cell.ch >= kClusterBase)
        return s.clusters[cell.ch - kClusterBase].substr(0, 1 + kMostMarks);
    return std::u32string(1, cell.ch);
}

void screenPutCell(Screen& s, int x, int y, Cell cell) {
    prepare(s, y, x, x + 1)[x] = cell;
    written(s, y, x, x + 1);
}

void screenWrite(Screen& s, std::string_view text) {
    std::string joined;
    if (!s.partial.empty()) {
        joined = s.partial;
        joined.append(text);
        s.partial.clear();
        text = joined;
    }
    while (!text.empty()) {
        auto c = static_cast<unsigned char>(text[0]);
        if (isPlain(text[0])) {
            // A run of plain characters up to the row's end goes in at once.
            text.remove_prefix(static_cast<std::size_t>(writePlain(s, text)));
        } else if (c < 0x20) {
            control(s, static_cast<char>(c));
            text.remove_prefix(1);
        } else {
            std::size_t used = 0;
            char32_t ch = decode(text, used);
            if (ch == kIncomplete) {
                s.partial.assign(text.substr(0, used));
                return;
            }
            if (c == 0x7F || (ch >= 0x80 && ch < 0xA0)) ch = kReplacement;
            const int width = charWidth(ch);
            if (width == 0) {
                joinMark(s, ch);
            } else {
                put(s, ch, width);
            }
            text.remove_prefix(used);
        }
    }
}

void screenSetCursor(Screen& s, int x, int y) {
    if (x < 0 || y < 0 || x >= Screen::kWidth || y >= Screen::kHeight) return;
    s.cursorX = x;
    s.cursorY = y;
    followCursor(s);
}

void screenClear(Screen& s) {
    // Below usedRows every row is blank in blankAttr already.
    const int rows = s.attribute == s.blankAttr ? s.usedRows : Screen::kHeight;
    if (rows > 0) markRowsChanged(s, 0, rows);
    s.usedRows = 0;
    s.blankAttr = s.attribute;
    s.cursorX = 0;
    s.cursorY = 0;
    s.windowLeft = 0;
    s.windowTop = 0;
    ++s.clears;
}

void screenFill(Screen& s, char32_t ch, WORD attr, int count) {
    for (int y = 0; y < Screen::kHeight && count > 0; ++y) {
        const int n = std::min(count, Screen::kWidth);
        if (ch == U' ' && n == Screen::kWidth) {  // a row of blanks: none need storing
            keep(s, y);
            s.stored[row(y)] = 0;
            s.inkEnd[row(y)] = 0;
            s.rowBlank[row(y)] = attr;
            markChanged(s, y, 0, n);
        } else {
            std::fill_n(prepare(s, y, 0, n), n, Cell{ch, attr});
            written(s, y, 0, n);
        }
        count -= n;
    }
}

void screenResizeWindow(Screen& s, int cols, int rows) {
    bool taller = rows > s.windowRows;
    bool wider = cols > s.windowCols;
    s.windowCols = std::clamp(cols, 1, Screen::kWidth);
    s.windowRows = std::clamp(rows, 1, Screen::kHeight);
    // Never past the buffer's last row or column.
    s.windowTop = std::min(s.windowTop, Screen::kHeight - s.windowRows);
    s.windowLeft = std::min(s.windowLeft, Screen::kWidth - s.windowCols);
    followCursor(s);
    if (taller) s.windowTop = std::max(0, s.cursorY - s.windowRows + 1);
    if (wider) s.windowLeft = std::max(0, s.cursorX - s.windowCols + 1);
}

bool isStandIn(char32_t ch) {
    return (ch >= 0x200B && ch <= 0x200F) || (ch >= 0x202A && ch <= 0x202E) ||
           (ch >= 0x2060 && ch <= 0x2064) || (ch >= 0x2066 && ch <= 0x2069) || ch == 0x061C ||
           ch == 0xFEFF;
}

std::string visibleText(std::string_view typed) {
    std::string shown;
    std::size_t i = 0;
    while (i < typed.size()) {
        auto c = static_cast<unsigned char>(typed[i]);
        if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7f)) {
            shown += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7f) {
            shown += '^';
            shown += static_cast<char>(c ^ 0x40);  // ESC -> '[', DEL -> '?'
            ++i;
        } else {
            char32_t ch = 0;
            std::size_t length = validUtf8(typed.substr(i), ch);
            // A mark with nothing before it to join shows as a stand-in too.
            if (length == 0 || ch <= 0x9F || isStandIn(ch) ||
                (shown.empty() && charWidth(ch) == 0)) {
                shown += kReplacementUtf8;
                i += std::max<std::size_t>(length, 1);
            } else {
                shown.append(typed.substr(i, length));
                i += length;
            }
        }
    }
    return shown;
}
