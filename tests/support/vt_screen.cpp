/*
 * Wraps libvterm so that tests can feed it terminal output and ask what stands in each cell.
 * feed() adjusts the bytes and hands them to the parser, which updates the cells and calls back
 * into VtScreenEvents for scrolled-off lines and property changes. The queries read cells afresh
 * through cellAt, with colours turned into console numbering. screenAt and screenTextAt replay a
 * prefix of recorded output on a new emulator, to show the screen as it stood at an earlier
 * moment.
 */
#include "support/vt_screen.h"

#include <vterm.h>

#include <algorithm>

namespace {
// libvterm numbers colours the ANSI way (red=1, green=2, blue=4); the game
// thinks in console bits (blue=1, green=2, red=4).
int consoleBits(const VTermColor& colour, bool isForeground) {
    // Default colours are told apart first: -1 means the terminal's own colour, -2 a direct RGB
    // colour with no index to convert.
    if (isForeground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;
    int i = colour.indexed.idx;
    // Red and blue swap places while green and the bright bit stay: 1 (red) becomes 4, 3 (yellow)
    // becomes 6, and 12 (bright blue) becomes 9.
    return ((i & 1) << 2) | (i & 2) | ((i & 4) >> 2) | (i & 8);
}
}  // namespace

// What the screen reports beyond its cells: lines pushed into the
// scrollback and the terminal properties the tests look at.
struct VtScreenEvents {
    static int pushLine(int cols, const VTermScreenCell* cells, void* user);
    static int property(VTermProp prop, VTermValue* value, void* user);
};

namespace {
// The entries are matched by position, so they must keep the order of the fields in
// VTermScreenCallbacks.
const VTermScreenCallbacks kEvents = {
    nullptr,  // damage
    nullptr,  // moverect
    nullptr,  // movecursor
    VtScreenEvents::property,
    nullptr,  // bell
    nullptr,  // resize
    VtScreenEvents::pushLine,
    nullptr,  // sb_popline: nothing comes back from the scrollback
};
}  // namespace

VtScreen::VtScreen(int rows, int cols) : rows_(rows), cols_(cols) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // Set before the reset, so that properties the reset establishes are reported too. libvterm
    // keeps this address and passes it back as user, so the object must stay in place while the
    // terminal lives.
    vterm_screen_set_callbacks(screen_, &kEvents, this);
    vterm_screen_reset(screen_, 1);
}

void VtScreen::resize(int rows, int cols) {
    vterm_set_size(vt_, rows, cols);
    // text() and dump() take their bounds from these, so they must follow libvterm's size.
    rows_ = rows;
    cols_ = cols;
}

void VtScreen::enableAlternateScreen() {
    // libvterm ignores a program's switch to the alternate screen until this is called, so it has
    // to come before the bytes that switch.
    vterm_screen_enable_altscreen(screen_, 1);
}

VtScreen::~VtScreen() {
    // This frees the screen layer as well; screen_ needs no release of its own.
    vterm_free(vt_);
}

void VtScreen::feed(std::string_view bytes) {
    std::string translated;
    translated.reserve(bytes.size() + bytes.size() / 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // ESC ( B, ASCII in G0 (xterm's sgr0 sends it), is what a terminal
        // has anyway; libvterm 0.1.4, once given it, drops the character a
        // mark joins in the right-hand column, so it is left out here.
        if (bytes.compare(i, 3, "\x1b(B") == 0) {
            // Together with the loop's own step this passes over all three bytes.
            i += 2;
            continue;
        }
        // A bare '\n' only moves the cursor down: without the added '\r', the b of "a\nb" would
        // land in column 1 instead of column 0.
        if (bytes[i] == '\n' && newlineReturns_) translated += '\r';
        translated += bytes[i];
    }
    // libvterm's parser uses stack in proportion to one write; feed a long
    // run (a million-glass count-up is megabytes) in pieces.
    constexpr std::size_t kPiece = 64 * 1024;
    // 150000 bytes go in as 65536, 65536 and 18928. The parser carries its state from one write to
    // the next, so a piece may end inside an escape sequence.
    for (std::size_t at = 0; at < translated.size(); at += kPiece)
        vterm_input_write(vt_, translated.data() + at, std::min(kPiece, translated.size() - at));
}

