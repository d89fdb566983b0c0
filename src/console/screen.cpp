#include "console/screen.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Cells [from, to) of row y changed.
void markChanged(Screen& s, int y, int from = 0, int to = Screen::kWidth) {
    auto row = static_cast<std::size_t>(y);
    s.rowChanged[row] = 1;
    s.changedFrom[row] = static_cast<short>(std::min<int>(s.changedFrom[row], from));
    s.changedTo[row] = static_cast<short>(std::max<int>(s.changedTo[row], to));
    s.changedTop = std::min(s.changedTop, y);
    s.changedBottom = std::max(s.changedBottom, y);
}

// Every cell of rows [top, end) changed.
void markRowsChanged(Screen& s, int top, int end) {
    std::fill(s.rowChanged.begin() + top, s.rowChanged.begin() + end, 1);
    std::fill(s.changedFrom.begin() + top, s.changedFrom.begin() + end, 0);
    std::fill(s.changedTo.begin() + top, s.changedTo.begin() + end, Screen::kWidth);
    s.changedTop = std::min(s.changedTop, top);
    s.changedBottom = std::max(s.changedBottom, end - 1);
}

std::size_t at(int x, int y) {
    return static_cast<std::size_t>(y) * Screen::kWidth + static_cast<std::size_t>(x);
}

void store(Screen& s, std::size_t i, Cell cell) {
    if (cell.ch < 0x80 && isPlainText(static_cast<char>(cell.ch))) {
        s.text[i] = static_cast<char>(cell.ch);
    } else if (cell.cleared && cell.ch == U' ') {
        s.text[i] = kClearedText;
    } else {
        s.text[i] = kWideText;
        s.wide[i] = cell.ch;
    }
    s.attrs[i] = cell.attr;
}

// Row y is about to take cells from column `from` on: a lazily blank row
// becomes a row of written cells (none yet), and the blanks between what
// was written and `from` become cells. The caller writes, then calls
// written().
void writable(Screen& s, int y, int from) {
    auto row = static_cast<std::size_t>(y);
    int fill = s.rowFill[row];
    if (fill != Screen::kMixed) {
        s.rowFill[row] = Screen::kMixed;
        s.rowUsed[row] = 0;
        s.rowBlank[row] = static_cast<WORD>(fill);
        s.usedRows = std::max(s.usedRows, y + 1);
    }
    int used = s.rowUsed[row];
    if (from > used) {
        std::fill(s.text.begin() + static_cast<std::ptrdiff_t>(at(used, y)),
                  s.text.begin() + static_cast<std::ptrdiff_t>(at(from, y)), kClearedText);
        std::fill(s.attrs.begin() + static_cast<std::ptrdiff_t>(at(used, y)),
                  s.attrs.begin() + static_cast<std::ptrdiff_t>(at(from, y)), s.rowBlank[row]);
    }
}

