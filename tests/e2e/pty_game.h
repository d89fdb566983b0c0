// Drives the real squeezeborough binary the way a player at a terminal
// would: on a pseudo-terminal of 200 x 60 (or any size, resized at will),
// with the clock pinned by faketime so the seed is known, reading what it
// draws through libvterm, alternate screen and scrollback included.
//
// The game runs as the foreground job of a tiny stand-in shell that owns
// the terminal's session. Without it the game's process group would be
// orphaned and the kernel would throw away its Ctrl-Z stop.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/game_text.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/vt_screen.h"

constexpr int kScreenRows = 60;
constexpr int kScreenCols = 200;

// How a run is started under faketime: the Linux binary by default, or
// another program with its own environment (the Windows build under Wine).
struct Launcher {
    std::vector<std::string> command;      // empty: the Linux binary
    std::vector<std::string> environment;  // NAME=value, set for the run
    // The clock stands at the start time instead of running on from it
    // (the waits, on the monotonic clock, stay real): for a program whose
    // start-up takes long enough to cross into another second.
    bool frozenClock = false;
    std::vector<std::string> arguments;  // the game's own, after the program
    // A run from files: where standard error goes (empty: /dev/null).
    std::string errorPath;
    // Run as the unprivileged user "nobody" when the tests run as root, so
    // that a folder without write permission is one for the game too.
    bool withoutRoot = false;
    // The machine's own clock, no faketime: for runs given --seed that
    // look at no date. (faketime keeps a semaphore named after its process
    // id, and one killed leaves it behind, to fail a later faketime that
    // gets the same id.)
    bool realClock = false;
};

// Every game these tests start keeps its hall of fame in a scratch folder
// of the test program's own (SQUEEZEBOROUGH_HALL_OF_FAME), never in the
// home folder of whoever runs them; this is that file.
std::string scratchHallOfFame();

struct PtyGame {
    int master = -1;
    int slave = -1;    // kept open here so the modes can be read at any time
    int reports = -1;  // (pid, wait status) pairs from the stand-in shell
    pid_t shell = -1;
    pid_t job = -1;                 // faketime, leader of the game's process group
    pid_t game = -1;                // the game itself, faketime's child
    termios shellModes{};           // the terminal's modes before the game started
    std::map<pid_t, int> statuses;  // last wait status the shell saw, per process
    std::set<pid_t> adopted;        // left to the shell as the job ended
    std::string output;             // every byte the terminal received, as sent
    std::string unfed;              // received but not yet shown on the screen
    VtScreen screen{kScreenRows, kScreenCols};
    bool heldCarriageReturn = false;  // a chunk ended on '\r'; its '\n' may follow
    bool settling = false;            // a NUL from settleTerminal is on its way
    // The terminal's size; set before startGame to start at another size.
    int rows = kScreenRows;
    int cols = kScreenCols;
    // What the shell has put on the terminal before it starts the game.
    std::string shellText;
    // Set before startGame: the stand-in shell takes the terminal back when
    // its job stops, as a real shell does, so a stopped game is then in
    // the background.
    bool shellTakesTerminalOnStop = false;
    std::chrono::steady_clock::time_point started;
    Launcher launcher;
};

// Where the opening dialogue's questions stand on a 200 x 60 terminal: the
// name under the briefing (which ends on row 48), the days and the goal
// under it.
constexpr int kNameRow = 51;
constexpr int kDaysCol = 13;
constexpr int kDaysRow = 53;
constexpr int kGoalCol = 2;
constexpr int kGoalRow = 54;
// The opening reaches the name question within this: its own waits are
// 13.7 s.
constexpr double kOpeningLimit = 30;

// Plays the opening dialogue on a 200 x 60 terminal as a player does: waits
// for each question at its place (the name's within openingSeconds, the
// others within stepSeconds) and answers it with Enter. A failure names
// the question that did not come and shows the screen.
::testing::AssertionResult playOpening(PtyGame& g, const std::string& name, const std::string& days,
                                       const std::string& goal,
                                       double openingSeconds = kOpeningLimit,
                                       double stepSeconds = 15);

// The fixed start time of a run, as faketime's absolute format takes it.
std::string fakeTimeAt(long long epochSeconds);