namespace {
VTermScreenCell cellAt(VTermScreen* screen, int col, int r) {
    VTermScreenCell cell{};
    // VTermPos takes the row first, the reverse of the column-first order used by the methods
    // here.
    vterm_screen_get_cell(screen, VTermPos{r, col}, &cell);
    return cell;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // The lead byte holds the bits above the low six, and each following byte holds six more:
        // U+00E9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

std::string VtScreen::text(int col, int r, int len) const {
    std::string out;
    // len counts cells, not bytes, and a range running past the right edge is cut off there.
    for (int c = col; c < col + len && c < cols_; ++c) {
        VTermScreenCell cell = cellAt(screen_, c, r);
        if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;  // the right half of a wide one
        if (cell.chars[0] == 0) {
            out += ' ';
        } else {
            // The first entry is the base character and later ones are marks joined to it; a zero
            // ends the list unless the cell is full.
            for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k]; ++k)
                appendUtf8(out, cell.chars[k]);
        }
    }
    return out;
}

int VtScreenEvents::pushLine(int cols, const VTermScreenCell* cells, void* user) {
    auto* screen = static_cast<VtScreen*>(user);
    std::string line;
    for (int c = 0; c < cols; ++c) {
        if (cells[c].chars[0] == 0) {
            line += ' ';
        } else {
            for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cells[c].chars[k]; ++k)
                appendUtf8(line, cells[c].chars[k]);
        }
    }
    // For a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    screen->scrollback_.push_back(line);
    // A nonzero result tells libvterm that the line was taken.
    return 1;
}

int VtScreenEvents::property(VTermProp prop, VTermValue* value, void* user) {
    auto* screen = static_cast<VtScreen*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) screen->alternate_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORVISIBLE) screen->cursorVisible_ = value->boolean != 0;
    return 1;
}

std::string VtScreen::row(int r) const {
    std::string line = text(0, r, cols_);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

int VtScreen::fg(int col, int r) const {
    return consoleBits(cellAt(screen_, col, r).fg, true);
}

int VtScreen::bg(int col, int r) const {
    return consoleBits(cellAt(screen_, col, r).bg, false);
}

bool VtScreen::bold(int col, int r) const {
    return cellAt(screen_, col, r).attrs.bold != 0;
}

bool VtScreen::wideTail(int col, int r) const {
    return cellAt(screen_, col, r).chars[0] == static_cast<uint32_t>(-1);
}

int VtScreen::cursorCol() const {
    VTermPos pos;
    // The cursor belongs to libvterm's state layer, not to the screen layer that holds the cells.
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

int VtScreen::cursorRow() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

int VtScreen::firstCol(int r) const {
    std::string line = row(r);
    std::size_t at = line.find_first_not_of(' ');
    // Only one-byte blanks come before this position, so the byte offset is also the column.
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int VtScreen::lastCol(int r) const {
    std::string line = row(r);
    return line.empty() ? -1 : static_cast<int>(line.size()) - 1;
}

std::string VtScreen::dump() const {
    std::string all;
    int last = -1;
    for (int r = 0; r < rows_; ++r)
        if (!row(r).empty()) last = r;
    // Trailing empty rows are dropped but inner ones stay: text in rows 0 and 2 gives three lines,
    // the middle one empty. With no text at all, last stays -1 and the result is empty.
    for (int r = 0; r <= last; ++r) all += row(r) + "\n";
    return all;
}

std::unique_ptr<VtScreen> screenAt(const std::string& output, std::size_t upto) {
    auto screen = std::make_unique<VtScreen>();
    // An offset from Event::offset or readOffsets fits upto; one beyond the end takes the whole
    // output.
    screen->feed(std::string_view(output).substr(0, upto));
    return screen;
}

std::string screenTextAt(const std::string& output, std::size_t upto, int rows, int cols) {
    VtScreen screen(rows, cols);
    screen.feed(std::string_view(output).substr(0, upto));
    return screen.dump();
}
