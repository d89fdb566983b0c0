#include "backends/shared/ansi.h"

#include <algorithm>
#include <cstddef>

#include "backends/shared/frame.h"

namespace {

// Up to this many cells that already look right, between cells that
// change, are sent again rather than stepped over (a move takes 3 bytes).
constexpr int kLongestRewrite = 3;
// Blanks that differ from what is shown are erased rather than sent when
// there are at least this many: at a row's end (EL, 3 bytes) and inside
// it (ECH, then a move past them: 8 bytes or so).
constexpr int kShortestEraseToEnd = 4;
constexpr int kShortestEraseChars = 8;

// A shown cell is recorded with the pen it was drawn with: the cell's
// colours as far as this terminal has them, or the terminal's default
// colours.
constexpr WORD kDefaultPen = 0xFFFF;
// A shown character that no cell has: the terminal shows something unknown.
constexpr char32_t kUnknown = 0xFFFFFFFF;

WORD penOf(const TermCaps& caps, WORD attr) {
    if (caps.colors >= 16) return attr;
    if (caps.colors >= 8) return attr & 0x7F;  // a bright background shows its base colour
    return kDefaultPen;
}

// A blank shows only its background: bits 4 to 7 of a pen, and of the
// default pen a value no attribute of the game's has (bit 8 is never set).
int backgroundOf(int pen) {
    return pen & 0x1F0;
}
bool isBlank(Cell c) {
    return c.ch == U' ';
}
// Whether a terminal cell showing `shown` already looks like `want`: the
// same character in the same pen, or two blanks of one background.
bool looksLike(Cell shown, Cell want) {
    if (shown.ch != want.ch) return false;
    return shown.attr == want.attr ||
           (isBlank(want) && backgroundOf(shown.attr) == backgroundOf(want.attr));
}

void appendNumber(std::string& out, int n) {
    char digits[12];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (length > 0) out += digits[--length];
}

// An ECMA-48 control sequence with one number, left out when it is the
// default 1.
void csi(std::string& out, int n, char final) {
    out += "\x1b[";
    if (n != 1) appendNumber(out, n);
    out += final;
}

// Console colour bits are blue=1, green=2, red=4; ANSI numbers them
// red=1, green=2, blue=4.
int ansiIndex(int bits) {
    return ((bits & 1) << 2) | (bits & 2) | ((bits & 4) >> 2);
}

// The cells one row of the terminal should show, pens already mapped.
struct WantRow {
    const Cell* cells;  // the written part, [first, inkEnd), in the view's scratch row
    int inkEnd;         // from here on every wanted cell is a blank of blank's background
    int visible;        // columns that show the buffer
    Cell blank;         // the row's blank, beyond what was written
    Cell black;         // what the terminal shows beyond the buffer's columns

    Cell at(int c) const { return c < inkEnd ? cells[c] : c < visible ? blank : black; }
};

// One render: the buffer, what the terminal shows, and the bytes that
// bring it up to date.
struct Frame {
    const Screen& s;
    TerminalView& v;
    const TermCaps& caps;
    std::string& out;
    int visible;  // terminal columns that show the buffer; beyond them black
    Cell black;   // a black blank

    Cell* shownRow(int r) { return v.shown.data() + static_cast<std::size_t>(r) * v.cols; }

    // Bytes that are not cells (moves, colours, erasing), for the benchmark.
    struct Control {
        Frame& f;
        std::size_t before;
        explicit Control(Frame& frame) : f(frame), before(frame.out.size()) {}
        ~Control() { f.v.controlBytes += static_cast<long long>(f.out.size() - before); }
    };

