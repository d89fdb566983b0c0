// Whether an emulated terminal shows what a window of the console buffer
// holds, as a terminal of a given colour depth can show it: the same
// characters (control characters as '?', a wide character's halves cut by
// the window's edges as blanks), the same backgrounds, and the same
// foregrounds on every cell but blanks, which show none. In 8 colours a
// bright foreground is the base colour in bold and a bright background its
// base colour; without colours everything is in the default colours.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "buffer/screen.h"
#include "support/scripted_platform.h"
#include "support/vt_screen.h"

// The cell the window holds at a column and row of the terminal, as the
// buffer has it (attributes as the game wrote them).
using WindowCell = std::function<Cell(int col, int row)>;

// The window of s as it stands now.
WindowCell windowOf(const Screen& s);

// The first cell where the terminal differs, described, or "" when it
// shows the window whole. `cols` and `rows` give the window's size; the
// terminal's cells beyond it must be black blanks (default blanks without
// colours). The cursor must stand at (cursorCol, cursorRow).
std::string windowMismatch(const VtScreen& terminal, const Screen& s, const WindowCell& cell,
                           int cols, int rows, int cursorCol, int cursorRow, int colors);

// Watches a scripted platform's draws: after each, the bytes it sent go to
// an emulated terminal of its size (which the platform has set up as the
// real one does), and the first difference from the window is kept.
struct DrawWatch {
    explicit DrawWatch(ScriptedPlatform& platform);
    VtScreen terminal;
    std::string wrong;  // with the draw it came at; empty while all is well
    int draws = 0;

  private:
    std::size_t fed_ = 0;
};

// The numbers of every SGR sequence in bytes, in order.
std::vector<int> sgrNumbers(const std::string& bytes);
