#include "console/terminfo.h"

#include <term.h>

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

// A capability, and whether it expands to the ECMA-48 form for every
// sample: then the renderer writes it itself.
template <typename Expected>
Capability paramCap(const char* name, const Expected& ecmaForm, int samples) {
    Capability cap{stringCap(name), false};
    if (!cap.present()) return cap;
    cap.ecma = true;
    for (int i = 0; i < samples; ++i)
        if (expandCap(cap.text, i, i + 3) != ecmaForm(i, i + 3)) cap.ecma = false;
    return cap;
}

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
        100);
    caps.right = paramCap(
        "cuf", [](int n, int) { return csi(n, 'C'); }, 100);
    caps.column = paramCap(
        "hpa", [](int col, int) { return csi(col + 1, 'G'); }, 100);
    caps.eraseChars = paramCap(
        "ech", [](int n, int) { return csi(n, 'X'); }, 100);
    caps.scrollUp = paramCap(
        "indn", [](int n, int) { return csi(n, 'S'); }, 100);
    caps.scrollDown = paramCap(
        "rin", [](int n, int) { return csi(n, 'T'); }, 100);

    const int colors = tigetnum("colors");
    caps.colors = colors >= 16 ? 16 : colors >= 8 ? 8 : 0;
    const int samples = caps.colors;
    caps.foreground = paramCap(
        "setaf", [](int i, int) { return i < 8 ? csi(30 + i, 'm') : csi(82 + i, 'm'); }, samples);
    caps.background = paramCap(
        "setab", [](int i, int) { return i < 8 ? csi(40 + i, 'm') : csi(92 + i, 'm'); }, samples);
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
