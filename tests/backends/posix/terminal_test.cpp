// The terminal platform itself, on a pseudo-terminal: each case runs in a
// child process that is the foreground job of a tiny stand-in shell on the
// terminal's slave side, as the game is when a shell starts it, while the
// test plays the terminal window on the master side: it reads what the
// job draws through libvterm, types keys, resizes the window and sends
// signals. A case takes milliseconds unless it fails.
#include "backends/posix/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"
#include "console/platform.h"
#include "console/startup.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/vt_screen.h"
#include "support/window_check.h"

// Every tcsetattr of this test program passes through here (the link
// wraps it). Armed in a job, it acts the moment the terminal's modes have
// first been changed: it notes whether the handlers that give the
// terminal back are in place by then, and sends SIGTERM at that very
// moment.
namespace {
volatile std::sig_atomic_t signalOnFirstModeChange = 0;
int handlersReport = -1;  // where the job notes what it found
}  // namespace

extern "C" int __real_tcsetattr(int fd, int action, const struct termios* modes);
extern "C" int __wrap_tcsetattr(int fd, int action, const struct termios* modes) {
    int result = __real_tcsetattr(fd, action, modes);
    if (signalOnFirstModeChange) {
        signalOnFirstModeChange = 0;
        bool inPlace = true;
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGCONT, SIGWINCH}) {
            struct sigaction action {};
            sigaction(sig, nullptr, &action);
            if (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN) inPlace = false;
        }
        char note = inPlace ? 'H' : 'h';
        if (write(handlersReport, &note, 1) != 1) _exit(3);
        raise(SIGTERM);
    }
    return result;
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kPatience = 5;  // seconds allowed for what should take milliseconds
constexpr char kCtrlZ = '\x1a';
constexpr char kCtrlD = '\x04';

// The terminal window, the stand-in shell and the job.
struct ShellJob {
    int master = -1;
    int slave = -1;    // kept open here, to read the modes and the input queue
    int marks = -1;    // bytes the job notes as it goes
    int orders = -1;   // bytes the job waits for
    int reports = -1;  // the job's wait statuses, from the shell
    pid_t shell = -1;
    pid_t job = -1;
    int status = -1;     // the job's last wait status
    bool ended = false;  // the job has exited or died
    std::string output;  // every byte the terminal received
    std::string notes;   // marks received
    termios before{};    // the modes the shell left the terminal in
    int cols = 0, rows = 0;
    // The stand-in shell outlives a hang-up, as a shell run with nohup
    // would, so that the job is left to find the hang-up by itself.
    bool shellIgnoresHangUp = false;
};

// What the shell shows before it starts the job.
constexpr char kShellLine[] = "$ squeezeborough";

// Job side: notes a byte for the test, waits for an order.
int markFd = -1;
int orderFd = -1;

void mark(int byte) {
    char c = static_cast<char>(byte);
    if (write(markFd, &c, 1) != 1) _exit(3);
}

