#include "console/ansi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Gaps up to this long are sent again rather than stepped over.
constexpr int kLongestRewrite = 3;
// Runs of blanks at least this long are erased with EL, not sent.
constexpr int kShortestErase = 8;
// The most bytes one cell can take: a colour change and a UTF-8 character.
constexpr std::size_t kMostPerCell = 16;

bool sameBackground(int a, int b) {
    return ((a ^ b) & 0xF0) == 0;
}

// One row of cells in the buffer's planes, from a column on: what the
// window should show there, or what the terminal shows.
struct Row {
    const char* text;
    const char32_t* wide;
    const WORD* attrs;
};

// Eight cells at a time: the planes read as 64-bit words, eight text
// bytes or four attributes to a word.
std::uint64_t load(const void* from) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    return word;
}
void store(void* to, std::uint64_t word) {
    std::memcpy(to, &word, sizeof word);
}
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;
constexpr std::uint64_t kHighBits = 0x8080808080808080;
constexpr std::uint64_t kBytes = 0x0101010101010101;
constexpr std::uint64_t kLanes = 0x0001000100010001;  // one per attribute
constexpr std::uint64_t kBackgrounds = 0x00F000F000F000F0;

// The high bit of each byte of a word that is not zero.
std::uint64_t nonZeroBytes(std::uint64_t word) {
    return (((word & kLowBits) + kLowBits) | word) & kHighBits;
}
// The high bit of each 16-bit lane of a word that is zero.
std::uint64_t zeroLanes(std::uint64_t word) {
    constexpr std::uint64_t kLaneLow = 0x7FFF7FFF7FFF7FFF;
    return ~((((word & kLaneLow) + kLaneLow) | word)) & ~kLaneLow;
}
// The high bits of the low four bytes of a word, each moved to the high
// bit of the matching 16-bit lane.
std::uint64_t lanesOf(std::uint64_t bytes) {
    return (bytes & 0x80) << 8 | (bytes & 0x8000) << 16 | (bytes & 0x800000) << 24 |
           (bytes & 0x80000000) << 32;
}

// Whether a terminal cell showing shown[c] already looks like want[c]. A
// cleared blank looks like any blank of its background.
bool sameLooksRarely(const Row& shown, const Row& want, int c) {
    const char t = want.text[c];
    if (t == shown.text[c]) return want.attrs[c] == shown.attrs[c] && want.wide[c] == shown.wide[c];
    return t == kClearedText && shown.text[c] == ' ' &&
           sameBackground(want.attrs[c], shown.attrs[c]);
}
inline bool sameLooks(const Row& shown, const Row& want, int c) {
    const char t = want.text[c];
    if (t == shown.text[c] && t != kWideText) return want.attrs[c] == shown.attrs[c];
    // Wide characters and cleared blanks, the few cells that need more.
    if (static_cast<unsigned char>(t) > static_cast<unsigned char>(kClearedText)) return false;
    return sameLooksRarely(shown, want, c);
}

// The first column in [from, to) where the shown row does not look like
// want, or `to`.
int firstUnlike(const Row& shown, const Row& want, int from, int to) {
    int c = from;
    // Eight cells the same as those shown, none of them wide.
    while (c + 8 <= to) {
        const std::uint64_t text = load(want.text + c);
        if (text != load(shown.text + c) || nonZeroBytes(text) != kHighBits ||
            load(want.attrs + c) != load(shown.attrs + c) ||
            load(want.attrs + c + 4) != load(shown.attrs + c + 4))
            break;
        c += 8;
    }
    while (c < to && sameLooks(shown, want, c)) ++c;
    return c;
}

// Whether shown cell c looks like a cleared blank of `blank`.
bool looksBlank(const Row& shown, int c, WORD blank) {
    return shown.text[c] == ' ' && sameBackground(shown.attrs[c], blank);
}

// Whether the eight cells of a row from c on are all blanks (' ') with the
// background of `blank`.
bool eightBlank(const Row& row, int c, WORD blank) {
    const std::uint64_t backgrounds = kLanes * (blank & 0xF0);
    return load(row.text + c) == kBytes * ' ' &&
           ((load(row.attrs + c) ^ backgrounds) & kBackgrounds) == 0 &&
           ((load(row.attrs + c + 4) ^ backgrounds) & kBackgrounds) == 0;
}

// The first column in [from, to) where the shown row does not look like a
// blank of `blank`, or `to`.
int firstDiffering(const Row& shown, int from, int to, WORD blank) {
    int c = from;
    while (c + 8 <= to && eightBlank(shown, c, blank)) c += 8;
    while (c < to && looksBlank(shown, c, blank)) ++c;
    return c;
}

