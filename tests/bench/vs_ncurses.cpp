// The game's renderer against ncurses on the same screens. Plays the
// benchmark's scripted game through the test platform on an xterm of
// COLS x ROWS, keeps every frame the renderer drew (the rows of the window
// that changed, or all of them after the window moved, and the cursor),
// then replays the frames through ncurses on the same terminal type, as
// a program written with it would draw them: the changed rows put into
// stdscr, the cursor placed, a refresh.
//
//   squeeze_vs_ncurses COLS ROWS DAYS bytes     bytes per phase of each, and a check
//                                               through libvterm that both showed
//                                               every frame cell for cell
//   squeeze_vs_ncurses COLS ROWS DAYS game      the game alone, for callgrind
//   squeeze_vs_ncurses COLS ROWS DAYS ncurses   the game, then the replay, for callgrind
//
// Under callgrind, with collection toggled on the drawing functions of one
// side (run-benchmark names them), a dump ends each phase: the opening (up
// to the name prompt), the setup (to the first day), the days, the end.
#include <valgrind/callgrind.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console/startup.h"
#include "driver.h"
#include "support/scripted_platform.h"
#include "support/vt_screen.h"
#include "support/window_check.h"

namespace {

enum Phase { Opening, Setup, Days, End, kPhases };
const char* const kPhaseNames[kPhases] = {"opening", "setup", "days", "end"};

// One draw of the window: the rows that changed, whole, and the cursor.
struct Frame {
    Phase phase;
    int cursorX, cursorY;
    std::vector<std::pair<int, std::vector<Cell>>> rows;
};

// The test platform, keeping each frame before the renderer draws it and
// noting where each phase ends.
class RecordingPlatform : public ScriptedPlatform {
  public:
    RecordingPlatform(const std::string& keys, TerminalSize size, int days, bool dumps)
        : ScriptedPlatform(keys, 1700000000, true, true, size), days_(days), dumps_(dumps) {
        beforeDraw = [this] { keep(); };
    }

    std::vector<Frame> frames;
    std::vector<std::size_t> frameStarts;  // where each frame's bytes begin in the output
    std::size_t bytes[kPhases] = {};       // the renderer's, per phase

    int readByte() override {
        if (phase_ == Opening) next(Setup);
        return ScriptedPlatform::readByte();
    }
    void sleepMs(int ms) override {
        if (phase_ == Setup && ms == 1500) next(Days);
        ScriptedPlatform::sleepMs(ms);
    }
    int waitKey() override {
        const int key = ScriptedPlatform::waitKey();
        if (phase_ == Days && ++pauses_ == days_) next(End);
        return key;
    }
    void finish() {
        draw();
        bytes[phase_] = output.size() - phaseStart_;
        if (dumps_) CALLGRIND_DUMP_STATS_AT(kPhaseNames[phase_]);
    }

  private:
    // What the window holds where it changed since the last draw.
    void keep() {
        const Screen& s = screen();
        Frame frame{phase_, s.cursorX - s.windowLeft, s.cursorY - s.windowTop, {}};
        const bool moved = frames.empty() || s.windowLeft != left_ || s.windowTop != top_;
        left_ = s.windowLeft;
        top_ = s.windowTop;
        const WindowCell cell = windowOf(s);
        for (int r = 0; r < view.rows; ++r) {
            const int y = s.windowTop + r;
            if (!moved && (r >= s.windowRows || y >= Screen::kHeight || !rowChanged(s, y)))
                continue;
            std::vector<Cell> cells;
            for (int c = 0; c < view.cols; ++c)
                cells.push_back(c < s.windowCols && r < s.windowRows ? cell(c, r) : Cell{U' ', 0});
            frame.rows.emplace_back(r, std::move(cells));
        }
        frames.push_back(std::move(frame));
        frameStarts.push_back(output.size());
    }
    // The phase ends once what it wrote is drawn.
    void next(Phase phase) {
        draw();
        bytes[phase_] = output.size() - phaseStart_;
        phaseStart_ = output.size();
        if (dumps_) CALLGRIND_DUMP_STATS_AT(kPhaseNames[phase_]);
        phase_ = phase;
    }

