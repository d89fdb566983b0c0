#include "support/renderer_ops.h"

#include <iterator>
#include <memory>
#include <string_view>

#include "backends/shared/ansi.h"
#include "backends/web/xterm_caps.h"
#include "support/scripted_platform.h"
#include "support/vt_screen.h"
#include "support/window_check.h"

namespace {

// Pieces of text a write is made of: letters, blanks, a Latin letter, a
// wide CJK letter and an emoji, a joining acute accent, a tab, control
// characters, a line break, a stray byte, a character cut short.
constexpr std::string_view kPieces[] = {
    "a",
    "Z",
    "~",
    " ",
    " ",
    " ",
    "   ",
    "\xC3\xA9",
    "\xE5\xB1\xB1",
    "\xF0\x9F\x98\x80",
    "\xCC\x81",
    "\t",
    "\x01",
    "\n",
    "\xFF",
    "\xE2\x82",
    "ab",
    "--------",
};
constexpr int kSizes[][2] = {{80, 24}, {100, 30}, {200, 60}, {81, 25}, {120, 40}, {60, 20}};

// The bytes of a run, read one at a time; zeros once they are used up.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    int next() { return at < size ? data[at++] : 0; }
};

struct Run {
    Screen s;
    TerminalView view;
    std::unique_ptr<VtScreen> terminal;
    int colors;
    int draws = 0;

    Run(const char* term, int cols, int rows) {
        view.caps = rendererTermCaps(term);
        colors = view.caps.colors;
        resetScreen(s);
        newTerminal(cols, rows);
        screenResizeWindow(s, cols, rows);
    }

    // After a resize the renderer clears the terminal and draws it whole,
    // so a fresh emulator stands for it (libvterm's own resize keeps state
    // that no terminal window keeps: a mark written at the right edge then
    // lands alone in the cell).
    void newTerminal(int cols, int rows) {
        terminal = std::make_unique<VtScreen>(rows, cols);
        terminal->setNewlineReturns(view.caps.newlineReturns);
        terminal->feed(view.caps.wrapOff);  // as the platform takes the terminal
        forgetView(view, cols, rows);
    }

    void resize(int cols, int rows) {
        newTerminal(cols, rows);
        screenResizeWindow(s, cols, rows);
    }

    // Draws, and gives what the terminal then shows wrongly.
    std::string draw() {
        std::string bytes;
        renderScreen(s, view, bytes);
        terminal->feed(bytes);
        ++draws;
        if (tooSmallForTheGame(view.cols, view.rows)) return "";  // the notice is up
        std::string wrong =
            windowMismatch(*terminal, s, windowOf(s), s.windowCols, s.windowRows,
                           s.cursorX - s.windowLeft, s.cursorY - s.windowTop, colors);
        return wrong.empty() ? "" : wrong + " (draw " + std::to_string(draws) + ")";
    }
};

}  // namespace

TermCaps rendererTermCaps(const std::string& name) {
    // xterm.js has its capabilities built in, not read from terminfo.
    if (name == "xterm.js") return xtermJsCaps();
    const std::size_t plus = name.find("+NO_COLOR");
    TermCaps caps = capsOf(name.substr(0, plus).c_str());
    if (plus != std::string::npos) caps.colors = 0;
    return caps;
}

std::string playRendererOps(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const int kind = in.next() % static_cast<int>(std::size(kRendererTerms));
    const auto* first = kSizes[in.next() % static_cast<int>(std::size(kSizes))];
    Run run(kRendererTerms[kind], first[0], first[1]);
    while (in.more()) {
        const int op = in.next() % 16;
        if (op < 7) {  // text
            std::string text;
            for (int n = in.next() % 24 + 1; n > 0; --n)
                text += kPieces[in.next() % static_cast<int>(std::size(kPieces))];
            screenWrite(run.s, text);
        } else if (op < 9) {  // colours, backgrounds too
            run.s.attribute = static_cast<WORD>(in.next());
        } else if (op < 11) {  // a cursor move, now and then near the bottom
            const int x = in.next() % Screen::kWidth;
            const int y = in.next() % 4 == 0 ? Screen::kHeight - 1 - in.next() % 8 : in.next() % 90;
            screenSetCursor(run.s, x, y);
        } else if (op == 11) {
            screenClear(run.s);
        } else if (op == 12) {
            const int count = in.next() * 64 + in.next();
            screenFill(run.s, in.next() % 2 ? U' ' : U'#', static_cast<WORD>(in.next()), count);
        } else if (op == 13) {
            const auto* size = kSizes[in.next() % static_cast<int>(std::size(kSizes))];
            run.resize(size[0], size[1]);
        } else {
            const std::string wrong = run.draw();
            if (!wrong.empty()) return std::string(kRendererTerms[kind]) + ": " + wrong;
        }
    }
    const std::string wrong = run.draw();
    return wrong.empty() ? "" : std::string(kRendererTerms[kind]) + ": " + wrong;
}
