#include "console/ansi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// A cell that never matches a real one: everything is drawn.
constexpr Cell kUnknown{0xFFFFFFFF, 0xFFFF};
// Gaps up to this long are sent again rather than stepped over.
constexpr int kLongestRewrite = 3;
// Runs of blanks at least this long are erased with EL, not sent.
constexpr int kShortestErase = 8;

// A cell's eight bytes as one number: two cells compare in one step.
std::uint64_t asWord(const Cell& c) {
    std::uint64_t word;
    std::memcpy(&word, &c, sizeof word);
    return word;
}

// The bits of a cell's word that a terminal shows: the character and the
// attribute; of a cleared cell, the character and the background only.
constexpr std::uint64_t maskOf(Cell c) {
    return (std::uint64_t{c.ch} | std::uint64_t{c.attr} << 32);
}
static_assert(offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 4, "the word layout below");
constexpr std::uint64_t kLooks[2] = {maskOf(Cell{0xFFFFFFFF, 0xFFFF}),
                                     maskOf(Cell{0xFFFFFFFF, 0xFFF0})};

void appendNumber(std::string& out, int n) {
    char digits[12];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (length > 0) out += digits[--length];
}

// Console colour bits are blue=1, green=2, red=4; ANSI numbers them
// red=1, green=2, blue=4.
int ansiIndex(int bits) {
    return ((bits & 1) << 2) | (bits & 2) | ((bits & 4) >> 2);
}

int foregroundCode(int attr) {
    int fg = attr & 0x0F;
    return (fg & 8 ? 90 : 30) + ansiIndex(fg);  // 30-37, bright 90-97
}

int backgroundCode(int attr) {
    int bg = (attr >> 4) & 0x0F;
    return (bg & 8 ? 100 : 40) + ansiIndex(bg);  // 40-47, bright 100-107
}

// A cell's character for the terminal: control characters never reach it
// raw.
void appendShown(std::string& out, char32_t ch) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) ch = U'?';
    appendUtf8(out, ch);
}

struct Writer {
    TerminalView& view;
    std::string& out;

    void control(std::size_t before) {
        view.controlBytes += static_cast<long long>(out.size() - before);
    }

    // The shortest way from where the terminal's cursor is to (x, y).
    void moveTo(int x, int y) {
        if (view.cursorX == x && view.cursorY == y) return;
        if (view.cursorY == y && view.cursorX >= 0 && x > view.cursorX &&
            x - view.cursorX <= kLongestRewrite && rewriteGap(x, y))
            return;
        std::size_t before = out.size();
        if (view.cursorY == y && view.cursorX >= 0 && x > view.cursorX) {
            out += "\x1b[";  // CUF: forward on the same row
            if (x - view.cursorX > 1) appendNumber(out, x - view.cursorX);
            out += 'C';
        } else if (x == 0 && view.cursorY == y) {
            out += '\r';
        } else if (x == 0 && view.cursorY >= 0 && y == view.cursorY + 1) {
            out += "\r\n";
        } else {
            out += "\x1b[";  // CUP counts from 1; 1 is the default
            if (y > 0) appendNumber(out, y + 1);
            if (x > 0) {
                out += ';';
                appendNumber(out, x + 1);
            }
            out += 'H';
        }
        view.cursorX = x;
        view.cursorY = y;
        control(before);
    }

    // A short gap of unchanged cells in the current colours is cheaper sent
    // again than stepped over (CUF takes three bytes or more).
    bool rewriteGap(int x, int y) {
        const Cell* row = view.shown.data() + static_cast<std::size_t>(y * view.cols);
        if (x > view.shownTo[static_cast<std::size_t>(y)]) return false;
        for (int c = view.cursorX; c < x; ++c)
            if (row[c].attr != view.pen || row[c].ch >= 0x80) return false;
        for (int c = view.cursorX; c < x; ++c) out += static_cast<char>(row[c].ch);
        view.controlBytes += x - view.cursorX;
        view.cursorX = x;
        return true;
    }

    // SGR with only the half of the colour pair that changes.
    void pen(int attr) {
        if (view.pen == attr) return;
        std::size_t before = out.size();
        bool fgChanges = view.pen < 0 || ((view.pen ^ attr) & 0x0F) != 0;
        bool bgChanges = view.pen < 0 || ((view.pen ^ attr) & 0xF0) != 0;
        out += "\x1b[";
        if (view.pen < 0) out += "0;";  // drop bold, underline... of earlier programs
        if (fgChanges) appendNumber(out, foregroundCode(attr));
        if (fgChanges && bgChanges) out += ';';
        if (bgChanges) appendNumber(out, backgroundCode(attr));
        out += 'm';
        view.pen = attr;
        control(before);
    }