    int days_;
    bool dumps_;
    int pauses_ = 0;
    Phase phase_ = Opening;
    std::size_t phaseStart_ = 0;
    int left_ = -1, top_ = -1;
};

// The benchmark's day: a bag of sugar every third day, four lemons, two
// liters, 50 cents a glass, a key to end the sales screen.
std::string script(int days) {
    std::string keys = "Bench\n" + std::to_string(days) + "\n100\n";
    for (int day = 0; day < days; ++day)
        keys += (day % 3 == 0 ? "1\n" : "0\n") + std::string("4\n2\n50\n ");
    return keys + "n\n ";
}

// Console colour bits to ANSI's numbering, brightness kept.
short ansiColour(int bits) {
    return static_cast<short>(((bits & 1) << 2) | (bits & 2) | ((bits & 4) >> 2) | (bits & 8));
}

// A frame's rows as ncurses takes them, made before the replay so that
// only ncurses' own work is counted. With blanksInOneColour, a blank takes
// the foreground of the character before it (which no terminal shows), as
// a program that knew this would write it: ncurses then neither sends a
// blank again for a new foreground nor changes colour for a blank.
using CursesRows = std::vector<std::pair<int, std::vector<cchar_t>>>;
CursesRows cursesRows(const Screen& s, const Frame& frame, bool blanksInOneColour) {
    CursesRows rows;
    for (const auto& [r, cells] : frame.rows) {
        std::vector<cchar_t> line;
        WORD before = 0;
        for (Cell cell : cells) {
            if (cell.ch == kWideTail) continue;  // ncurses places both halves
            if (blanksInOneColour && cell.ch == U' ')
                cell.attr = static_cast<WORD>((cell.attr & 0xF0) | (before & 0x0F));
            before = cell.attr;
            std::u32string text = cellText(s, cell);
            wchar_t chars[CCHARW_MAX + 1] = {};
            for (std::size_t i = 0; i < text.size() && i < CCHARW_MAX; ++i)
                chars[i] = static_cast<wchar_t>(text[i] < 0x20 ? U'?' : text[i]);
            cchar_t c{};
            setcchar(&c, chars, A_NORMAL, static_cast<short>(1 + cell.attr % 256), nullptr);
            line.push_back(c);
        }
        rows.emplace_back(r, std::move(line));
    }
    return rows;
}

// One frame through ncurses. Kept out of line: callgrind collects in here.
__attribute__((noinline)) void replayFrame(const CursesRows& rows, const Frame& frame) {
    for (const auto& [r, line] : rows)
        mvwadd_wchnstr(stdscr, r, 0, line.data(), static_cast<int>(line.size()));
    wmove(stdscr, frame.cursorY, frame.cursorX);
    wrefresh(stdscr);
}

// What a stream has received since `from`.
std::string readFrom(std::FILE* file, long from) {
    std::fflush(file);
    const long end = std::ftell(file);
    std::string bytes(static_cast<std::size_t>(end - from), '\0');
    std::fseek(file, from, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    std::fseek(file, end, SEEK_SET);
    return bytes;
}

// Whether a terminal fed `bytes` shows the frame, on top of what `window`
// held (which takes the frame's rows).
bool showsFrame(VtScreen& terminal, const std::string& bytes,
                std::vector<std::vector<Cell>>& window, const Frame& frame, const Screen& s,
                int cols, const char* who, std::size_t n) {
    terminal.feed(bytes);
    for (const auto& [r, cells] : frame.rows) window[static_cast<std::size_t>(r)] = cells;
    const WindowCell cell = [&](int c, int r) {
        return c < cols ? window[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]
                        : Cell{U' ', 0};
    };
    const std::string wrong = windowMismatch(
        terminal, s, cell, cols, static_cast<int>(window.size()), frame.cursorX, frame.cursorY, 16);
    if (wrong.empty()) return true;
    std::fprintf(stderr, "%s, frame %zu: %s\n", who, n, wrong.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr,
                     "usage: squeeze_vs_ncurses COLS ROWS DAYS bytes|game|ncurses [blanks]\n");
        return 2;
    }
    const bool blanksInOneColour = argc == 6;
    const int cols = std::atoi(argv[1]);
    const int rows = std::atoi(argv[2]);
    const int days = std::atoi(argv[3]);
    const std::string mode = argv[4];

    RecordingPlatform game(script(days), TerminalSize{cols, rows}, days, mode == "game");
    installPlatform(game);
    try {
        runProgram();
    } catch (const ProgramEnded&) {
    }
    game.finish();
    if (!game.unread().empty()) {
        std::fprintf(stderr, "the script was not played to its end\n");
        return 1;
    }
    if (mode == "game") return 0;

    // ncurses on the same terminal type and size, writing to a file.
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    setenv("COLUMNS", std::to_string(cols).c_str(), 1);
    setenv("LINES", std::to_string(rows).c_str(), 1);
    SCREEN* curses = newterm("xterm-256color", out, in);
    if (curses == nullptr || out == nullptr) {
        std::fprintf(stderr, "ncurses could not start\n");
        return 1;
    }
    start_color();
    idlok(stdscr, TRUE);  // lets it scroll rather than draw again
    for (int attr = 0; attr < 256; ++attr)
        init_pair(static_cast<short>(1 + attr), ansiColour(attr & 0x0F), ansiColour(attr >> 4));
    std::fflush(out);
    const long start = std::ftell(out);

    std::size_t bytes[kPhases] = {};
    VtScreen ncursesTerminal(rows, cols), gameTerminal(rows, cols);
    std::vector<std::vector<Cell>> ncursesWindow(static_cast<std::size_t>(rows)),
        gameWindow(static_cast<std::size_t>(rows));
    bool same = true;
    long at = start;
    Phase phase = Opening;
    for (std::size_t n = 0; n < game.frames.size(); ++n) {
        const Frame& frame = game.frames[n];
        if (frame.phase != phase) {
            CALLGRIND_DUMP_STATS_AT(kPhaseNames[phase]);
            phase = frame.phase;
        }
        const CursesRows rowsOfFrame = cursesRows(screen(), frame, blanksInOneColour);
        replayFrame(rowsOfFrame, frame);
        if (mode != "bytes") continue;
        const std::string sent = readFrom(out, at);
        at += static_cast<long>(sent.size());
        bytes[frame.phase] += sent.size();
        same = same && showsFrame(ncursesTerminal, sent, ncursesWindow, frame, screen(), cols,
                                  "ncurses", n);
    }
    CALLGRIND_DUMP_STATS_AT(kPhaseNames[phase]);
    endwin();
    if (mode != "bytes") return 0;

    // The game's own output, frame by frame, through the same check.
    std::size_t fed = game.frameStarts.empty() ? 0 : game.frameStarts[0];
    gameTerminal.feed(game.output.substr(0, fed));
    for (std::size_t n = 0; n < game.frames.size() && same; ++n) {
        const std::size_t end =
            n + 1 < game.frames.size() ? game.frameStarts[n + 1] : game.output.size();
        same = showsFrame(gameTerminal, game.output.substr(fed, end - fed), gameWindow,
                          game.frames[n], screen(), cols, "game", n);
        fed = end;
    }
    std::printf("phase game_bytes ncurses_bytes\n");
    for (int p = 0; p < kPhases; ++p)
        std::printf("%s %zu %zu\n", kPhaseNames[p], game.bytes[p], bytes[p]);
    std::printf("frames %zu, %s\n", game.frames.size(),
                same ? "both showed every frame" : "a frame was not shown");
    return same ? 0 : 1;
}
