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
// The most bytes one cell can take: a colour change and a UTF-8 character.
constexpr std::size_t kMostPerCell = 16;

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
constexpr std::uint64_t kShows = maskOf(Cell{0xFFFFFFFF, 0xFFFF});
constexpr std::uint64_t kShowsOfCleared = maskOf(Cell{0xFFFFFFFF, 0xFFF0});
constexpr std::uint64_t kClearedBit = std::uint64_t{1} << 48;
constexpr std::uint64_t kLooks[2] = {kShows, kShowsOfCleared};

// Whether a terminal cell showing `shown` already looks like `want`.
// Shown cells hold only what shows (no cleared flag), so a written cell
// looks the same only when its word is the same.
bool sameLooks(std::uint64_t shown, std::uint64_t want) {
    return shown == want || ((want & kClearedBit) != 0 && ((shown ^ want) & kShowsOfCleared) == 0);
}

// The first column in [from, to) where the shown row does not look like
// `want`, or `to`.
int firstDiffering(const Cell* shown, int from, int to, Cell want) {
    const std::uint64_t word = asWord(want);
    const std::uint64_t mask = kLooks[want.cleared];
    int c = from;
    while (c < to && ((asWord(shown[c]) ^ word) & mask) == 0) ++c;
    return c;
}

// How many columns in [from, to) do not look like `want`, counting no
// further than `enough`.
int countDiffering(const Cell* shown, int from, int to, Cell want, int enough) {
    const std::uint64_t word = asWord(want);
    const std::uint64_t mask = kLooks[want.cleared];
    int count = 0;
    for (int c = from; c < to && count < enough; ++c) count += ((asWord(shown[c]) ^ word) & mask) != 0;
    return count;
}

// Sends want[x] from x on, for as long as it is a plain character in the
// pen's colours (see Writer::cells) and differs from `shown`, which takes
// it; the first is known to differ. Gives where it stopped.
int plainRun(const Cell* want, Cell* shown, int x, int to, std::uint64_t plain, char*& at) {
    char* put = at;
    for (; x < to; ++x) {
        const std::uint64_t word = asWord(want[x]);
        const std::uint64_t looks = word & kShows;
        if (looks - plain >= 0x5F) break;
        if (put != at && sameLooks(asWord(shown[x]), word)) break;
        *put++ = static_cast<char>(word);
        std::memcpy(static_cast<void*>(shown + x), &looks, sizeof looks);
    }
    at = put;
    return x;
}

// Writes n in decimal at `at`; gives the end.
char* putNumber(char* at, int n) {
    // Rows, columns and colour codes: one to three digits.
    if (n >= 0 && n < 1000) {
        if (n >= 100) *at++ = static_cast<char>('0' + n / 100);
        if (n >= 10) *at++ = static_cast<char>('0' + n / 10 % 10);
        *at++ = static_cast<char>('0' + n % 10);
        return at;
    }
    char digits[12];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (length > 0) *at++ = digits[--length];
    return at;
}

void appendNumber(std::string& out, int n) {
    char digits[12];
    out.append(digits, static_cast<std::size_t>(putNumber(digits, n) - digits));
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

// A cell's character for the terminal, in UTF-8 at `at`; gives the end.
// Control characters never reach the terminal raw.
char* putShown(char* at, char32_t ch) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) ch = U'?';
    std::string encoded;
    appendUtf8(encoded, ch);
    std::memcpy(at, encoded.data(), encoded.size());
    return at + encoded.size();
}

// Puts the bytes of one render together in the view's scratch area, with
// room made ahead for each piece, and hands them over in one append.
struct Writer {
    TerminalView& view;
    std::string& out;
    char* at;
    char* end;

    Writer(TerminalView& v, std::string& o)
        : view(v), out(o), at(v.bytes.data()), end(v.bytes.data() + v.bytes.size()) {}

    // Room for n more bytes.
    void room(std::size_t n) {
        if (static_cast<std::size_t>(end - at) >= n) return;
        const auto used = static_cast<std::size_t>(at - view.bytes.data());
        view.bytes.resize(std::max(2 * view.bytes.size(), used + n + 4096));
        at = view.bytes.data() + used;
        end = view.bytes.data() + view.bytes.size();
    }

    void finish() { out.append(view.bytes.data(), static_cast<std::size_t>(at - view.bytes.data())); }

    void put(std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    }

    // Bytes that are not cells: moves, colours, erasing.
    void control(const char* from) { view.controlBytes += at - from; }