// How many columns in [from, to) do not look like a blank of `blank`,
// counting no further than `enough`.
int countDiffering(const Row& shown, int from, int to, WORD blank, int enough) {
    int count = 0;
    for (int c = from; c < to && count < enough;) {
        if (c + 8 <= to && eightBlank(shown, c, blank)) {
            c += 8;
            continue;
        }
        count += !looksBlank(shown, c, blank);
        ++c;
    }
    return count;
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

// A character that is not plain ASCII, in UTF-8 at `at`; gives the end.
// Control characters never reach the terminal raw.
char* putWide(char* at, char32_t ch) {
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

    // How many bytes this render has put together so far.
    std::size_t bytesSoFar() const { return static_cast<std::size_t>(at - view.bytes.data()); }

    void finish() { out.append(view.bytes.data(), bytesSoFar()); }

    void put(std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    }

    // Bytes that are not cells: moves, colours, erasing.
    void control(const char* from) { view.controlBytes += at - from; }

    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(view.cols) +
               static_cast<std::size_t>(x);
    }

    // Row y as the terminal shows it.
    Row shownRow(int y) const {
        const std::size_t i = index(0, y);
        return {view.shownText.data() + i, view.shownWide.data() + i, view.shownAttr.data() + i};
    }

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

    // A short gap of unchanged plain cells in the current colours is
    // cheaper sent again than stepped over (CUF takes three bytes or more).
    bool rewriteGap(int x, int y) {
        if (x > view.shownTo[static_cast<std::size_t>(y)]) return false;
        const Row row = shownRow(y);
        for (int c = view.cursorX; c < x; ++c)
            if (row.attrs[c] != view.pen || !isPlainText(row.text[c])) return false;
        for (int c = view.cursorX; c < x; ++c) *at++ = row.text[c];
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
    void eraseToEnd(int x, int y, WORD blank) {
        moveTo(x, y);
        pen(blank);
        room(4);
        const char* before = at;
        put("\x1b[K");
        control(before);
        keepShown(y, x);
        const auto row = static_cast<std::size_t>(y);
        view.shownTo[row] = x;
        view.blankFrom[row] = blank;
        view.rowFill[row] = x == 0 ? blank : -1;
    }

    // Makes the shown planes hold row y's cells up to column x, as the
    // terminal shows them.
    void keepShown(int y, int x) {
        int& shownTo = view.shownTo[static_cast<std::size_t>(y)];
        if (x <= shownTo) return;
        showBlanks(shownTo, x, y, view.blankFrom[static_cast<std::size_t>(y)]);
        shownTo = x;
    }

    // The shown planes: cells [from, to) of row y are blanks of `blank`.
    void showBlanks(int from, int to, int y, WORD blank) {
        const auto first = static_cast<std::ptrdiff_t>(index(from, y));
        const auto end = static_cast<std::ptrdiff_t>(index(to, y));
        std::fill(view.shownText.begin() + first, view.shownText.begin() + end, ' ');
        std::fill(view.shownAttr.begin() + first, view.shownAttr.begin() + end, blank);
    }

    // From column `from` of row y, which differs from what is shown, sends
    // want's cells for as long as they differ, up to `to`; gives where it
    // stopped. The shown planes must hold row y up to `to` (keepShown).
    int cells(int from, int to, int y, const Row& want) {
        moveTo(from, y);
        room(static_cast<std::size_t>(to - from) * kMostPerCell);
        const std::size_t i = index(0, y);
        char* shownText = view.shownText.data() + i;
        char32_t* shownWide = view.shownWide.data() + i;
        WORD* shownAttr = view.shownAttr.data() + i;
        const Row shown{shownText, shownWide, shownAttr};
        int x = from;
        do {
            // Plain characters in the pen's colours go straight out, eight
            // at a time while all eight differ from what is shown.
            const auto inForce = static_cast<WORD>(view.pen);
            const std::uint64_t pens = kLanes * inForce;
            char* put = at;
            int c = x;
            while (c + 8 <= to) {
                const std::uint64_t text = load(want.text + c);
                if (!allPlainText(text) || load(want.attrs + c) != pens || load(want.attrs + c + 4) != pens)
                    break;
                // A cell whose character is the one shown differs only if
                // its colours do.
                const std::uint64_t sameText = ~nonZeroBytes(text ^ load(shownText + c)) & kHighBits;
                if (sameText != 0 &&
                    ((lanesOf(sameText) & zeroLanes(load(shownAttr + c) ^ pens)) != 0 ||
                     (lanesOf(sameText >> 32) & zeroLanes(load(shownAttr + c + 4) ^ pens)) != 0))
                    break;
                store(put, text);
                store(shownText + c, text);
                store(shownAttr + c, pens);
                store(shownAttr + c + 4, pens);
                put += 8;
                c += 8;
            }
            while (c < to && want.attrs[c] == inForce && isPlainText(want.text[c]) &&
                   (c == x || !sameLooks(shown, want, c))) {
                *put++ = want.text[c];
                shownText[c] = want.text[c];
                shownAttr[c] = inForce;
                ++c;
            }
            at = put;
            if (c > x) {
                x = c;
                continue;
            }
            // Any other cell: its colours, then its character.
            pen(want.attrs[x]);
            const char t = want.text[x];
            if (t == kWideText) {
                at = putWide(at, want.wide[x]);
                shownWide[x] = want.wide[x];
            } else {
                *at++ = t == kClearedText ? ' ' : t;
            }
            shownText[x] = t == kClearedText ? ' ' : t;
            shownAttr[x] = want.attrs[x];
            ++x;
        } while (x < to && !sameLooks(shown, want, x));
        sent(x, y, x - from);
        return x;
    }

    // The cells [from, to) of row y, all blanks of `blank`, which differ
    // from what is shown.
    void blanks(int from, int to, int y, WORD blank) {
        keepShown(y, to);
        moveTo(from, y);
        pen(blank);
        room(static_cast<std::size_t>(to - from));
        std::memset(at, ' ', static_cast<std::size_t>(to - from));
        at += to - from;
        showBlanks(from, to, y, blank);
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
    // Whether a terminal row all blank in `blank` (as an erase leaves it)
    // is also right past the buffer's columns, where it must show black.
    const auto blackBeyond = [&](int blank) { return cols == view.cols || (blank & 0xF0) == 0; };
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
        view.shownText.resize(cells);
        view.shownWide.resize(cells);
        view.shownAttr.resize(cells);
        view.rowFill.assign(static_cast<std::size_t>(view.rows), blackBeyond(view.pen) ? view.pen : -1);
        view.shownTo.assign(static_cast<std::size_t>(view.rows), 0);
        view.blankFrom.assign(static_cast<std::size_t>(view.rows), static_cast<WORD>(view.pen));
        view.inkTo.assign(static_cast<std::size_t>(view.rows), 0);
        view.valid = true;
    } else if (view.shownText.size() != cells) {
        view.shownText.assign(cells, kUnknownText);
        view.shownWide.assign(cells, 0);
        view.shownAttr.assign(cells, 0);
        view.rowFill.assign(static_cast<std::size_t>(view.rows), -1);
        view.shownTo.assign(static_cast<std::size_t>(view.rows), view.cols);
        view.blankFrom.assign(static_cast<std::size_t>(view.rows), 0);
        view.inkTo.assign(static_cast<std::size_t>(view.rows), view.cols);
        beyond = everything = true;
    }
    view.windowLeft = s.windowLeft;
    view.windowTop = s.windowTop;

    const RowSpan span = rowsToDraw(s, view.rows, everything);
    for (int r = span.first; r <= span.last; ++r) {
        int y = s.windowTop + r;
        bool inBuffer = r < s.windowRows && y < Screen::kHeight;
        if (!everything && (!inBuffer || !s.rowChanged[static_cast<std::size_t>(y)])) continue;
        int fill = inBuffer ? s.rowFill[static_cast<std::size_t>(y)] : 0;
        // A cleared row shown as blanks of its background: nothing to do.
        int shownFill = view.rowFill[static_cast<std::size_t>(r)];
        if (fill != Screen::kMixed && shownFill >= 0 && sameBackground(shownFill, fill)) continue;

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
        // colour (a lazily blank row is all blanks); beyond the buffer the
        // terminal shows black.
        const WORD blank = static_cast<WORD>(
            fill == Screen::kMixed ? s.rowBlank[static_cast<std::size_t>(y)] : fill);
        const WORD outside = 0;
        int used = from;
        if (fill == Screen::kMixed)
            used = std::clamp(s.rowUsed[static_cast<std::size_t>(y)] - s.windowLeft, from, to);

        // Past both what was written and what the terminal shows, both
        // sides are blanks of one background: nothing there to look at.
        int lookTo = limit;
        const int shownTo = view.shownTo[static_cast<std::size_t>(r)];
        const WORD shownBlank = view.blankFrom[static_cast<std::size_t>(r)];
        if (sameBackground(inBuffer ? blank : outside, shownBlank) &&
            (limit <= cols || (shownBlank & 0xF0) == 0))
            lookTo = std::min(limit, std::max(used, shownTo));
        writer.keepShown(r, lookTo);

        // What the row should show: the buffer's cells up to `used`, then
        // its blanks up to `to`, then black beyond the buffer's columns.
        const std::size_t first = inBuffer ? static_cast<std::size_t>(y) * Screen::kWidth +
                                                 static_cast<std::size_t>(s.windowLeft)
                                           : 0;
        const Row want{s.text.data() + first, s.wide.data() + first, s.attrs.data() + first};
        const int blankTo = std::min(to, lookTo);
        const Row shown = writer.shownRow(r);

        // Past the shown ink, the blanks are those wanted when the
        // backgrounds agree.
        const int inkTo = view.inkTo[static_cast<std::size_t>(r)];
        const int blankLook =
            sameBackground(blank, shownBlank) ? std::clamp(inkTo, used, blankTo) : blankTo;

        const std::size_t rowBytes = writer.bytesSoFar();
        // Blanks that replace enough shown text at the row's end are erased
        // with EL in their colour rather than sent one by one. EL also
        // blanks the columns beyond the buffer, which must then stay black.
        int end = lookTo;
        if (to == cols && blackBeyond(blank)) {
            int erase = firstDiffering(shown, used, blankLook, blank);
            if (erase == blankLook) erase = blankTo;
            if (erase == blankTo) erase = firstDiffering(shown, blankTo, lookTo, outside);
            // Enough to choose EL, or all of them for the benchmark.
            const int enough = view.countCells ? view.cols : kShortestErase;
            int changed = 0;
            if (erase < lookTo) {
                changed = countDiffering(shown, erase, blankLook, blank, enough);
                changed += countDiffering(shown, std::max(erase, blankTo), lookTo, outside,
                                          enough - changed);
            }
            if (changed >= kShortestErase) {
                writer.eraseToEnd(erase, r, blank);
                view.cellsSent += changed;
                end = erase;
            } else if (changed == 0) {
                end = used;  // the blank end of the row is shown already
            }
        }
        // Runs of cells that differ, zone by zone: a run that crosses from
        // one zone into the next goes on where it stopped, with the cursor
        // already in place.
        const int written = std::min(used, end);
        for (int c = from; c < written;) {
            c = firstUnlike(shown, want, c, written);
            if (c < written) c = writer.cells(c, written, r, want);
        }
        auto blanks = [&](int zoneFrom, int zoneTo, WORD zoneBlank) {
            for (int c = zoneFrom; c < zoneTo;) {
                c = firstDiffering(shown, c, zoneTo, zoneBlank);
                int run = c;
                while (run < zoneTo && !looksBlank(shown, run, zoneBlank)) ++run;
                if (run > c) writer.blanks(c, run, r, zoneBlank);
                c = run;
            }
        };
        if (used < std::min(blankLook, end)) blanks(used, std::min(blankLook, end), blank);
        if (blankTo < end) blanks(blankTo, end, outside);

        // The row now shows what it should from `from` to lookTo: where its
        // ink ends follows from the cells written, unless ink past lookTo
        // was left alone. A row that took nothing keeps its bound.
        int& rowInk = view.inkTo[static_cast<std::size_t>(r)];
        const WORD background = view.blankFrom[static_cast<std::size_t>(r)] & 0xF0;
        if (writer.bytesSoFar() != rowBytes && (lookTo >= shownTo || rowInk <= lookTo)) {
            // Blanks before `from` in an old background are ink in a new one.
            const int before = sameBackground(background, shownBlank) ? std::min(rowInk, from) : from;
            const bool blanksAreInk =
                !sameBackground(blank, background) || (lookTo > blankTo && background != 0);
            int ink = used;
            if (blanksAreInk && lookTo > used) {
                ink = lookTo;
            } else {
                while (ink - 8 >= from && eightBlank(want, ink - 8, background)) ink -= 8;
                while (ink > from &&
                       (want.text[ink - 1] == ' ' || want.text[ink - 1] == kClearedText) &&
                       sameBackground(want.attrs[ink - 1], background))
                    --ink;
            }
            rowInk = std::max(before, ink);
        }
        // A row that now shows nothing but blanks of one background (and
        // black beyond the buffer's columns) is skipped while it is wanted
        // blank in that background.
        if (rowInk == 0 && blackBeyond(background))
            view.rowFill[static_cast<std::size_t>(r)] = view.blankFrom[static_cast<std::size_t>(r)];
    }
    screenDrawn(s);
    writer.moveTo(s.cursorX - s.windowLeft, s.cursorY - s.windowTop);
    writer.finish();
}