// Cells [from, to) of row y were written.
void written(Screen& s, int y, int from, int to) {
    auto row = static_cast<std::size_t>(y);
    s.rowUsed[row] = static_cast<short>(std::max<int>(s.rowUsed[row], to));
    markChanged(s, y, from, to);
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
    const auto rest = static_cast<std::size_t>(Screen::kWidth * (Screen::kHeight - 1));
    std::memmove(s.text.data(), s.text.data() + Screen::kWidth, rest);
    std::memmove(s.wide.data(), s.wide.data() + Screen::kWidth, rest * sizeof(char32_t));
    std::memmove(s.attrs.data(), s.attrs.data() + Screen::kWidth, rest * sizeof(WORD));
    std::copy(s.rowFill.begin() + 1, s.rowFill.end(), s.rowFill.begin());
    std::copy(s.rowUsed.begin() + 1, s.rowUsed.end(), s.rowUsed.begin());
    std::copy(s.rowBlank.begin() + 1, s.rowBlank.end(), s.rowBlank.begin());
    s.rowFill.back() = s.attribute;
    s.usedRows = Screen::kHeight;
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

void put(Screen& s, char32_t ch) {
    const int x = s.cursorX;
    const int y = s.cursorY;
    const auto row = static_cast<std::size_t>(y);
    const Cell cell{ch, s.attribute};
    // An echo that rewrites what is there changes nothing.
    if (s.rowFill[row] != Screen::kMixed || x >= s.rowUsed[row] || cellAt(s, x, y) != cell ||
        s.text[at(x, y)] == kClearedText) {
        writable(s, y, x);
        store(s, at(x, y), cell);
        written(s, y, x, x + 1);
    }
    ++s.cursorX;
    if (s.cursorX == Screen::kWidth) {
        newLine(s);
    } else {
        followCursor(s);
    }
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

// n plain characters at the cursor, which they do not take past the row's
// end.
void writePlain(Screen& s, const char* plain, std::size_t n) {
    const int x = s.cursorX;
    writable(s, s.cursorY, x);
    const std::size_t i = at(x, s.cursorY);
    std::memcpy(s.text.data() + i, plain, n);
    std::fill_n(s.attrs.data() + i, n, s.attribute);
    written(s, s.cursorY, x, x + static_cast<int>(n));
    s.cursorX += static_cast<int>(n);
    // The window follows the cursor through the run, and a window narrower
    // than the run sees its last cell.
    if (s.cursorX == Screen::kWidth) {
        newLine(s);
    } else {
        followCursor(s);
    }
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
            writePlain(s, "        ", static_cast<std::size_t>(8 - s.cursorX % 8));
            break;
        case '\b':
            backspace(s);
            break;
        default:  // other control bytes never reach the buffer raw
            put(s, kReplacement);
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

}  // namespace

Screen& screen() {
    static Screen theScreen;
    return theScreen;
}

void resetScreen(Screen& s) {
    int cols = s.windowCols;
    int rows = s.windowRows;
    // Copied from one fresh buffer into the storage there is, not made
    // anew: a fuzzer plays thousands of games.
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
        std::fill(s.rowChanged.begin() + top, s.rowChanged.begin() + end, 0);
        std::fill(s.changedFrom.begin() + top, s.changedFrom.begin() + end, Screen::kWidth);
        std::fill(s.changedTo.begin() + top, s.changedTo.begin() + end, 0);
    }
    s.changedTop = Screen::kHeight;
    s.changedBottom = -1;
}

Cell cellAt(const Screen& s, int x, int y) {
    auto row = static_cast<std::size_t>(y);
    int fill = s.rowFill[row];
    if (fill != Screen::kMixed) return Cell{U' ', static_cast<WORD>(fill), true};
    if (x >= s.rowUsed[row]) return Cell{U' ', s.rowBlank[row], true};
    const std::size_t i = at(x, y);
    const char t = s.text[i];
    if (t == kClearedText) return Cell{U' ', s.attrs[i], true};
    if (t == kWideText) return Cell{s.wide[i], s.attrs[i]};
    return Cell{static_cast<unsigned char>(t), s.attrs[i]};
}

void screenPutCell(Screen& s, int x, int y, Cell cell) {
    writable(s, y, x);
    store(s, at(x, y), cell);
    written(s, y, x, x + 1);
}

namespace {
// How many characters from the front of text, at most limit, are plain
// ASCII. Looks at eight at a time: most of what the game writes is such
// runs.
std::size_t plainRun(std::string_view text, std::size_t limit) {
    std::size_t n = 0;
    while (n + 8 <= limit) {
        std::uint64_t eight;
        std::memcpy(&eight, text.data() + n, sizeof eight);
        if (!allPlainText(eight)) break;
        n += 8;
    }
    while (n < limit && isPlainText(text[n])) ++n;
    return n;
}
}  // namespace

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
        if (isPlainText(text[0])) {
            // A run of plain characters up to the row's end goes in at once.
            const int x = s.cursorX;
            const std::size_t limit =
                std::min(static_cast<std::size_t>(Screen::kWidth - x), text.size());
            const std::size_t n = plainRun(text, limit);
            writePlain(s, text.data(), n);
            text.remove_prefix(n);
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
            put(s, c == 0x7F ? kReplacement : ch);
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
    // Below usedRows every row is blank in clearedAttr already.
    const int rows = s.attribute == s.clearedAttr ? s.usedRows : Screen::kHeight;
    if (rows > 0) {
        std::fill(s.rowFill.begin(), s.rowFill.begin() + rows, s.attribute);
        markRowsChanged(s, 0, rows);
    }
    s.usedRows = 0;
    s.clearedAttr = s.attribute;
    s.cursorX = 0;
    s.cursorY = 0;
    s.windowLeft = 0;
    s.windowTop = 0;
}

void screenFill(Screen& s, char32_t ch, WORD attr, int count) {
    Cell cell{ch, attr, ch == U' '};
    for (int y = 0; y < Screen::kHeight && count > 0; ++y) {
        int n = std::min(count, Screen::kWidth);
        if (ch == U' ' && n == Screen::kWidth) {
            s.rowFill[static_cast<std::size_t>(y)] = attr;
            s.usedRows = std::max(s.usedRows, y + 1);
            markChanged(s, y);
        } else {
            writable(s, y, 0);
            for (int x = 0; x < n; ++x) store(s, at(x, y), cell);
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
