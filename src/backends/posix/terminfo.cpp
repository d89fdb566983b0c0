#include "backends/posix/terminfo.h"

#include <term.h>

#include <initializer_list>
#include <string>

namespace {

// Padding, $<5> and the like, was for terminals on slow serial lines; a
// terminal emulator needs none, so it is dropped rather than sent as
// delay characters.
std::string withoutPadding(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end && *end != '>') ++end;
            if (*end == '>') {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string stringCap(const char* name) {
    const char* text = tigetstr(name);
    // Null when the terminal lacks it, -1 when the name is no string capability.
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};
    return withoutPadding(text);
}

bool flagCap(const char* name) {
    return tigetflag(name) > 0;
}

std::string expandCap(const std::string& text, int first, int second) {
    const char* expanded = tiparm(text.c_str(), first, second);
    return expanded ? withoutPadding(expanded) : std::string();
}

// A capability, and whether it expands to the ECMA-48 form for the numbers
// given (each number plus 3 the second): then the renderer writes it itself.
template <typename Expected>
Capability paramCap(const char* name, const Expected& ecmaForm,
                    std::initializer_list<int> numbers) {
    Capability cap{stringCap(name), false};
    if (!cap.present()) return cap;
    cap.ecma = true;
    for (int i : numbers)
        if (expandCap(cap.text, i, i + 3) != ecmaForm(i, i + 3)) cap.ecma = false;
    return cap;
}

// Numbers of one, two and three digits, and the 1 that ECMA-48 leaves out.
constexpr std::initializer_list<int> kSamples = {0, 1, 8, 9, 57, 98, 99, 116};

std::string csi(int n, char final) {
    return "\x1b[" + std::to_string(n) + final;
}

}  // namespace

bool readTermCaps(const char* term, TermCaps& caps) {
    if (term == nullptr || *term == '\0') return false;
    int status = 0;
    // The terminal's size comes from the tty, not from here: -1 is no file.
    if (setupterm(term, -1, &status) != 0) return false;
    const bool addressable = !stringCap("cup").empty() && !flagCap("hc") && !flagCap("gn");

    caps = TermCaps{};
    caps.backgroundErase = flagCap("bce");
    // The game turns wrap off; a terminal that cannot, and wraps at once,
    // must never be written in its bottom right cell.
    caps.wrapOff = stringCap("rmam");
    caps.wrapOn = stringCap("smam");
    caps.lastColumnSafe = !flagCap("am") || flagCap("xenl") || !caps.wrapOff.empty();
    caps.resetPen = stringCap("sgr0");
    caps.bold = stringCap("bold");
    caps.clearScreen = stringCap("clear");
    caps.eraseLine = stringCap("el");
    caps.carriageReturn = stringCap("cr");
    caps.cursorLeft = stringCap("cub1");
    caps.scrollUpOne = stringCap("ind");
    caps.scrollDownOne = stringCap("ri");
    caps.enterAlternate = stringCap("smcup");
    caps.leaveAlternate = stringCap("rmcup");
    caps.showCursor = stringCap("cnorm");

    caps.moveTo = paramCap(
        "cup",
        [](int row, int col) {
            return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
        },
        kSamples);
    caps.right = paramCap(
        "cuf", [](int n, int) { return csi(n, 'C'); }, kSamples);
    caps.column = paramCap(
        "hpa", [](int col, int) { return csi(col + 1, 'G'); }, kSamples);
    caps.row = paramCap(
        "vpa", [](int row, int) { return csi(row + 1, 'd'); }, kSamples);
    caps.eraseChars = paramCap(
        "ech", [](int n, int) { return csi(n, 'X'); }, kSamples);
    caps.scrollUp = paramCap(
        "indn", [](int n, int) { return csi(n, 'S'); }, kSamples);
    caps.scrollDown = paramCap(
        "rin", [](int n, int) { return csi(n, 'T'); }, kSamples);

    const int colors = tigetnum("colors");
    caps.colors = colors >= 16 ? 16 : colors >= 8 ? 8 : 0;
    // Every colour the game uses: 0 to 7, and 8 to 15 with 16 colours.
    const auto colour = [](int base, int i) { return csi(i < 8 ? base + i : base + 52 + i, 'm'); };
    const std::initializer_list<int> eight = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::initializer_list<int> sixteen = {0, 1, 2,  3,  4,  5,  6,  7,
                                                8, 9, 10, 11, 12, 13, 14, 15};
    const std::initializer_list<int>& indexes = caps.colors >= 16 ? sixteen : eight;
    caps.foreground = paramCap(
        "setaf", [&](int i, int) { return colour(30, i); }, indexes);
    caps.background = paramCap(
        "setab", [&](int i, int) { return colour(40, i); }, indexes);
    if (!caps.foreground.present() || !caps.background.present()) caps.colors = 0;
    // One SGR for several colours also resets with 0 and sets bold with 1.
    const bool ecmaReset = caps.resetPen.find("\x1b[m") != std::string::npos ||
                           caps.resetPen.find("\x1b[0m") != std::string::npos;
    const bool ecmaBold = caps.colors >= 16 || caps.bold == "\x1b[1m";
    if (!ecmaReset || !ecmaBold) caps.foreground.ecma = caps.background.ecma = false;
    if (caps.colors == 8 && caps.bold.empty()) caps.colors = 0;  // bright would not show
    caps.expand = expandCap;

    del_curterm(cur_term);
    return addressable;
}