// Starts the binary on a fresh terminal at the given fake start time;
// returns once the game process is known. With an output path, standard
// output goes to that file instead (input stays on the terminal).
void startGame(PtyGame& g, const std::string& fakeTime, const std::string& outputPath = "");
// Kills whatever is left of the run and closes the terminal.
void closeGame(PtyGame& g);

// Reads the terminal and the shell's reports until pred holds or the time
// is up; returns whether pred holds.
bool waitUntil(PtyGame& g, const std::function<bool()>& pred, double seconds);
// Waits for text to stand exactly at (col, row).
bool waitForText(PtyGame& g, int col, int row, std::string_view text, double seconds);
// Waits for text to stand exactly at (col, row); a failure tells what
// stands there instead and shows the screen.
::testing::AssertionResult showsAt(PtyGame& g, int col, int row, const std::string& text,
                                   double seconds);
// Waits until everything written to the terminal so far has been read:
// a NUL written after it, taken out again, arrives last.
void settleTerminal(PtyGame& g);
// Sends keys as a terminal would send them for the keys pressed.
void typeKeys(PtyGame& g, std::string_view keys);

// The game process, found once faketime has started it (-1 if gone).
pid_t findGame(PtyGame& g);
// Waits until the game has ended and been reaped; returns its wait status
// (-1 on timeout).
int waitForEnd(PtyGame& g, double seconds);

// Presses Ctrl-Z and waits until the game is stopped and the stand-in
// shell has seen its job stop, each within the time given.
::testing::AssertionResult stopWithCtrlZ(PtyGame& g, double seconds);
// Types keys that end the run: the game must exit with status 0 within the
// time given and leave the terminal in the shell's modes.
void expectCleanEnd(PtyGame& g, const std::string& keys, double seconds);

// The terminal window takes a new size: the kernel tells the foreground
// job with SIGWINCH, and the screen keeps what it shows, cut or padded,
// until the game draws again. Output already sent is shown first, at the
// old size, as a terminal would have shown it.
void resizeTerminal(PtyGame& g, int cols, int rows);
// The stand-in shell takes the terminal for itself, as a shell does when
// its job stops; the game is then in the background.
void shellTakesTerminal(PtyGame& g);
// `fg`: the stand-in shell gives the terminal to the game's job, then
// sends it SIGCONT.
void shellContinuesGame(PtyGame& g);
// `bg`: SIGCONT to the game's job, the terminal staying the shell's.
void shellContinuesGameInBackground(PtyGame& g);
// The process group the terminal belongs to.
pid_t terminalForeground(const PtyGame& g);
// Bytes typed but not yet read from the terminal.
int pendingInput(const PtyGame& g);
// What a shell does once the game is over: /bin/sh, started in dir on the
// terminal, reads and runs whatever is left in the terminal's input, then
// the "exit" typed after it. Returns whether it ended in time.
bool shellRunsLeftoverInput(PtyGame& g, const std::string& dir, double seconds);

// The terminal's modes now (support/pty.h compares them).
termios currentModes(const PtyGame& g);

// The screen as text, for failure messages.
std::string screenDump(const PtyGame& g);
// Whether any row of the screen holds text.
bool screenContains(const PtyGame& g, std::string_view text);

// Runs the binary under faketime with standard input and output bound to
// the given files (stderr to the launcher's errorPath or /dev/null);
// returns its wait status, or -1 if it had not ended within the time given
// (it is then killed).
int runWithFiles(const std::string& fakeTime, const std::string& inputPath,
                 const std::string& outputPath, double seconds,
                 const Launcher& launcher = Launcher{});
// The same started, not waited for: the process, in a session of its own.
// With a hold descriptor, it starts the game only once it has read a byte
// from it, so that many can be let go at once.
pid_t startWithFiles(const std::string& fakeTime, const std::string& inputPath,
                     const std::string& outputPath, const Launcher& launcher = Launcher{},
                     int hold = -1);
// Waits for a process startWithFiles started: its wait status, or -1 if it
// had not ended within the time given (it is then killed).
int waitWithFiles(pid_t process, double seconds);

// Whole file as a string.
std::string readFile(const std::string& path);