    // EL from (x, y): the rest of the row blank in the pen's colours (the
    // terminal takes the foreground too, though only the background shows).
    void eraseToEnd(int x, int y, Cell blank) {
        moveTo(x, y);
        pen(blank.attr);
        std::size_t before = out.size();
        out += "\x1b[K";
        control(before);
        keepShown(y, x);
        view.shownTo[static_cast<std::size_t>(y)] = x;
        view.blankFrom[static_cast<std::size_t>(y)] = blank.attr;
        view.rowFill[static_cast<std::size_t>(y)] = x == 0 ? blank.attr : -1;
    }

    // Makes `shown` hold row y's cells up to column x, as the terminal
    // shows them.
    void keepShown(int y, int x) {
        int& shownTo = view.shownTo[static_cast<std::size_t>(y)];
        if (x <= shownTo) return;
        Cell* row = view.shown.data() + static_cast<std::size_t>(y) * view.cols;
        std::fill(row + shownTo, row + x, Cell{U' ', view.blankFrom[static_cast<std::size_t>(y)]});
        shownTo = x;
    }

    // The cells [from, to) of row y, which all differ from what is shown.
    void cells(int from, int to, int y, const Cell* want) {
        keepShown(y, to);
        moveTo(from, y);
        Cell* shown = view.shown.data() + static_cast<std::size_t>(y) * view.cols;
        for (int x = from; x < to; ++x) {
            const Cell& c = want[x];
            if (c.attr != view.pen) pen(c.attr);
            if (c.ch >= 0x20 && c.ch < 0x7F) {
                out += static_cast<char>(c.ch);
            } else {
                appendShown(out, c.ch);
            }
            shown[x] = c;
        }
        view.cellsSent += to - from;
        view.rowFill[static_cast<std::size_t>(y)] = -1;
        // No wrap: in the last column the cursor stays put, where the next
        // character would overwrite; leave it unknown to be safe.
        view.cursorX = to < view.cols ? to : -1;
    }
};

void renderNotice(TerminalView& view, std::string& out) {
    if (view.notice) return;  // already up at this size
    std::size_t before = out.size();
    // Default colours, cursor home, erase the whole screen.
    out += "\x1b[0m\x1b[H\x1b[2J";
    std::vector<std::string> lines = tooSmallNotice(std::max(view.cols, 1), std::max(view.rows, 1));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "\r\n";
        out += lines[i];
    }
    view.controlBytes += static_cast<long long>(out.size() - before);
    view.notice = true;
    view.valid = false;
}

}  // namespace

std::vector<std::string> tooSmallNotice(int cols, int rows) {
    std::string text = "Squeezeborough needs a terminal of at least ";
    appendNumber(text, kMinTerminalCols);
    text += 'x';
    appendNumber(text, kMinTerminalRows);
    text += "; this one is ";
    appendNumber(text, cols);
    text += 'x';
    appendNumber(text, rows);
    text += ". Enlarge it to go on.";

    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(cols)) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        while (line.size() > static_cast<std::size_t>(cols)) {  // a word wider than the terminal
            lines.push_back(line.substr(0, static_cast<std::size_t>(cols)));
            line.erase(0, static_cast<std::size_t>(cols));
        }
    }
    if (!line.empty()) lines.push_back(line);
    if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
    return lines;
}

void forgetView(TerminalView& view, int cols, int rows) {
    view.cols = std::max(cols, 0);
    view.rows = std::max(rows, 0);
    view.valid = false;
    view.notice = false;
    view.pen = -1;
    view.cursorX = -1;
    view.cursorY = -1;
}