    // The shortest way from where the terminal's cursor is to (x, y).
    void moveTo(int x, int y) {
        if (view.cursorX == x && view.cursorY == y) return;
        room(32);
        const char* before = at;
        if (view.cursorY == y && view.cursorX >= 0 && x > view.cursorX &&
            x - view.cursorX <= kLongestRewrite && rewriteGap(x, y)) {
            control(before);
            return;
        }
        if (view.cursorY == y && view.cursorX >= 0 && x > view.cursorX) {
            put("\x1b[");  // CUF: forward on the same row
            if (x - view.cursorX > 1) at = putNumber(at, x - view.cursorX);
            *at++ = 'C';
        } else if (x == 0 && view.cursorY == y) {
            *at++ = '\r';
        } else if (x == 0 && view.cursorY >= 0 && y == view.cursorY + 1) {
            put("\r\n");
        } else {
            put("\x1b[");  // CUP counts from 1; 1 is the default
            if (y > 0) at = putNumber(at, y + 1);
            if (x > 0) {
                *at++ = ';';
                at = putNumber(at, x + 1);
            }
            *at++ = 'H';
        }
        control(before);
        view.cursorX = x;
        view.cursorY = y;
    }

    // A short gap of unchanged cells in the current colours is cheaper sent
    // again than stepped over (CUF takes three bytes or more).
    bool rewriteGap(int x, int y) {
        const Cell* row = view.shown.data() + static_cast<std::size_t>(y * view.cols);
        if (x > view.shownTo[static_cast<std::size_t>(y)]) return false;
        for (int c = view.cursorX; c < x; ++c)
            if (row[c].attr != view.pen || row[c].ch >= 0x80) return false;
        for (int c = view.cursorX; c < x; ++c) *at++ = static_cast<char>(row[c].ch);
        view.cursorX = x;
        return true;
    }

    // SGR with only the half of the colour pair that changes.
    void pen(int attr) {
        if (view.pen == attr) return;
        room(32);
        const char* before = at;
        bool fgChanges = view.pen < 0 || ((view.pen ^ attr) & 0x0F) != 0;
        bool bgChanges = view.pen < 0 || ((view.pen ^ attr) & 0xF0) != 0;
        put("\x1b[");
        if (view.pen < 0) put("0;");  // drop bold, underline... of earlier programs
        if (fgChanges) at = putNumber(at, foregroundCode(attr));
        if (fgChanges && bgChanges) *at++ = ';';
        if (bgChanges) at = putNumber(at, backgroundCode(attr));
        *at++ = 'm';
        control(before);
        view.pen = attr;
    }