char awaitOrder() {
    char c = 0;
    for (;;) {
        ssize_t n = read(orderFd, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        _exit(4);
    }
}

void writeFully(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Opens a terminal of cols x rows in a shell's usual cooked modes, and
// starts body as the foreground job of a stand-in shell on it, with the
// terminal as standard input and output. The job ends when body returns.
void start(ShellJob& t, int cols, int rows, const std::function<void()>& body) {
    t.cols = cols;
    t.rows = rows;
    Pty pty;
    ASSERT_TRUE(openShellPty(pty, cols, rows));
    t.master = pty.master;
    t.slave = pty.slave;
    t.before = modesOf(t.slave);
    std::string shellScreen = std::string(kShellLine) + "\n";
    writeFully(t.slave, shellScreen.data(), shellScreen.size());

    int marks[2], orders[2], reports[2];
    ASSERT_EQ(pipe2(marks, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(orders, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(reports, O_CLOEXEC), 0);
    std::fflush(nullptr);  // nothing buffered here may come out of a child
    t.shell = fork();
    ASSERT_GE(t.shell, 0);
    if (t.shell == 0) {
        setsid();
        ioctl(t.slave, TIOCSCTTY, 0);
        rlimit noCore{0, 0};  // SIGQUIT ends a case without a core file
        setrlimit(RLIMIT_CORE, &noCore);
        pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(t.slave, getpid());
            signal(SIGTTOU, SIG_DFL);
            dup2(t.slave, STDIN_FILENO);
            dup2(t.slave, STDOUT_FILENO);
            close(t.master);
            close(t.slave);
            markFd = marks[1];
            orderFd = orders[0];
            handlersReport = marks[1];
            // The terminal the cases read back: an xterm with 256 colours,
            // whatever the environment the tests run in says.
            setenv("TERM", "xterm-256color", 1);
            unsetenv("NO_COLOR");
            body();
            _exit(0);
        }
        setpgid(job, job);
        close(t.master);  // the terminal window is the test's alone: it may close it
        if (t.shellIgnoresHangUp) signal(SIGHUP, SIG_IGN);
        int first[2] = {job, -1};
        writeFully(reports[1], first, sizeof first);
        for (;;) {
            int status = 0;
            pid_t pid = waitpid(job, &status, WUNTRACED | WCONTINUED);
            if (pid < 0 && errno == EINTR) continue;
            if (pid < 0) _exit(0);
            int report[2] = {pid, status};
            writeFully(reports[1], report, sizeof report);
            if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
        }
    }
    close(marks[1]);
    close(orders[0]);
    close(reports[1]);
    t.marks = marks[0];
    t.orders = orders[1];
    t.reports = reports[0];
    int first[2];
    ASSERT_EQ(read(t.reports, first, sizeof first), static_cast<ssize_t>(sizeof first));
    t.job = first[0];
}

// Takes in what the terminal (unless `terminal` is false), the job and the
// shell have to say, waiting at most ms for the first of it.
void pump(ShellJob& t, int ms, bool terminal = true) {
    pollfd fds[3] = {
        {terminal ? t.master : -1, POLLIN, 0}, {t.marks, POLLIN, 0}, {t.reports, POLLIN, 0}};
    if (poll(fds, 3, ms) <= 0) return;
    char buf[65536];
    if (fds[0].revents & POLLIN) {
        ssize_t n = read(t.master, buf, sizeof buf);
        if (n > 0) t.output.append(buf, static_cast<std::size_t>(n));
    }
    if (fds[1].revents & POLLIN) {
        ssize_t n = read(t.marks, buf, sizeof buf);
        if (n > 0) t.notes.append(buf, static_cast<std::size_t>(n));
    }
    if (fds[2].revents & (POLLIN | POLLHUP)) {
        int report[2];
        if (read(t.reports, report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
            t.status = report[1];
            t.ended = WIFEXITED(t.status) || WIFSIGNALED(t.status);
        }
    }
    if (t.ended && t.marks >= 0) {
        // The job is gone and the shell leaves at once: the marks end
        // there, and every one the job made is read before the end counts.
        for (;;) {
            ssize_t n = read(t.marks, buf, sizeof buf);
            if (n > 0) t.notes.append(buf, static_cast<std::size_t>(n));
            if (n == 0 || (n < 0 && errno != EINTR)) break;
        }
        close(t.marks);
        t.marks = -1;
    }
}

bool waitFor(ShellJob& t, const std::function<bool()>& pred, double seconds = kPatience,
             bool readTerminal = true) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (Clock::now() >= deadline) return false;
        pump(t, 10, readTerminal);
    }
    return true;
}

// The same while the terminal reads nothing of what the job writes.
bool waitWithoutReading(ShellJob& t, const std::function<bool()>& pred) {
    return waitFor(t, pred, kPatience, false);
}

// Once the job has ended or stopped: waits until everything it wrote has
// reached the terminal. The shell writes a line of its own after it, which
// arrives last; it is then taken out again.
void settle(ShellJob& t) {
    constexpr char kShellNote[] = "<shell>";
    writeFully(t.slave, kShellNote, sizeof kShellNote - 1);
    ASSERT_TRUE(waitFor(t, [&] {
        return t.output.size() >= sizeof kShellNote - 1 &&
               t.output.compare(t.output.size() - (sizeof kShellNote - 1), std::string::npos,
                                kShellNote) == 0;
    }));
    t.output.resize(t.output.size() - (sizeof kShellNote - 1));
}

void type(ShellJob& t, std::string_view keys) {
    writeFully(t.master, keys.data(), keys.size());
}

void order(ShellJob& t, char c) {
    writeFully(t.orders, &c, 1);
}

void resize(ShellJob& t, int cols, int rows) {
    t.cols = cols;
    t.rows = rows;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(t.master, TIOCSWINSZ, &size);
}

void finish(ShellJob& t) {
    if (!t.ended && t.job > 0) {
        kill(t.job, SIGKILL);
        kill(t.job, SIGCONT);
        waitFor(
            t, [&] { return t.ended; }, kPatience);
    }
    if (t.shell > 0) waitpid(t.shell, nullptr, 0);
    for (int* fd : {&t.master, &t.slave, &t.marks, &t.orders, &t.reports}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

// What a terminal of the current size shows after the bytes from `from`
// on, having shown nothing before them.
std::unique_ptr<VtScreen> shownFrom(const ShellJob& t, std::size_t from) {
    auto screen = std::make_unique<VtScreen>(t.rows, t.cols);
    screen->enableAlternateScreen();
    screen->feed(std::string_view(t.output).substr(from));
    return screen;
}

std::vector<std::string> rowsOf(const VtScreen& screen) {
    std::vector<std::string> rows;
    for (int r = 0; r < screen.rows(); ++r) rows.push_back(screen.row(r));
    return rows;
}

std::string dump(const VtScreen& screen) {
    return "--- cursor at " + std::to_string(screen.cursorCol()) + "," +
           std::to_string(screen.cursorRow()) + " ---\n" + screen.dump();
}

// Waits until a terminal fed from `from` on shows exactly these rows, the
// cursor at (col, row).
::testing::AssertionResult repaintShows(ShellJob& t, std::size_t from,
                                        const std::vector<std::string>& expected, int col,
                                        int row) {
    auto matches = [&] {
        auto screen = shownFrom(t, from);
        return rowsOf(*screen) == expected && screen->cursorCol() == col &&
               screen->cursorRow() == row;
    };
    if (waitFor(t, matches)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected the cursor at (" << col << "," << row << ")\n"
                                         << dump(*shownFrom(t, from));
}

termios modesOf(const ShellJob& t) {
    return ::modesOf(t.slave);
}

int unreadKeys(const ShellJob& t) {
    int n = -1;
    ioctl(t.slave, FIONREAD, &n);
    return n;
}

// The rows given, then blank rows down to the bottom.
std::vector<std::string> padded(std::vector<std::string> rows, int height) {
    rows.resize(static_cast<std::size_t>(height));
    return rows;
}

// Forty numbered lines, the cursor left at column 0 of row 40.
void writeFortyLines() {
    for (int i = 0; i < 40; ++i) writeText("line " + std::to_string(i) + "\n");
}

// The rows of a window onto the forty lines from line `top` on.
std::vector<std::string> fortyLinesFrom(int top, int height) {
    std::vector<std::string> rows;
    for (int i = top; i < 40; ++i) rows.push_back("line " + std::to_string(i));
    return padded(rows, height);
}

// A job on an 80 x 24 terminal that writes the forty lines, then notes the
// key it reads.
void startFortyLines(ShellJob& t) {
    start(t, 80, 24, [] {
        TerminalPlatform terminal;
        installPlatform(terminal);
        writeFortyLines();
        mark(terminal.readByte());
    });
}

// Resizes the terminal, then waits for the repaint that follows to show
// exactly these rows, the cursor at (col, row).
::testing::AssertionResult resizeRepaints(ShellJob& t, int cols, int rows,
                                          const std::vector<std::string>& expected, int col,
                                          int row) {
    std::size_t at = t.output.size();
    resize(t, cols, rows);
    return repaintShows(t, at, expected, col, row);
}

class TerminalPlatformOnPty : public ::testing::Test {
  protected:
    void TearDown() override { finish(t); }
    ShellJob t;
};

// --- output reaches the terminal before every wait and read ----------------

enum class Wait { Sleep, ReadByte, WaitKey };

class DrawnBeforeWait : public TerminalPlatformOnPty, public ::testing::WithParamInterface<Wait> {};

// The text written before a wait is on the terminal while the job still
// waits: a long sleep is cut short by SIGTERM once the text is seen, a
// read is answered only then.
TEST_P(DrawnBeforeWait, TextIsShownWhileTheJobWaits) {
    const Wait wait = GetParam();
    start(t, 80, 24, [wait] {
        TerminalPlatform terminal;
        installPlatform(terminal);
        setForegroundColor(fYELLOW);
        writeText("Please turn on\nfullscreen mode.");
        if (wait == Wait::Sleep) terminal.sleepMs(60000);
        if (wait == Wait::ReadByte) mark(terminal.readByte());
        if (wait == Wait::WaitKey) mark(terminal.waitKey());
        mark('D');
    });
    ASSERT_TRUE(repaintShows(t, 0, padded({"Please turn on", "fullscreen mode."}, 24), 16, 1));
    EXPECT_EQ(t.notes, "");
    EXPECT_EQ(shownFrom(t, 0)->fg(0, 0), 14);
    if (wait == Wait::Sleep) {
        kill(t.job, SIGTERM);
        ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
        EXPECT_TRUE(WIFSIGNALED(t.status));
        EXPECT_EQ(t.notes, "") << "the sleep ended early";
    } else {
        type(t, "k");
        ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
        EXPECT_EQ(t.notes, "kD");
    }
}

const char* nameOf(Wait wait) {
    switch (wait) {
        case Wait::Sleep:
            return "Sleep";
        case Wait::ReadByte:
            return "ReadByte";
        case Wait::WaitKey:
            return "WaitKey";
    }
    return "";
}

void PrintTo(Wait wait, std::ostream* os) {
    *os << nameOf(wait);
}

INSTANTIATE_TEST_SUITE_P(Terminal, DrawnBeforeWait,
                         ::testing::Values(Wait::Sleep, Wait::ReadByte, Wait::WaitKey),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// --- what every ending gives back ------------------------------------------

struct Ending {
    const char* name;
    int sig;     // sent to the job; 0 for an ending of its own
    char order;  // for an ending of its own: 'r' returns, 'e' calls endProgram
};

// The job's side of a game in the middle of a screen: red text drawn and
// waited on, then the mark 'R' to say it is up.
void drawMidGame(TerminalPlatform& terminal) {
    installPlatform(terminal);
    setForegroundColor(fBRIGHT_RED);
    writeText("Mid-game");
    terminal.sleepMs(0);
    mark('R');
}

void PrintTo(const Ending& ending, std::ostream* os) {
    *os << ending.name;
}

const Ending kEndings[] = {
    {"Return", 0, 'r'},    {"EndProgram", 0, 'e'},  {"Sigterm", SIGTERM, 0}, {"Sighup", SIGHUP, 0},
    {"Sigint", SIGINT, 0}, {"Sigquit", SIGQUIT, 0}, {"Sigpipe", SIGPIPE, 0},
};

class EveryEnding : public TerminalPlatformOnPty, public ::testing::WithParamInterface<Ending> {};

// The job draws in red and leaves keys unread in the terminal. Whatever
// ends it, the shell gets back its modes, its own screen with its cursor,
// the cursor shown, default colours, wrap at the right edge and an empty
// input queue: a command typed during the game never runs in the shell.
TEST_P(EveryEnding, GivesTheTerminalBackAsItWas) {
    const Ending ending = GetParam();
    start(t, 80, 24, [] {
        TerminalPlatform terminal;
        drawMidGame(terminal);
        if (awaitOrder() == 'e') terminal.endProgram(0);
    });
    ASSERT_TRUE(waitFor(t, [&] { return t.notes == "R"; }));
    ASSERT_TRUE(repaintShows(t, 0, padded({"Mid-game"}, 24), 8, 0));
    EXPECT_TRUE(shownFrom(t, 0)->onAlternateScreen());
    EXPECT_TRUE(inGameModes(modesOf(t)));

    const std::string typed = "rm -rf lemons\r";
    type(t, typed);
    ASSERT_TRUE(waitFor(t, [&] { return unreadKeys(t) == static_cast<int>(typed.size()); }));

    if (ending.sig != 0)
        kill(t.job, ending.sig);
    else
        order(t, ending.order);
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
    settle(t);
    if (ending.sig != 0) {
        ASSERT_TRUE(WIFSIGNALED(t.status)) << "status " << t.status;
        EXPECT_EQ(WTERMSIG(t.status), ending.sig);
    } else {
        ASSERT_TRUE(WIFEXITED(t.status)) << "status " << t.status;
        EXPECT_EQ(WEXITSTATUS(t.status), 0);
    }

    EXPECT_TRUE(sameModes(modesOf(t), t.before));
    EXPECT_EQ(unreadKeys(t), 0);

    // The terminal as the shell sees it from the start.
    VtScreen screen(24, 80);
    screen.enableAlternateScreen();
    screen.feed(t.output);
    EXPECT_FALSE(screen.onAlternateScreen());
    EXPECT_EQ(screen.row(0), kShellLine);
    EXPECT_EQ(screen.row(1), "");
    EXPECT_EQ(screen.cursorCol(), 0);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_TRUE(screen.cursorVisible());
    // What the shell writes next: in default colours, and wrapped at the edge.
    screen.feed("$ " + std::string(80, 'x'));
    EXPECT_EQ(screen.fg(0, 1), -1);
    EXPECT_EQ(screen.bg(0, 1), -1);
    EXPECT_EQ(screen.row(2), "xx");
}

INSTANTIATE_TEST_SUITE_P(Terminal, EveryEnding, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers from a file, the screen on the terminal: there is no key press to
// wait for at the end, so the game plays on the shell's own screen and its
// last screen stays there for the player to read.
TEST_F(TerminalPlatformOnPty, AnswersFromAFileLeaveTheLastScreenUp) {
    start(t, 80, 24, [] {
        int answers = open("/dev/null", O_RDONLY | O_CLOEXEC);
        dup2(answers, STDIN_FILENO);
        TerminalPlatform terminal;
        installPlatform(terminal);
        setForegroundColor(fYELLOW);
        setCoord(0, 5);
        writeText("You win, you tycoon!\n");
        terminal.endProgram(0);
    });
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
    settle(t);
    ASSERT_TRUE(WIFEXITED(t.status)) << "status " << t.status;
    EXPECT_EQ(WEXITSTATUS(t.status), 0);
    EXPECT_TRUE(sameModes(modesOf(t), t.before));

    VtScreen screen(24, 80);
    screen.enableAlternateScreen();
    screen.feed(t.output);
    EXPECT_FALSE(screen.onAlternateScreen());
    EXPECT_EQ(screen.row(5), "You win, you tycoon!");
    EXPECT_EQ(screen.fg(0, 5), fYELLOW);
    EXPECT_EQ(screen.cursorRow(), 6);
    EXPECT_EQ(screen.cursorCol(), 0);
    EXPECT_TRUE(screen.cursorVisible());
    screen.feed("$ " + std::string(80, 'x'));
    EXPECT_EQ(screen.fg(0, 6), -1) << "the shell writes in default colours";
    EXPECT_EQ(screen.row(7), "xx") << "and wraps at the edge";
}

// --- Ctrl-Z and continue ----------------------------------------------------

// Ctrl-Z while the job waits for a key: the shell has its modes and screen
// back while the job is stopped; SIGCONT brings the game's modes and a
// repaint of the whole window on a terminal that showed something else,
// and the read goes on to take the next key.
TEST_F(TerminalPlatformOnPty, CtrlZGivesTheTerminalBackAndContinueRepaintsIt) {
    start(t, 80, 24, [] {
        TerminalPlatform terminal;
        installPlatform(terminal);
        setForegroundColor(fBRIGHT_TEAL);
        writeText("How many 1kg bags of sugar\nwould you like? 1");
        mark(terminal.readByte());
    });
    const auto game = padded({"How many 1kg bags of sugar", "would you like? 1"}, 24);
    ASSERT_TRUE(repaintShows(t, 0, game, 17, 1));

    type(t, std::string(1, kCtrlZ));
    ASSERT_TRUE(waitFor(t, [&] { return t.status != -1 && WIFSTOPPED(t.status); }));
    settle(t);
    EXPECT_TRUE(sameModes(modesOf(t), t.before));
    {
        VtScreen screen(24, 80);
        screen.enableAlternateScreen();
        screen.feed(t.output);
        EXPECT_FALSE(screen.onAlternateScreen());
        EXPECT_EQ(rowsOf(screen), padded({kShellLine}, 24));
        EXPECT_EQ(screen.cursorRow(), 1);
        EXPECT_TRUE(screen.cursorVisible());
    }

    std::size_t continued = t.output.size();
    kill(t.job, SIGCONT);
    ASSERT_TRUE(repaintShows(t, continued, game, 17, 1));
    EXPECT_TRUE(shownFrom(t, continued)->onAlternateScreen());
    EXPECT_EQ(shownFrom(t, continued)->fg(0, 0), 11);
    EXPECT_TRUE(waitFor(t, [&] { return inGameModes(modesOf(t)); }));

    type(t, "7");
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
    EXPECT_EQ(t.notes, "7");
}

// --- resizes -------------------------------------------------------------

// Each resize repaints the whole window at the new size, on a terminal
// that is taken to show nothing known; the window keeps the cursor in
// view, and when it grows shows as much as fits above the cursor. Below
// 80 x 24 the notice stands in for the game.
TEST_F(TerminalPlatformOnPty, ResizeRepaintsTheWindowTheBufferGives) {
    startFortyLines(t);
    // The cursor in row 40: a 24-row window shows rows 17 to 40.
    ASSERT_TRUE(repaintShows(t, 0, fortyLinesFrom(17, 24), 0, 23));

    // Grown: all forty lines fit above the cursor.
    ASSERT_TRUE(resizeRepaints(t, 100, 50, fortyLinesFrom(0, 50), 0, 40));
    // Shrunk: rows 11 to 40.
    ASSERT_TRUE(resizeRepaints(t, 80, 30, fortyLinesFrom(11, 30), 0, 29));
    ASSERT_TRUE(resizeRepaints(
        t, 70, 20,
        padded({"Squeezeborough needs a terminal of at least 80x24; this one is 70x20.",
                "Enlarge it to go on."},
               20),
        20, 1));
    ASSERT_TRUE(resizeRepaints(t, 80, 24, fortyLinesFrom(17, 24), 0, 23));

    type(t, "q");
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
    EXPECT_EQ(t.notes, "q");
}

// A resize that comes the moment a repaint is out, as the job goes back
// to waiting for a key, still gets its own repaint: none is lost until
// the next key press.
TEST_F(TerminalPlatformOnPty, ResizeRightAfterARepaintIsNotLost) {
    startFortyLines(t);
    ASSERT_TRUE(repaintShows(t, 0, fortyLinesFrom(17, 24), 0, 23));
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(resizeRepaints(t, 100, 50, fortyLinesFrom(0, 50), 0, 40)) << "round " << round;
        ASSERT_TRUE(resizeRepaints(t, 80, 24, fortyLinesFrom(17, 24), 0, 23)) << "round " << round;
    }
    type(t, "q");
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
}

// Waits, reading nothing of the terminal, until the job is stuck writing.
::testing::AssertionResult awaitStuckWriting(ShellJob& t) {
    // Seen twice in a row: a write that is merely passing through is not stuck.
    int seen = 0;
    if (waitWithoutReading(t, [&] {
            seen = blockedWritingOutput(t.job) ? seen + 1 : 0;
            return seen >= 2;
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the job never got stuck writing";
}

// A job whose first draw is far more than the terminal takes in before
// its reader reads: 200 rows of 120 cells in alternating colours, then a
// long sleep. Returns once the job is stuck in the middle of writing it,
// the test having read nothing.
::testing::AssertionResult startStuckInADraw(ShellJob& t) {
    start(t, 120, 200, [] {
        TerminalPlatform terminal;
        installPlatform(terminal);
        for (int row = 0; row < 200; ++row) {
            for (int col = 0; col < 120; ++col) {
                setForegroundColor(col % 2 == 0 ? fYELLOW : fBRIGHT_RED);
                writeText(std::string(1, static_cast<char>('A' + row % 26)));
            }
            writeText("\n");
        }
        mark('W');
        terminal.sleepMs(60000);
    });
    if (!waitWithoutReading(t, [&] { return t.notes == "W"; }))
        return ::testing::AssertionFailure() << "the job never came to its sleep";
    return awaitStuckWriting(t);
}

// The rows of the big draw a window onto rows 151 to 200 shows, 100 wide.
std::vector<std::string> bigDrawAt100x50() {
    std::vector<std::string> rows;
    for (int row = 151; row < 200; ++row)
        rows.push_back(std::string(100, static_cast<char>('A' + row % 26)));
    return padded(rows, 50);
}

// Every repaint erases the screen first.
constexpr char kErase[] = "\x1b[2J";

// A resize while a draw is still being written gets its repaint at once,
// not when the sleep after the draw is over.
TEST_F(TerminalPlatformOnPty, ResizeDuringADrawIsRepaintedBeforeTheSleepEnds) {
    ASSERT_TRUE(startStuckInADraw(t));
    resize(t, 100, 50);
    // The draw goes on as the terminal reads; the repaint follows it.
    std::size_t second = std::string::npos;
    ASSERT_TRUE(waitFor(t, [&] {
        std::size_t first = t.output.find(kErase);
        second = first == std::string::npos ? first : t.output.find(kErase, first + 1);
        return second != std::string::npos;
    })) << "no repaint after the resize";
    // The cursor is at the start of row 200: the window shows rows 151 to 200.
    ASSERT_TRUE(repaintShows(t, second, bigDrawAt100x50(), 0, 49));
    EXPECT_EQ(t.notes, "W");
    kill(t.job, SIGTERM);
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
}

// Whether the terminal shows the shell's screen, the game's gone.
bool showsTheShellsScreen(const ShellJob& t) {
    auto screen = shownFrom(t, 0);
    return !screen->onAlternateScreen() && rowsOf(*screen) == padded({kShellLine}, t.rows);
}

// Ctrl-Z while a draw is still being written: the job stops with the
// shell's screen untouched, and SIGCONT brings the game's screen back at
// once, whole. Ctrl-Z also makes the terminal drop the output it has not
// shown yet (as it does unless NOFLSH is set), so how much of the first
// draw ever arrives depends on the moment: the repaint is looked for after
// the screen was given back, not counted.
TEST_F(TerminalPlatformOnPty, CtrlZDuringADrawLeavesTheShellsScreenAlone) {
    ASSERT_TRUE(startStuckInADraw(t));
    type(t, std::string(1, kCtrlZ));
    ASSERT_TRUE(waitFor(t, [&] { return t.status != -1 && WIFSTOPPED(t.status); }));
    // The job wrote the give-back before it stopped.
    ASSERT_TRUE(waitFor(t, [&] { return showsTheShellsScreen(t); })) << dump(*shownFrom(t, 0));
    EXPECT_TRUE(sameModes(modesOf(t), t.before));
    const std::size_t givenBack = t.output.size();

    resize(t, 100, 50);  // while stopped: the shell's, not the job's
    kill(t.job, SIGCONT);
    ASSERT_TRUE(repaintShows(t, givenBack, bigDrawAt100x50(), 0, 49)) << "no repaint after SIGCONT";
    EXPECT_TRUE(shownFrom(t, givenBack)->onAlternateScreen());
    EXPECT_TRUE(waitFor(t, [&] { return inGameModes(modesOf(t)); }));

    // Nothing of the game went to the shell's screen meanwhile.
    kill(t.job, SIGTERM);
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
    EXPECT_TRUE(waitFor(t, [&] { return showsTheShellsScreen(t); })) << dump(*shownFrom(t, 0));
}

// How the terminal stops taking the job's output.
enum class Stall {
    NotReading,     // a frozen window, a stalled link: the terminal reads nothing
    OutputStopped,  // XOFF, as Ctrl-S makes it under flow control
};

class StalledTerminal : public TerminalPlatformOnPty,
                        public ::testing::WithParamInterface<Stall> {};

// The job is stuck writing a draw to a terminal that takes nothing: SIGTERM
// ends it all the same, while the terminal still takes nothing, with the
// shell's modes back. Once the terminal reads again, it shows the shell's
// own screen: the game's unread output was dropped to make room for the
// ending, and stopped output was started again.
TEST_P(StalledTerminal, SigtermEndsTheJobWithTheModesBack) {
    if (GetParam() == Stall::NotReading) {
        ASSERT_TRUE(startStuckInADraw(t));
    } else {
        start(t, 80, 24, [] {
            TerminalPlatform terminal;
            drawMidGame(terminal);
            awaitOrder();
            writeText(", and on");
            terminal.sleepMs(60000);
        });
        ASSERT_TRUE(waitFor(t, [&] { return t.notes == "R"; }));
        ASSERT_TRUE(repaintShows(t, 0, padded({"Mid-game"}, 24), 8, 0));
        ASSERT_EQ(tcflow(t.slave, TCOOFF), 0);
        order(t, 'd');
        ASSERT_TRUE(awaitStuckWriting(t));
    }
    kill(t.job, SIGTERM);
    ASSERT_TRUE(waitWithoutReading(t, [&] { return t.ended; })) << "the job is still there";
    ASSERT_TRUE(WIFSIGNALED(t.status)) << "status " << t.status;
    EXPECT_EQ(WTERMSIG(t.status), SIGTERM);
    EXPECT_TRUE(sameModes(modesOf(t), t.before));
    EXPECT_TRUE(waitFor(t, [&] { return showsTheShellsScreen(t); })) << dump(*shownFrom(t, 0));
}

const char* nameOf(Stall stall) {
    return stall == Stall::NotReading ? "NotReading" : "OutputStopped";
}

void PrintTo(Stall stall, std::ostream* os) {
    *os << nameOf(stall);
}

INSTANTIATE_TEST_SUITE_P(Terminal, StalledTerminal,
                         ::testing::Values(Stall::NotReading, Stall::OutputStopped),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// A stop that comes between a failed call and the look at its errno (a
// read cut short, say) leaves errno as that call left it, though the
// handler's own calls fail here: standard input is no longer a terminal,
// so the modes cannot be set back.
TEST_F(TerminalPlatformOnPty, CtrlZKeepsErrnoForTheCodeItStopped) {
    start(t, 80, 24, [] {
        TerminalPlatform terminal;
        installPlatform(terminal);
        int notATerminal = open("/dev/null", O_RDONLY | O_CLOEXEC);
        dup2(notATerminal, STDIN_FILENO);
        errno = EINTR;
        raise(SIGTSTP);
        mark(errno == EINTR ? 'E' : 'e');
    });
    ASSERT_TRUE(waitFor(t, [&] { return t.status != -1 && WIFSTOPPED(t.status); }));
    kill(t.job, SIGCONT);
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
    EXPECT_EQ(t.notes, "E");
}

// Started in a terminal too small, the platform shows the notice and
// returns only once the terminal is large enough; keys typed meanwhile are
// kept for the first reads.
TEST_F(TerminalPlatformOnPty, TooSmallAtStartWaitsForRoomKeepingTheKeys) {
    start(t, 60, 20, [] {
        TerminalPlatform terminal;
        mark('C');
        installPlatform(terminal);
        writeText("Ready");
        mark(terminal.readByte());
        mark(terminal.readByte());
        awaitOrder();
    });
    ASSERT_TRUE(repaintShows(t, 0,
                             padded({"Squeezeborough needs a terminal of at least 80x24; this one",
                                     "is 60x20. Enlarge it to go on."},
                                    20),
                             30, 1));
    type(t, "ab");
    // Taken from the terminal while the notice stays up, and kept.
    ASSERT_TRUE(waitFor(t, [&] { return unreadKeys(t) == 0; }));
    EXPECT_EQ(t.notes, "");

    std::size_t at = t.output.size();
    resize(t, 80, 24);
    ASSERT_TRUE(waitFor(t, [&] { return t.notes == "Cab"; })) << "notes: " << t.notes;
    EXPECT_TRUE(repaintShows(t, at, padded({"Ready"}, 24), 5, 0));
    order(t, 'r');
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
}

// Ctrl-D while the notice is up ends the run in order.
TEST_F(TerminalPlatformOnPty, CtrlDUnderTheNoticeEndsTheRun) {
    start(t, 60, 20, [] {
        TerminalPlatform terminal;
        mark('C');
    });
    ASSERT_TRUE(waitFor(t, [&] { return t.output.find("Enlarge it") != std::string::npos; }));
    type(t, std::string(1, kCtrlD));
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
    ASSERT_TRUE(WIFEXITED(t.status));
    EXPECT_EQ(WEXITSTATUS(t.status), 0);
    EXPECT_EQ(t.notes, "");
    EXPECT_TRUE(sameModes(modesOf(t), t.before));
}

// The terminal hangs up (its window is closed) while the notice waits for
// room: the job finds its input ended and ends in order, instead of waking
// for the hang-up again and again.
TEST_F(TerminalPlatformOnPty, HangUpUnderTheNoticeEndsTheRun) {
    t.shellIgnoresHangUp = true;
    start(t, 60, 20, [] {
        TerminalPlatform terminal;
        mark('C');
    });
    ASSERT_TRUE(waitFor(t, [&] { return t.output.find("Enlarge it") != std::string::npos; }));
    close(t.master);
    t.master = -1;
    ASSERT_TRUE(waitWithoutReading(t, [&] { return t.ended; })) << "the job is still there";
    ASSERT_TRUE(WIFEXITED(t.status)) << "status " << t.status;
    EXPECT_EQ(WEXITSTATUS(t.status), 0);
    EXPECT_EQ(t.notes, "");
}

// --- the order of taking the terminal --------------------------------------

// A SIGTERM at the worst moment, just as the constructor has changed the
// terminal's modes (before it has even switched screens): the handlers
// are all in place by then, and the job dies with the modes given back.
TEST_F(TerminalPlatformOnPty, HandlersAreInPlaceWhenTheModesFirstChange) {
    start(t, 80, 24, [] {
        signalOnFirstModeChange = 1;
        TerminalPlatform terminal;
        mark('C');  // never reached
    });
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
    EXPECT_EQ(t.notes, "H");
    ASSERT_TRUE(WIFSIGNALED(t.status)) << "status " << t.status;
    EXPECT_EQ(WTERMSIG(t.status), SIGTERM);
    EXPECT_TRUE(sameModes(modesOf(t), t.before));
}

// --- terminals of every kind -----------------------------------------------

struct PlainCase {
    const char* name;
    const char* term;  // null: TERM unset
    bool plain;        // --plain
};

void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.name;
}

class PlainLines : public TerminalPlatformOnPty, public ::testing::WithParamInterface<PlainCase> {};

// A terminal that cannot place its cursor (or a player who asks) gets the
// screen as lines and never an escape sequence: the prompt, the answer
// echoed on its line as it is typed, what follows; and the terminal's
// modes back at the end.
TEST_P(PlainLines, TheScreenComesAsLinesWithTheAnswerOnItsLine) {
    const PlainCase c = GetParam();
    start(t, 80, 24, [c] {
        if (c.term) {
            setenv("TERM", c.term, 1);
        } else {
            unsetenv("TERM");
        }
        TerminalPlatform terminal(c.plain);
        installPlatform(terminal);
        setForegroundColor(fBRIGHT_TEAL);
        writeText("Title\n\nName? ");
        const std::string name = readLine();
        writeText("Hi " + name + "\n");
        terminal.endProgram(0);
    });
    ASSERT_TRUE(waitFor(t, [&] { return t.output.find("Name? ") != std::string::npos; }));
    type(t, "Sax\x7fm\r");
    ASSERT_TRUE(waitFor(t, [&] { return t.ended; }));
    settle(t);
    ASSERT_TRUE(WIFEXITED(t.status)) << "status " << t.status;
    const std::string game = t.output.substr(std::string(kShellLine).size() + 2);
    EXPECT_EQ(game, "Title\r\n\r\nName? Sax\b \bm\r\nHi Sam\r\n");
    EXPECT_EQ(t.output.find('\x1b'), std::string::npos);
    EXPECT_TRUE(sameModes(modesOf(t), t.before));
}

INSTANTIATE_TEST_SUITE_P(Terminal, PlainLines,
                         ::testing::Values(PlainCase{"Dumb", "dumb", false},
                                           PlainCase{"Unset", nullptr, false},
                                           PlainCase{"Unknown", "no-such-terminal", false},
                                           PlainCase{"PlainOption", "xterm-256color", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The Linux console has no alternate screen and 8 colours: the game plays
// on its one screen, bright red as bold red, and leaves its last screen
// there; with NO_COLOR set, an xterm gets no colour at all.
TEST_F(TerminalPlatformOnPty, TheLinuxConsoleAndNoColorGetWhatTheyCanShow) {
    const struct {
        const char* term;
        const char* noColor;
        bool alternate;
        int fg;  // of the red text, as the terminal shows it
        bool bold;
    } cases[] = {
        {"linux", nullptr, false, 4, true},
        {"xterm-256color", "1", true, -1, false},
        {"xterm-256color", "", true, 12, false},  // NO_COLOR set but empty counts for nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.term) +
                     (c.noColor ? " NO_COLOR=" + std::string(c.noColor) : ""));
        ShellJob pty;
        start(pty, 80, 24, [c] {
            setenv("TERM", c.term, 1);
            if (c.noColor) setenv("NO_COLOR", c.noColor, 1);
            TerminalPlatform terminal;
            drawMidGame(terminal);
            awaitOrder();
            terminal.endProgram(0);
        });
        ASSERT_TRUE(waitFor(pty, [&] { return pty.notes == "R"; }));
        // The mark comes by another way than the screen's bytes: wait for
        // those too.
        ASSERT_TRUE(waitFor(pty, [&] { return shownFrom(pty, 0)->row(0) == "Mid-game"; }))
            << dump(*shownFrom(pty, 0));
        auto shown = shownFrom(pty, 0);
        EXPECT_EQ(shown->onAlternateScreen(), c.alternate);
        EXPECT_EQ(shown->fg(0, 0), c.fg);
        EXPECT_EQ(shown->bold(0, 0), c.bold);
        order(pty, 'e');
        ASSERT_TRUE(waitFor(pty, [&] { return pty.ended; }));
        settle(pty);
        EXPECT_TRUE(sameModes(modesOf(pty), pty.before));
        if (c.noColor && *c.noColor) {
            for (int n : sgrNumbers(pty.output)) EXPECT_EQ(n, 0) << "a colour with NO_COLOR";
        }
        if (!c.alternate) {
            // No screen to go back to: the game's last screen stays.
            VtScreen after(24, 80);
            after.enableAlternateScreen();
            after.feed(pty.output);
            EXPECT_EQ(after.row(0), "Mid-game");
        }
        finish(pty);
    }
}

}  // namespace