    void expand(const Capability& cap, int first, int second = 0) {
        if (caps.expand) out += caps.expand(cap.text, first, second);
    }
};

// Row r as the terminal should show it, from column `first` on (the
// steps never look further left): the buffer's written cells with the
// terminal's pens. Where the pens are the attributes themselves (16
// colours or more), that is the buffer's row; otherwise it is copied once
// into the view's scratch row.
WantRow wantRow(Frame& f, int r, int first) {
    const Screen& s = f.s;
    const int y = s.windowTop + r;
    WantRow want{nullptr, 0, 0, f.black, f.black};
    if (r >= s.windowRows || y >= Screen::kHeight) return want;  // below the buffer: black
    want.visible = f.visible;
    const bool kept = rowKept(s, y);
    const WORD blank = kept ? s.rowBlank[static_cast<std::size_t>(y)] : s.blankAttr;
    want.blank = Cell{U' ', penOf(f.caps, blank)};
    if (!kept) return want;
    want.inkEnd = std::clamp(s.inkEnd[static_cast<std::size_t>(y)] - s.windowLeft, 0, f.visible);
    // With no ink in the window there are no cells to look at (and the
    // row's storage may end left of it).
    if (want.inkEnd == 0) return want;
    const Cell* row = rowCells(s, y) + s.windowLeft;
    want.cells = row;
    // A wide character cut in half by the window's edges shows as a blank.
    const int stored = s.stored[static_cast<std::size_t>(y)] - s.windowLeft;
    const bool cutLeft = row[0].ch == kWideTail;
    const bool cutRight =
        want.inkEnd == f.visible && f.visible < stored && row[f.visible].ch == kWideTail;
    if (f.caps.colors >= 16 && !cutLeft && !cutRight) return want;
    Cell* cells = f.v.scratch.data();
    for (int c = std::max(first, 0); c < want.inkEnd; ++c)
        cells[c] = Cell{row[c].ch, penOf(f.caps, row[c].attr)};
    if (cutLeft && first <= 0) cells[0].ch = U' ';
    if (cutRight) cells[f.visible - 1].ch = U' ';
    want.cells = cells;
    return want;
}

// --- Moving the cursor --------------------------------------------------

// Whether a shown cell can be sent again as one byte in the pen in force
// without changing how it looks: a plain character in that pen, or a blank
// of the pen's background.
bool resendable(Cell shown, int pen) {
    if (isBlank(shown)) return pen >= 0 && backgroundOf(shown.attr) == backgroundOf(pen);
    return shown.attr == pen && shown.ch > 0x20 && shown.ch < 0x7F;
}

// Bytes of an ECMA-48 control sequence with one number, left out when it
// is the default 1.
int csiLength(int n) {
    return 3 + (n == 1 ? 0 : n < 10 ? 1 : n < 100 ? 2 : 3);
}

// Whether the shown cells from the cursor to x can be sent again as they
// are, to move the cursor for fewer bytes than a control sequence.
bool gapResendable(Frame& f, int x) {
    const Cell* shown = f.shownRow(f.v.cursorY);
    for (int c = f.v.cursorX; c < x; ++c)
        if (!resendable(shown[c], f.v.pen)) return false;
    return true;
}

// The ways to move the cursor, each to be weighed by its bytes.
enum class Move { Absolute, Resend, Return, Left, Right, ReturnRight, Column, Row, Down };

// The cheapest way this terminal has from the cursor to (x, y).
Move cheapestMove(Frame& f, int x, int y) {
    const TerminalView& v = f.v;
    const TermCaps& caps = f.caps;
    const int cx = v.cursorX, cy = v.cursorY;
    Move best = Move::Absolute;
    int cost = 3 + (y > 0 ? csiLength(y + 1) - 3 : 0) + (x > 0 ? csiLength(x + 1) - 2 : 0);
    auto consider = [&](bool possible, Move move, int bytes) {
        if (possible && bytes < cost) {
            best = move;
            cost = bytes;
        }
    };
    if (cx < 0 || cy < 0) return best;
    const int cr = static_cast<int>(caps.carriageReturn.size());
    if (y == cy) {
        consider(x > cx && x - cx <= kLongestRewrite && gapResendable(f, x), Move::Resend, x - cx);
        consider(x > cx && caps.right.ecma, Move::Right, csiLength(x - cx));
        consider(x == 0 && cr > 0, Move::Return, cr);
        consider(x == cx - 1 && !caps.cursorLeft.empty(), Move::Left,
                 static_cast<int>(caps.cursorLeft.size()));
        consider(x > 0 && cr > 0 && caps.right.ecma, Move::ReturnRight, cr + csiLength(x));
        consider(caps.column.ecma, Move::Column, csiLength(x + 1));
    }
    // Each '\n' starts the next row (the tty adds the CR); never from the
    // bottom row, which it would scroll.
    consider(y > cy && y - cy <= 3 && caps.newlineReturns && (x == 0 || caps.right.ecma),
             Move::Down, y - cy + (x > 0 ? csiLength(x) : 0));
    consider(x == cx && caps.row.ecma, Move::Row, csiLength(y + 1));
    return best;
}

// Moves the terminal's cursor to (x, y).
void moveTo(Frame& f, int x, int y) {
    TerminalView& v = f.v;
    const TermCaps& caps = f.caps;
    if (v.cursorX == x && v.cursorY == y) return;
    Frame::Control control(f);
    if (!caps.moveTo.ecma) {
        f.expand(caps.moveTo, y, x);  // the terminal's own way, whatever it is
    } else {
        switch (cheapestMove(f, x, y)) {
            case Move::Resend: {
                Cell* shown = f.shownRow(y);
                for (int c = v.cursorX; c < x; ++c) {
                    f.out += static_cast<char>(shown[c].ch);
                    shown[c].attr = static_cast<WORD>(v.pen);
                }
                break;
            }
            case Move::Return:
                f.out += caps.carriageReturn;
                break;
            case Move::Left:
                f.out += caps.cursorLeft;
                break;
            case Move::Right:
                csi(f.out, x - v.cursorX, 'C');  // CUF
                break;
            case Move::ReturnRight:
                f.out += caps.carriageReturn;
                csi(f.out, x, 'C');
                break;
            case Move::Column:
                csi(f.out, x + 1, 'G');  // CHA: columns count from 1
                break;
            case Move::Row:
                csi(f.out, y + 1, 'd');  // VPA: rows count from 1
                break;
            case Move::Down:
                f.out.append(static_cast<std::size_t>(y - v.cursorY), '\n');
                if (x > 0) csi(f.out, x, 'C');
                break;
            case Move::Absolute:
                f.out += "\x1b[";  // CUP counts from 1; 1 is the default
                if (y > 0) appendNumber(f.out, y + 1);
                if (x > 0) {
                    f.out += ';';
                    appendNumber(f.out, x + 1);
                }
                f.out += 'H';
                break;
        }
    }
    v.cursorX = x;
    v.cursorY = y;
}

// --- Colours --------------------------------------------------------------

// The pen in force becomes `pen`: only the colours that change, in one
// SGR where the terminal speaks ECMA-48.
void setPen(Frame& f, int pen) {
    TerminalView& v = f.v;
    const TermCaps& caps = f.caps;
    if (v.pen == pen) return;
    Frame::Control control(f);
    if (pen == kDefaultPen) {
        f.out += caps.resetPen;
        v.pen = pen;
        return;
    }
    const bool eight = caps.colors < 16;
    const int fg = pen & 0x0F;
    const int bg = (pen >> 4) & 0x0F;
    const bool bold = eight && (fg & 8);
    const bool known = v.pen >= 0 && v.pen != kDefaultPen;
    const bool wasBold = known && eight && (v.pen & 8);
    // Bold can only be turned off by starting from the default pen again.
    const bool reset = !known || (wasBold && !bold);
    const bool fgChanges = reset || ((v.pen ^ pen) & 0x0F) != 0;
    const bool bgChanges = reset || ((v.pen ^ pen) & 0xF0) != 0;
    const int fgIndex = eight ? ansiIndex(fg) : ansiIndex(fg) + (fg & 8);
    const int bgIndex = eight ? ansiIndex(bg) : ansiIndex(bg) + (bg & 8);
    if (caps.foreground.ecma && caps.background.ecma) {
        f.out += "\x1b[";
        if (reset) f.out += "0;";  // also drops underline and the like of earlier programs
        if (bold && (reset || !wasBold)) f.out += "1;";
        if (fgChanges) appendNumber(f.out, fgIndex < 8 ? 30 + fgIndex : 82 + fgIndex);
        if (fgChanges && bgChanges) f.out += ';';
        if (bgChanges) appendNumber(f.out, bgIndex < 8 ? 40 + bgIndex : 92 + bgIndex);
        if (f.out.back() == ';') f.out.pop_back();
        f.out += 'm';
    } else {
        if (reset) f.out += caps.resetPen;
        if (bold && (reset || !wasBold)) f.out += caps.bold;
        if (fgChanges) f.expand(caps.foreground, fgIndex);
        if (bgChanges) f.expand(caps.background, bgIndex);
    }
    v.pen = pen;
}

// --- Erasing ----------------------------------------------------------------

// The pen to erase with so that the erased cells show `want`'s
// background, or -1 when this terminal cannot: without bce an erase
// leaves the default colours, whatever the pen.
int erasingPen(const Frame& f, WORD want) {
    if (!f.caps.backgroundErase) return want == kDefaultPen ? kDefaultPen : -1;
    if (f.v.pen >= 0 && backgroundOf(f.v.pen) == backgroundOf(want)) return f.v.pen;
    return want;
}

// What an erase with `pen` leaves in each cell.
Cell erased(const Frame& f, int pen) {
    return Cell{U' ', f.caps.backgroundErase ? static_cast<WORD>(pen) : kDefaultPen};
}

// Columns [from, to) of row r differ from what they should show.
int countChanges(Frame& f, const WantRow& want, int r, int from, int to) {
    const Cell* shown = f.shownRow(r);
    int count = 0;
    for (int c = from; c < to; ++c) count += !looksLike(shown[c], want.at(c));
    return count;
}

// EL: the row blank from x to the terminal's edge, when everything from x
// on should be a blank of one background and enough of it is not yet.
bool eraseRestOfRow(Frame& f, const WantRow& want, int r, int x) {
    TerminalView& v = f.v;
    if (f.caps.eraseLine.empty() || x < want.inkEnd) return false;
    const bool uniform =
        want.visible == v.cols || backgroundOf(want.blank.attr) == backgroundOf(f.black.attr);
    const int pen = erasingPen(f, want.blank.attr);
    if (!uniform || pen < 0) return false;
    const auto row = static_cast<std::size_t>(r);
    const int look = backgroundOf(v.rowPen[row]) == backgroundOf(want.blank.attr)
                         ? std::max<int>(x, v.inkEnd[row])
                         : v.cols;
    const int changes = countChanges(f, want, r, x, look);
    if (changes < kShortestEraseToEnd) return false;
    moveTo(f, x, r);
    setPen(f, pen);
    {
        Frame::Control control(f);
        f.out += f.caps.eraseLine;
    }
    std::fill(f.shownRow(r) + x, f.shownRow(r) + v.cols, erased(f, pen));
    v.cellsSent += changes;
    if (backgroundOf(v.rowPen[row]) != backgroundOf(pen) || x < v.inkEnd[row])
        v.inkEnd[row] = static_cast<short>(x);
    v.rowPen[row] = erased(f, pen).attr;
    return true;
}

// Where a run of wanted blanks of one background from x, with enough of
// them to change for ECH to pay, ends (just past its last change); x when
// there is no such run.
int blankRunToErase(Frame& f, const WantRow& want, int r, int x, int to, int& changes) {
    changes = 0;
    const Cell first = want.at(x);
    if (!f.caps.eraseChars.present() || !isBlank(first) || erasingPen(f, first.attr) < 0) return x;
    const Cell* shown = f.shownRow(r);
    int end = x;
    for (int c = x; c < to; ++c) {
        const Cell w = want.at(c);
        if (!isBlank(w) || backgroundOf(w.attr) != backgroundOf(first.attr)) break;
        if (!looksLike(shown[c], w)) {
            ++changes;
            end = c + 1;
        }
    }
    return changes < kShortestEraseChars ? x : end;
}

// ECH: a run of blanks of one background from x erased in place, when
// enough of them differ; gives the run's length, 0 when not erased.
int eraseBlankRun(Frame& f, const WantRow& want, int r, int x, int to) {
    int changes = 0;
    const int end = blankRunToErase(f, want, r, x, to, changes);
    if (end == x) return 0;
    const int pen = erasingPen(f, want.at(x).attr);
    moveTo(f, x, r);
    setPen(f, pen);
    {
        Frame::Control control(f);
        if (f.caps.eraseChars.ecma) {
            csi(f.out, end - x, 'X');
        } else {
            f.expand(f.caps.eraseChars, end - x);
        }
    }
    const Cell blank = erased(f, pen);
    std::fill(f.shownRow(r) + x, f.shownRow(r) + end, blank);
    f.v.cellsSent += changes;
    // Blanks of another background than the row's end are ink to it.
    const auto row = static_cast<std::size_t>(r);
    if (backgroundOf(blank.attr) != backgroundOf(f.v.rowPen[row]))
        f.v.inkEnd[row] = static_cast<short>(std::max<int>(f.v.inkEnd[row], end));
    return end - x;
}

// --- Sending cells ----------------------------------------------------------

// A character as the terminal gets it: control characters never reach it
// raw.
void appendGlyph(std::string& out, char32_t ch) {
    appendUtf8(out, shownCharacter(ch));
}

// One wanted cell at column c of row r, with the cursor there; gives the
// columns it took.
int sendCell(Frame& f, const WantRow& want, int r, int c, Cell w) {
    TerminalView& v = f.v;
    // Without wrap control, the bottom right cell would scroll the screen.
    if (!f.caps.lastColumnSafe && r == v.rows - 1 && c == v.cols - 1) return 1;
    if (v.cursorX != c || v.cursorY != r) moveTo(f, c, r);
    // A blank shows only its background: the pen in force does, if it has it.
    if (isBlank(w) && v.pen >= 0 && backgroundOf(v.pen) == backgroundOf(w.attr))
        w.attr = static_cast<WORD>(v.pen);
    if (v.pen != w.attr) setPen(f, w.attr);
    Cell* shown = f.shownRow(r);
    // A narrow character over the left half of a wide one: the terminal
    // blanks the right half.
    const bool wide = c + 1 < want.visible && want.at(c + 1).ch == kWideTail && w.ch != kWideTail;
    if (!wide && c + 1 < v.cols && shown[c + 1].ch == kWideTail) shown[c + 1].ch = kUnknown;
    if (w.ch < 0x80) {
        f.out += static_cast<char>(shownCharacter(w.ch));
    } else if (w.ch == kWideTail) {
        f.out += ' ';
    } else if (w.ch >= kClusterBase) {
        for (char32_t ch : cellText(f.s, w)) appendGlyph(f.out, ch);
    } else {
        appendGlyph(f.out, w.ch);
    }
    shown[c] = w;
    const int width = wide ? 2 : 1;
    if (wide) shown[c + 1] = Cell{kWideTail, w.attr};
    v.cellsSent += width;
    v.cursorX = c + width;
    // In the last column the cursor stays put, or waits to wrap, or has
    // wrapped: unknown.
    if (v.cursorX == v.cols) {
        v.cursorX = -1;
        if (!f.caps.lastColumnSafe) v.cursorY = -1;
    }
    const auto row = static_cast<std::size_t>(r);
    if (!isBlank(w) || backgroundOf(w.attr) != backgroundOf(v.rowPen[row]))
        v.inkEnd[row] = static_cast<short>(std::max<int>(v.inkEnd[row], c + width));
    return width;
}

// How many cells from c already look right, in a gap worth sending again
// (plain characters in the pen in force, and a change after them); 0 when
// the run of sent cells should stop here.
int gapToResend(Frame& f, const WantRow& want, int r, int c, int to) {
    const Cell* shown = f.shownRow(r);
    int gap = 0;
    while (c + gap < to && gap <= kLongestRewrite && looksLike(shown[c + gap], want.at(c + gap))) {
        if (!resendable(shown[c + gap], f.v.pen)) return 0;
        ++gap;
    }
    return gap <= kLongestRewrite && c + gap < to ? gap : 0;
}

// Sends the cells from x that differ, with the short gaps between them;
// stops before a longer stretch that needs nothing, or a run of blanks
// worth erasing. Gives where it stopped.
int sendCells(Frame& f, const WantRow& want, int r, int x, int to) {
    Cell* shown = f.shownRow(r);
    int c = x;
    int changes = 0;
    while (c < to) {
        const Cell w = want.at(c);
        // The first cell goes out whatever it looks like: it is where a
        // change was found (or the left half of one).
        if (c > x && looksLike(shown[c], w)) {
            const int gap = gapToResend(f, want, r, c, to);
            if (gap == 0) break;
            for (int i = 0; i < gap; ++i) {
                f.out += static_cast<char>(shown[c + i].ch);
                shown[c + i].attr = static_cast<WORD>(f.v.pen);
            }
            f.v.cursorX += gap;
            c += gap;
            continue;
        }
        // A run of blanks long enough for ECH.
        if (c > x && isBlank(w) && !isBlank(want.at(c - 1)) &&
            blankRunToErase(f, want, r, c, to, changes) > c)
            break;
        c += sendCell(f, want, r, c, w);
    }
    return c;
}

// --- Rows -----------------------------------------------------------------

// The first column in [from, to) of row r that does not look as it should
// (a change in the right half of a wide character starts at its left).
int firstChange(Frame& f, const WantRow& want, int r, int from, int to) {
    const Cell* shown = f.shownRow(r);
    int c = from;
    // The written cells, then the blank end of the row.
    const int written = std::min(to, want.inkEnd);
    while (c < written && looksLike(shown[c], want.cells[c])) ++c;
    if (c >= written)
        while (c < to && looksLike(shown[c], want.at(c))) ++c;
    if (c < to && c > 0 && want.at(c).ch == kWideTail) --c;
    return c;
}

// Brings columns [from, to) of terminal row r up to date.
void drawRow(Frame& f, int r, int from, int to) {
    const WantRow want = wantRow(f, r, from - 1);
    const auto row = static_cast<std::size_t>(r);
    // Past what the buffer wrote and what the terminal shows, both are
    // blanks: nothing there to look at when their backgrounds agree (and
    // so does the black beyond the buffer's columns).
    if (backgroundOf(want.blank.attr) == backgroundOf(f.v.rowPen[row]) &&
        (want.visible == f.v.cols || backgroundOf(want.blank.attr) == backgroundOf(f.black.attr)))
        to = std::min(to, std::max<int>(want.inkEnd, f.v.inkEnd[row]));
    for (int x = from; (x = firstChange(f, want, r, x, to)) < to;) {
        if (eraseRestOfRow(f, want, r, x)) break;
        if (const int erasedRun = eraseBlankRun(f, want, r, x, to)) {
            x += erasedRun;
            continue;
        }
        x = sendCells(f, want, r, x, to);
    }
}

// --- The whole frame --------------------------------------------------------

// Nothing on the terminal is known: it is cleared, in the colours of the
// window's bottom-left cell (most often a blank like most others).
void startAfresh(Frame& f) {
    TerminalView& v = f.v;
    const Screen& s = f.s;
    const std::size_t cells = static_cast<std::size_t>(v.cols) * static_cast<std::size_t>(v.rows);
    v.notice = false;
    v.valid = true;
    v.cursorX = v.cursorY = -1;
    v.scratch.assign(static_cast<std::size_t>(v.cols), Cell{});
    v.inkEnd.assign(static_cast<std::size_t>(v.rows), static_cast<short>(v.cols));
    v.rowPen.assign(static_cast<std::size_t>(v.rows), kDefaultPen);
    if (f.caps.clearScreen.empty()) {
        v.shown.assign(cells, Cell{kUnknown, 0});
        return;
    }
    const int bottom = std::min(s.windowTop + s.windowRows, Screen::kHeight) - 1;
    setPen(f, penOf(f.caps, cellAt(s, s.windowLeft, bottom).attr));
    {
        Frame::Control control(f);
        f.out += f.caps.clearScreen;
    }
    const Cell blank = erased(f, v.pen);
    v.shown.assign(cells, blank);
    v.inkEnd.assign(static_cast<std::size_t>(v.rows), 0);
    v.rowPen.assign(static_cast<std::size_t>(v.rows), blank.attr);
    v.cursorX = v.cursorY = 0;
}

// Whether row a of the terminal shows what row b should.
bool sameRow(Frame& f, int a, int b) {
    const WantRow want = wantRow(f, b, 0);
    const Cell* shown = f.shownRow(a);
    for (int c = 0; c < f.v.cols; ++c)
        if (!looksLike(shown[c], want.at(c))) return false;
    return true;
}

// The window moved up or down by fewer rows than it has: when most of
// what the terminal shows is still wanted, a rows higher or lower, the
// terminal scrolls it there instead of drawing it again.
void scrollIfItHelps(Frame& f) {
    TerminalView& v = f.v;
    const TermCaps& caps = f.caps;
    const int k = f.s.windowTop - v.windowTop;
    const int n = std::abs(k);
    if (k == 0 || n >= v.rows || f.s.windowLeft != v.windowLeft || f.s.windowRows != v.rows) return;
    const bool up = k > 0;
    if (up ? !caps.scrollUp.ecma && caps.scrollUpOne.empty()
           : !caps.scrollDown.ecma && caps.scrollDownOne.empty())
        return;
    // Rows with something on them that would land where they belong.
    int inked = 0, same = 0;
    for (int r = 0; r + n < v.rows; ++r) {
        const int wanted = up ? r : r + n;
        if (wantRow(f, wanted, v.cols).inkEnd == 0) continue;
        ++inked;
        same += sameRow(f, up ? r + n : r, wanted);
    }
    if (same == 0 || 2 * same < inked) return;
    // The rows scrolled in take the pen's background (or the default one).
    if (caps.backgroundErase && (v.pen < 0 || backgroundOf(v.pen) != backgroundOf(f.black.attr)))
        setPen(f, f.black.attr);
    const bool oneByOne = up ? !caps.scrollUp.ecma : !caps.scrollDown.ecma;
    if (oneByOne) moveTo(f, 0, up ? v.rows - 1 : 0);
    {
        Frame::Control control(f);
        if (!oneByOne) {
            csi(f.out, n, up ? 'S' : 'T');  // SU, SD
        } else {
            for (int i = 0; i < n; ++i) f.out += up ? caps.scrollUpOne : caps.scrollDownOne;
        }
    }
    const auto cols = static_cast<std::ptrdiff_t>(v.cols);
    const Cell blank = erased(f, v.pen < 0 ? kDefaultPen : v.pen);
    if (up) {
        std::copy(v.shown.begin() + n * cols, v.shown.end(), v.shown.begin());
        std::fill(v.shown.end() - n * cols, v.shown.end(), blank);
        std::copy(v.inkEnd.begin() + n, v.inkEnd.end(), v.inkEnd.begin());
        std::copy(v.rowPen.begin() + n, v.rowPen.end(), v.rowPen.begin());
        std::fill(v.inkEnd.end() - n, v.inkEnd.end(), 0);
        std::fill(v.rowPen.end() - n, v.rowPen.end(), blank.attr);
    } else {
        std::copy_backward(v.shown.begin(), v.shown.end() - n * cols, v.shown.end());
        std::fill(v.shown.begin(), v.shown.begin() + n * cols, blank);
        std::copy_backward(v.inkEnd.begin(), v.inkEnd.end() - n, v.inkEnd.end());
        std::copy_backward(v.rowPen.begin(), v.rowPen.end() - n, v.rowPen.end());
        std::fill(v.inkEnd.begin(), v.inkEnd.begin() + n, 0);
        std::fill(v.rowPen.begin(), v.rowPen.begin() + n, blank.attr);
    }
    v.cursorX = v.cursorY = -1;
}

void renderNotice(Frame& f) {
    TerminalView& v = f.v;
    if (v.notice) return;  // already up at this size
    Frame::Control control(f);
    setPen(f, kDefaultPen);
    f.out += f.caps.clearScreen;
    const std::vector<std::string> lines = tooSmallNotice(std::max(v.cols, 1), std::max(v.rows, 1));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) f.out += f.caps.newlineReturns ? "\n" : "\r\n";
        f.out += lines[i];
    }
    v.notice = true;
    v.valid = false;
}

}  // namespace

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
    Frame f{s,
            view,
            view.caps,
            out,
            std::min(view.cols, s.windowCols),
            Cell{U' ', penOf(view.caps, 0)}};
    // The frame's steps as escape sequences.
    struct Steps {
        Frame& f;
        const int changeMargin = 0;
        void notice() { renderNotice(f); }
        void startAfresh() { ::startAfresh(f); }
        void windowMoved() { scrollIfItHelps(f); }
        void drawRow(int r, int from, int to) { ::drawRow(f, r, from, to); }
        void placeCursor(int x, int y) { moveTo(f, x, y); }
    } steps{f};
    drawFrame(s, view, steps);
}

std::string defaultModes(const TermCaps& caps) {
    return caps.resetPen + caps.showCursor + caps.wrapOn;
}