    // EL from (x, y): the rest of the row blank in the pen's colours (the
    // terminal takes the foreground too, though only the background shows).
    void eraseToEnd(int x, int y, Cell blank) {
        moveTo(x, y);
        pen(blank.attr);
        room(4);
        const char* before = at;
        put("\x1b[K");
        control(before);
        keepShown(y, x);
        const auto row = static_cast<std::size_t>(y);
        view.shownTo[row] = x;
        view.blankFrom[row] = blank.attr;
        view.rowFill[row] = x == 0 ? blank.attr : -1;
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

    // From column `from` of row y, which differs from what is shown, sends
    // want[x] for as long as it differs, up to `to`; gives where it
    // stopped. `shown` must hold row y up to `to` (see keepShown).
    int cells(int from, int to, int y, const Cell* want) {
        moveTo(from, y);
        room(static_cast<std::size_t>(to - from) * kMostPerCell);
        Cell* shown = view.shown.data() + static_cast<std::size_t>(y) * view.cols;
        // A plain character in the pen's colours: its word less this is
        // below 0x5F, and anything else gives a larger (or wrapped) number.
        int x = from;
        do {
            // A plain character in the pen's colours: its looks less this
            // are below 0x5F; anything else gives a larger (or wrapped)
            // number.
            const std::uint64_t plain = std::uint64_t(view.pen) << 32 | 0x20;
            const int stop = plainRun(want, shown, x, to, plain, at);
            if (stop > x) {
                x = stop;
                continue;
            }
            const std::uint64_t looks = asWord(want[x]) & kShows;
            pen(static_cast<int>(looks >> 32));
            at = putShown(at, static_cast<char32_t>(looks));
            std::memcpy(static_cast<void*>(shown + x), &looks, sizeof looks);
            ++x;
        } while (x < to && !sameLooks(asWord(shown[x]), asWord(want[x])));
        sent(x, y, x - from);
        return x;
    }

    // The cells [from, to) of row y, all `blank`, which differ from what is
    // shown.
    void blanks(int from, int to, int y, Cell blank) {
        keepShown(y, to);
        moveTo(from, y);
        pen(blank.attr);
        room(static_cast<std::size_t>(to - from));
        std::memset(at, ' ', static_cast<std::size_t>(to - from));
        at += to - from;
        Cell* shown = view.shown.data() + static_cast<std::size_t>(y) * view.cols;
        std::fill(shown + from, shown + to, Cell{U' ', blank.attr});
        sent(to, y, to - from);
    }

    void sent(int to, int y, int count) {
        view.cellsSent += count;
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
    Writer writer(view, out);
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
        writer.room(8);
        const char* before = writer.at;
        writer.put("\x1b[2J");
        writer.control(before);
        view.shown.resize(cells);
        bool blackBeyond = (view.pen & 0xF0) == 0 || cols == view.cols;
        view.rowFill.assign(static_cast<std::size_t>(view.rows), blackBeyond ? view.pen : -1);
        view.shownTo.assign(static_cast<std::size_t>(view.rows), 0);
        view.blankFrom.assign(static_cast<std::size_t>(view.rows), static_cast<WORD>(view.pen));
        view.inkTo.assign(static_cast<std::size_t>(view.rows), 0);
        view.valid = true;
    } else if (view.shown.size() != cells) {
        view.shown.assign(cells, kUnknown);
        view.rowFill.assign(static_cast<std::size_t>(view.rows), -1);
        view.shownTo.assign(static_cast<std::size_t>(view.rows), view.cols);
        view.blankFrom.assign(static_cast<std::size_t>(view.rows), 0);
        view.inkTo.assign(static_cast<std::size_t>(view.rows), view.cols);
        beyond = everything = true;
    }
    view.windowLeft = s.windowLeft;
    view.windowTop = s.windowTop;

    // Beyond the buffer the terminal shows black.
    const Cell outside{U' ', 0, true};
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

        // What the row should show: the buffer's cells up to `used`, then
        // its blanks up to `to`, then black beyond the buffer's columns.
        const Cell* src = inBuffer ? s.cells.data() + static_cast<std::size_t>(y) * Screen::kWidth +
                                         s.windowLeft
                                   : nullptr;
        const int blankTo = std::min(to, lookTo);
        const Cell* shownRow = view.shown.data() + static_cast<std::size_t>(r) * view.cols;

        // Blanks that replace enough shown text at the row's end are erased
        // with EL in their colour rather than sent one by one. EL also
        // blanks the columns beyond the buffer, which must then stay black.
        // Past the shown ink, the blanks are those wanted when the
        // backgrounds agree.
        const int inkTo = view.inkTo[static_cast<std::size_t>(r)];
        const int blankLook =
            ((blankAttr ^ shownBlank) & 0xF0) == 0 ? std::clamp(inkTo, used, blankTo) : blankTo;
        int end = lookTo;
        if (to == cols && (cols == view.cols || (blankAttr & 0xF0) == 0)) {
            int first = firstDiffering(shownRow, used, blankLook, blank);
            if (first == blankLook) first = blankTo;
            if (first == blankTo) first = firstDiffering(shownRow, blankTo, lookTo, outside);
            // Enough to choose EL, or all of them for the benchmark.
            const int enough = view.countCells ? view.cols : kShortestErase;
            int changed = 0;
            if (first < lookTo) {
                changed = countDiffering(shownRow, first, blankLook, blank, enough);
                changed += countDiffering(shownRow, std::max(first, blankTo), lookTo, outside,
                                          enough - changed);
            }
            if (changed >= kShortestErase) {
                writer.eraseToEnd(first, r, blank);
                view.cellsSent += changed;
                end = first;
            } else if (changed == 0) {
                end = used;  // the blank end of the row is shown already
            }
        }
        // Runs of cells that differ, zone by zone: a run that crosses from
        // one zone into the next goes on where it stopped, with the cursor
        // already in place.
        const int written = std::min(used, end);
        for (int c = from; c < written;) {
            while (c < written && sameLooks(asWord(shownRow[c]), asWord(src[c]))) ++c;
            if (c < written) c = writer.cells(c, written, r, src);
        }
        const struct {
            int from, to;
            Cell cell;
        } zones[] = {{used, std::min(blankLook, end), blank}, {blankTo, end, outside}};
        for (const auto& zone : zones) {
            for (int c = zone.from; c < zone.to;) {
                c = firstDiffering(shownRow, c, zone.to, zone.cell);
                int run = c;
                while (run < zone.to && ((asWord(shownRow[run]) ^ asWord(zone.cell)) & kShowsOfCleared) != 0)
                    ++run;
                if (run > c) writer.blanks(c, run, r, zone.cell);
                c = run;
            }
        }

        // The row now shows what it should from `from` to lookTo: where its
        // ink ends follows from the cells written, unless ink past lookTo
        // was left alone.
        int& rowInk = view.inkTo[static_cast<std::size_t>(r)];
        const WORD background = view.blankFrom[static_cast<std::size_t>(r)] & 0xF0;
        if (lookTo >= shownTo || rowInk <= lookTo) {
            // Blanks before `from` in an old background are ink in a new one.
            const int before = background == (shownBlank & 0xF0) ? std::min(rowInk, from) : from;
            const bool blanksAreInk = (blankAttr & 0xF0) != background ||
                                      (lookTo > blankTo && background != 0);
            int ink = used;
            if (blanksAreInk && lookTo > used) {
                ink = lookTo;
            } else {
                const std::uint64_t blankLooks = std::uint64_t{U' '} | std::uint64_t{background} << 32;
                while (ink > from && ((asWord(src[ink - 1]) ^ blankLooks) & kShowsOfCleared) == 0) --ink;
            }
            rowInk = std::max(before, ink);
        }
    }
    screenDrawn(s);
    writer.moveTo(s.cursorX - s.windowLeft, s.cursorY - s.windowTop);
    writer.finish();
}