void renderScreen(Screen& s, TerminalView& view, std::string& out) {
    if (view.cols < kMinTerminalCols || view.rows < kMinTerminalRows) {
        renderNotice(view, out);
        return;
    }
    Writer writer{view, out};
    const std::size_t cells = static_cast<std::size_t>(view.cols * view.rows);
    // Columns of the terminal that show the buffer; any beyond show black.
    const int cols = std::min(view.cols, s.windowCols);
    // After a window move every row is looked at, and after a full erase
    // the columns beyond the buffer too.
    bool everything =
        !view.valid || view.windowLeft != s.windowLeft || view.windowTop != s.windowTop;
    bool beyond = !view.valid;
    if (!view.valid) {
        // Start from a known blank screen, erased in the colours of the
        // window's bottom-left cell: most often a blank like most others.
        view.notice = false;
        writer.pen(
            cellAt(s, s.windowLeft, std::min(s.windowTop + s.windowRows, Screen::kHeight) - 1)
                .attr);
        std::size_t before = out.size();
        out += "\x1b[2J";
        writer.control(before);
        view.shown.resize(cells);
        bool blackBeyond = (view.pen & 0xF0) == 0 || cols == view.cols;
        view.rowFill.assign(static_cast<std::size_t>(view.rows), blackBeyond ? view.pen : -1);
        view.shownTo.assign(static_cast<std::size_t>(view.rows), 0);
        view.blankFrom.assign(static_cast<std::size_t>(view.rows), static_cast<WORD>(view.pen));
        view.valid = true;
    } else if (view.shown.size() != cells) {
        view.shown.assign(cells, kUnknown);
        view.rowFill.assign(static_cast<std::size_t>(view.rows), -1);
        view.shownTo.assign(static_cast<std::size_t>(view.rows), view.cols);
        view.blankFrom.assign(static_cast<std::size_t>(view.rows), 0);
        beyond = everything = true;
    }
    view.windowLeft = s.windowLeft;
    view.windowTop = s.windowTop;

    // Beyond the buffer the terminal shows black.
    const Cell outside{U' ', 0, true};
    std::vector<Cell>& want = view.scratch;
    want.resize(static_cast<std::size_t>(view.cols));
    const RowSpan span = rowsToDraw(s, view.rows, everything);
    for (int r = span.first; r <= span.last; ++r) {
        int y = s.windowTop + r;
        bool inBuffer = r < s.windowRows && y < Screen::kHeight;
        if (!everything && (!inBuffer || !s.rowChanged[static_cast<std::size_t>(y)])) continue;
        int fill = inBuffer ? s.rowFill[static_cast<std::size_t>(y)] : 0;
        // A cleared row shown as blanks of its background: nothing to do.
        int shownFill = view.rowFill[static_cast<std::size_t>(r)];
        if (fill != Screen::kMixed && shownFill >= 0 && ((shownFill ^ fill) & 0xF0) == 0) continue;

        // The columns to look at: the changed ones, or the whole row.
        int from = 0, to = cols;
        if (!everything && fill == Screen::kMixed) {
            from = std::clamp(s.changedFrom[static_cast<std::size_t>(y)] - s.windowLeft, 0, cols);
            to = std::clamp(s.changedTo[static_cast<std::size_t>(y)] - s.windowLeft, 0, cols);
            if (from >= to) continue;
        }
        // To the row's end, and past the buffer's columns after an erase.
        const int limit = to < cols ? to : beyond ? view.cols : cols;
        // The row is what was written up to `used`, then blanks of one
        // colour (a lazily blank row is all blanks).
        const WORD blankAttr = static_cast<WORD>(
            fill == Screen::kMixed ? s.rowBlank[static_cast<std::size_t>(y)] : fill);
        const Cell blank{U' ', blankAttr, true};
        int used = from;
        if (fill == Screen::kMixed)
            used = std::clamp(s.rowUsed[static_cast<std::size_t>(y)] - s.windowLeft, from, to);

        // Past both what was written and what the terminal shows, both
        // sides are blanks of one background: nothing there to look at.
        int lookTo = limit;
        const int shownTo = view.shownTo[static_cast<std::size_t>(r)];
        const WORD shownBlank = view.blankFrom[static_cast<std::size_t>(r)];
        bool sameBlanks = (((inBuffer ? blankAttr : 0) ^ shownBlank) & 0xF0) == 0;
        if (sameBlanks && (limit <= cols || (shownBlank & 0xF0) == 0))
            lookTo = std::min(limit, std::max(used, shownTo));
        writer.keepShown(r, lookTo);

        Cell* shownRow = view.shown.data() + static_cast<std::size_t>(r) * view.cols;
        if (!inBuffer) {
            std::fill(want.begin() + from, want.begin() + lookTo, outside);
        } else {
            const Cell* src = s.cells.data() + static_cast<std::size_t>(y) * Screen::kWidth;
            std::copy(src + s.windowLeft + from, src + s.windowLeft + used, want.begin() + from);
            std::fill(want.begin() + used, want.begin() + std::min(to, lookTo), blank);
            if (lookTo > to) std::fill(want.begin() + to, want.begin() + lookTo, outside);
        }
        auto same = [&](int c) {
            return ((asWord(shownRow[c]) ^ asWord(want[c])) & kLooks[want[c].cleared]) == 0;
        };

        // Blanks that replace enough shown text at the row's end are erased
        // with EL in their colour rather than sent one by one. EL also
        // blanks the columns beyond the buffer, which must then stay black.
        int end = lookTo;
        if (to == cols && (cols == view.cols || (blankAttr & 0xF0) == 0)) {
            int first = -1, changed = 0;
            for (int c = used; c < lookTo; ++c) {
                if (same(c)) continue;
                if (first < 0) first = c;
                ++changed;
            }
            if (changed >= kShortestErase) {
                writer.eraseToEnd(first, r, blank);
                view.cellsSent += changed;
                end = first;
            } else if (changed == 0) {
                end = used;  // the blank end of the row is shown already
            }
        }
        for (int c = from; c < end;) {
            if (same(c)) {
                ++c;
                continue;
            }
            int run = c;
            while (run < end && !same(run)) ++run;
            writer.cells(c, run, r, want.data());
            c = run;
        }
    }
    screenDrawn(s);
    writer.moveTo(s.cursorX - s.windowLeft, s.cursorY - s.windowTop);
}
