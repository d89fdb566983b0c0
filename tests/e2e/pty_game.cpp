#include "e2e/pty_game.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "hall/store.h"
#include "journal/journal.h"
#include "settings_place.h"
#include "support/process.h"
#include "support/scratch.h"

namespace {

// A scratch folder for each test of its own, made as the test starts:
// tests run one after another in one process find nothing an earlier one
// left (a cut-off game, a result).
class ScratchHall : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo&) override {
        folder_ = std::make_unique<ScratchFolder>();
        file_ = folder_->in("hall-of-fame.txt");
        setVariable(kHallVariable, file_);
        // Games cut off by a test are kept here, never in the home folder.
        setVariable(kStateVariable, folder_->in("state"));
        // No settings of whoever runs the tests: a file that is not there.
        setVariable(kSettingsVariable, folder_->in("settings.txt"));
    }
    void OnTestEnd(const ::testing::TestInfo&) override { folder_.reset(); }
    const std::string& file() const { return file_; }

  private:
    std::unique_ptr<ScratchFolder> folder_;
    std::string file_;
};
ScratchHall* const scratchHall = [] {
    auto* hall = new ScratchHall;
    ::testing::UnitTest::GetInstance()->listeners().Append(hall);  // which owns it
    return hall;
}();

// One (pid, wait status) report from the stand-in shell.
struct Report {
    pid_t pid;
    int status;  // a wait status, or one of the marks below
};
constexpr int kJobMark = -1;      // pid is the job the shell started
constexpr int kAdoptedMark = -2;  // pid was left to the shell as the job ended

void writeFully(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The game's command line: faketime pins the start time, then the game
// and its arguments. TZ is pinned too, so the absolute time given to
// faketime means the same instant on every machine.
[[noreturn]] void execGame(const std::string& fakeTime, const Launcher& launcher) {
    constexpr uid_t kNobody = 65534;
    if (launcher.withoutRoot && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
        _exit(125);
    setenv("TZ", "UTC", 1);
    // The terminal the tests read back, unless a test names another.
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    for (const std::string& setting : launcher.environment) putenv(strdup(setting.c_str()));
    std::string time = fakeTime;
    if (launcher.frozenClock) {
        // Without the '@' faketime's clock stands still.
        if (!time.empty() && time[0] == '@') time.erase(0, 1);
        setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
    }
    std::vector<const char*> argv;
    if (!launcher.realClock) argv = {"faketime", "-f", time.c_str()};
    if (launcher.command.empty()) argv.push_back(SQUEEZE_BINARY);
    for (const std::string& word : launcher.command) argv.push_back(word.c_str());
    for (const std::string& word : launcher.arguments) argv.push_back(word.c_str());
    argv.push_back(nullptr);
    if (!launcher.realClock) clearStaleFaketime();
    execv(launcher.realClock ? argv[0] : FAKETIME_PROGRAM, const_cast<char* const*>(argv.data()));
    _exit(127);
}

// The stand-in shell's job control, on a signal from the test: the process
// group in the signal's value gets the terminal, and a job that gets it is
// continued, as `fg` does. Async-signal-safe.
void onJobControl(int, siginfo_t* info, void*) {
    if (info->si_code != SI_QUEUE) return;
    int savedErrno = errno;
    pid_t group = static_cast<pid_t>(info->si_value.sival_int);
    int terminal = open("/dev/tty", O_RDWR | O_NOCTTY);
    // From the background, taking the terminal needs SIGTTOU held off.
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    if (terminal >= 0) tcsetpgrp(terminal, group);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (terminal >= 0) close(terminal);
    if (group != getpgrp()) kill(-group, SIGCONT);
    errno = savedErrno;
}

void installJobControl() {
    struct sigaction action {};
    action.sa_sigaction = onJobControl;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
}

// Asks the stand-in shell to give the terminal to a process group.
void sendJobControl(PtyGame& g, pid_t group) {
    sigval value{};
    value.sival_int = static_cast<int>(group);
    sigqueue(g.shell, SIGUSR1, value);
    waitUntil(
        g, [&] { return terminalForeground(g) == group; }, 5);
}

// Every process there is, by /proc.
std::vector<pid_t> processIds() {
    std::vector<pid_t> ids;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid > 0) ids.push_back(pid);
        }
        closedir(proc);
    }
    return ids;
}

// Waits (up to 5 s) until every process of the group is stopped.
void waitForGroupStopped(pid_t group) {
    for (int tries = 0; tries < 500; ++tries) {
        bool allStopped = true;
        for (pid_t pid : processIds()) {
            if (getpgid(pid) != group) continue;
            char state = processState(pid);
            if (state != 'T' && state != 't' && state != 'Z' && state != 0) allStopped = false;
        }
        if (allStopped) return;
        usleep(10000);
    }
}

pid_t parentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    // The command name may hold blanks and brackets: the fields after it
    // start behind the last ')'.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

// The stand-in shell: leads the terminal's session, starts the game as
// its foreground job and reports every change of state of its children
// (it adopts the game too, so the game's own status reaches us even if
// faketime goes first). Never returns.
[[noreturn]] void runShell(int slave, int reportFd, const std::string& fakeTime,
                           bool takeTerminalOnStop, const std::string& outputPath,
                           const Launcher& launcher) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // Tests kill the game with SIGQUIT too: no core files.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        // Taking the terminal from the background needs SIGTTOU out of the way.
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(slave, getpid());
        signal(SIGTTOU, SIG_DFL);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        if (!outputPath.empty()) {
            int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0) _exit(126);
            dup2(out, STDOUT_FILENO);
        }
        execGame(fakeTime, launcher);
    }
    setpgid(job, job);
    // A shell takes the terminal from the background: SIGTTOU out of the way.
    if (takeTerminalOnStop) signal(SIGTTOU, SIG_IGN);
    Report first{job, kJobMark};
    writeFully(reportFd, &first, sizeof first);
    for (;;) {
        int status = 0;
        pid_t pid = waitpid(-1, &status, WUNTRACED | WCONTINUED);
        if (pid < 0) {
            if (errno == EINTR) continue;
            _exit(0);  // no children left
        }
        if (takeTerminalOnStop && pid == job && WIFSTOPPED(status)) {
            // faketime stops at once, the game only once its handler has
            // given the terminal back: wait for the whole job, as a shell
            // whose job is the game alone would.
            waitForGroupStopped(job);
            tcsetpgrp(slave, getpgrp());
        }
        if (pid == job && (WIFEXITED(status) || WIFSIGNALED(status))) {
            // The job's orphans (the game, when faketime went first) are
            // the shell's now, before the job's end can be waited for:
            // told first, so that their own reports are waited for.
            for (pid_t orphan : processIds()) {
                if (parentOf(orphan) != getpid()) continue;
                Report adopted{orphan, kAdoptedMark};
                writeFully(reportFd, &adopted, sizeof adopted);
            }
        }
        Report r{pid, status};
        writeFully(reportFd, &r, sizeof r);
    }
}

bool ended(int status) {
    return status != -1 && (WIFEXITED(status) || WIFSIGNALED(status));
}

// Feeds pty output to the emulator. The terminal driver has already turned
// every '\n' into "\r\n"; VtScreen::feed adds a '\r' to each '\n' itself,
// so "\r\n" goes in as "\n" and comes out as the same "\r\n".
void feedScreen(PtyGame& g, std::string_view bytes) {
    std::string out;
    if (g.heldCarriageReturn) {
        g.heldCarriageReturn = false;
        if (bytes.empty() || bytes.front() != '\n') out += '\r';
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r') {
            if (i + 1 == bytes.size()) {
                g.heldCarriageReturn = true;
                continue;
            }
            if (bytes[i + 1] == '\n') continue;
        }
        out += c;
    }
    g.screen.feed(out);
}

// The next piece of output to show: up to the next screen clear, so that
// every frame is looked at, even when several arrive in one read.
std::size_t nextFrameEnd(const std::string& bytes) {
    std::size_t clear = bytes.find("\x1b[2J", 1);
    if (clear == std::string::npos) return bytes.size();
    if (clear > 3 && bytes.compare(clear - 3, 3, "\x1b[H") == 0) clear -= 3;
    return clear;
}

void feedNextFrame(PtyGame& g) {
    std::size_t end = nextFrameEnd(g.unfed);
    feedScreen(g, std::string_view(g.unfed).substr(0, end));
    g.unfed.erase(0, end);
}

void readTerminal(PtyGame& g) {
    char buf[65536];
    ssize_t n = ::read(g.master, buf, sizeof buf);
    if (n <= 0) return;
    std::string_view chunk(buf, static_cast<std::size_t>(n));
    if (g.settling) {
        std::size_t nul = chunk.find('\0');
        if (nul != std::string_view::npos) {
            g.settling = false;
            std::string rest(chunk.substr(0, nul));
            rest.append(chunk.substr(nul + 1));
            g.output += rest;
            g.unfed += rest;
            return;
        }
    }
    g.output.append(chunk);
    g.unfed.append(chunk);
}

// Takes in whatever the terminal and the shell have to say, waiting at
// most timeoutMs for the first of it, and shows the next frame.
void pump(PtyGame& g, int timeoutMs) {
    if (!g.unfed.empty()) {
        feedNextFrame(g);
        return;
    }
    pollfd fds[2] = {{g.master, POLLIN, 0}, {g.reports, POLLIN, 0}};
    if (poll(fds, g.reports >= 0 ? 2 : 1, timeoutMs) <= 0) return;
    if (fds[0].revents & POLLIN) readTerminal(g);
    if (g.reports >= 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
        Report r;
        ssize_t n = ::read(g.reports, &r, sizeof r);
        if (n == static_cast<ssize_t>(sizeof r)) {
            if (r.status == kJobMark)
                g.job = r.pid;
            else if (r.status == kAdoptedMark)
                g.adopted.insert(r.pid);
            else
                g.statuses[r.pid] = r.status;
        } else if (n == 0) {
            close(g.reports);  // the shell is gone
            g.reports = -1;
        }
    }
    if (!g.unfed.empty()) feedNextFrame(g);
}

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

std::string scratchHallOfFame() {
    return scratchHall->file();
}

std::string fakeTimeAt(long long epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[40];
    std::strftime(buf, sizeof buf, "@%Y-%m-%d %H:%M:%S", &utc);
    return buf;
}

void startGame(PtyGame& g, const std::string& fakeTime, const std::string& outputPath) {
    if (g.rows != g.screen.rows() || g.cols != g.screen.cols()) g.screen.resize(g.rows, g.cols);
    g.screen.enableAlternateScreen();
    Pty pty;
    if (!openShellPty(pty, g.cols, g.rows)) {
        std::perror("openpty");
        std::abort();
    }
    g.master = pty.master;
    g.slave = pty.slave;
    g.shellModes = modesOf(g.slave);
    writeFully(g.slave, g.shellText.data(), g.shellText.size());

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        std::perror("pipe2");
        std::abort();
    }
    g.started = std::chrono::steady_clock::now();
    g.shell = fork();
    if (g.shell == 0) {
        installJobControl();
        close(pipeFds[0]);
        close(g.master);
        runShell(g.slave, pipeFds[1], fakeTime, g.shellTakesTerminalOnStop, outputPath, g.launcher);
    }
    close(pipeFds[1]);
    g.reports = pipeFds[0];
    waitUntil(
        g, [&] { return g.job > 0; }, 10);
    // Known from the start, so it can be told apart even once faketime is gone.
    findGame(g);
}

void closeGame(PtyGame& g) {
    if (g.job > 0) kill(-g.job, SIGKILL);
    if (g.game > 0 && processState(g.game) != 0) kill(g.game, SIGKILL);
    if (g.shell > 0) {
        // The shell leaves once its children are reaped.
        waitUntil(
            g, [&] { return g.reports < 0; }, 5);
        kill(g.shell, SIGKILL);
        waitpid(g.shell, nullptr, 0);
        g.shell = -1;
    }
    for (int* fd : {&g.master, &g.slave, &g.reports}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

bool waitUntil(PtyGame& g, const std::function<bool()>& pred, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) return false;
        pump(g, static_cast<int>(std::min<long long>(left, 50)));
    }
    return true;
}

void settleTerminal(PtyGame& g) {
    g.settling = true;
    writeFully(g.slave, "", 1);
    waitUntil(
        g, [&] { return !g.settling; }, 30);
    while (!g.unfed.empty()) feedNextFrame(g);
}

bool waitForText(PtyGame& g, int col, int row, std::string_view text, double seconds) {
    return waitUntil(
        g, [&] { return g.screen.text(col, row, static_cast<int>(text.size())) == text; }, seconds);
}

::testing::AssertionResult showsAt(PtyGame& g, int col, int row, const std::string& text,
                                   double seconds) {
    if (waitForText(g, col, row, text, seconds)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text << "\" not at (" << col << "," << row << ") but \""
           << g.screen.text(col, row, static_cast<int>(text.size())) << "\"\n"
           << screenDump(g);
}

void typeKeys(PtyGame& g, std::string_view keys) {
    writeFully(g.master, keys.data(), keys.size());
}

pid_t findGame(PtyGame& g) {
    if (g.game > 0) return g.game;
    // Without faketime the job is the game itself.
    if (g.launcher.realClock && g.launcher.command.empty()) return g.game = g.job;
    waitUntil(
        g,
        [&] {
            for (pid_t pid : processIds()) {
                if (parentOf(pid) == g.job) {
                    g.game = pid;
                    break;
                }
            }
            // A job that has ended has no game to find any more.
            const char job = processState(g.job);
            return g.game > 0 || job == 0 || job == 'Z';
        },
        10);
    return g.game;
}

int waitForEnd(PtyGame& g, double seconds) {
    pid_t game = findGame(g);
    // faketime reaps the game and passes its exit status on; should
    // faketime go first, the shell adopts the game and reports it directly.
    // Adopted, a game once continued (Ctrl-Z, then `fg`) is reported as
    // continued at once, its parent never having waited for that: only
    // an ending counts. A game the shell adopted is reported by it, even
    // when it is gone before that report is read.
    bool done = waitUntil(
        g,
        [&] {
            auto job = g.statuses.find(g.job);
            auto own = g.statuses.find(game);
            if (job == g.statuses.end() || !ended(job->second)) return false;
            if (own != g.statuses.end() && ended(own->second)) return true;
            return !g.adopted.count(game) && processState(game) == 0;
        },
        seconds);
    if (!done) return -1;
    settleTerminal(g);
    auto own = g.statuses.find(game);
    return own != g.statuses.end() && ended(own->second) ? own->second : g.statuses[g.job];
}

void resizeTerminal(PtyGame& g, int cols, int rows) {
    // What has come so far is drawn at the old size.
    settleTerminal(g);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(g.master, TIOCSWINSZ, &size);
    g.screen.resize(rows, cols);
    g.rows = rows;
    g.cols = cols;
}

void shellTakesTerminal(PtyGame& g) {
    sendJobControl(g, getpgid(g.shell));
}

void shellContinuesGame(PtyGame& g) {
    sendJobControl(g, g.job);
}

void shellContinuesGameInBackground(PtyGame& g) {
    kill(-g.job, SIGCONT);
}

pid_t terminalForeground(const PtyGame& g) {
    return tcgetpgrp(g.master);
}

int pendingInput(const PtyGame& g) {
    int n = 0;
    if (ioctl(g.slave, FIONREAD, &n) != 0) return -1;
    return n;
}

bool shellRunsLeftoverInput(PtyGame& g, const std::string& dir, double seconds) {
    pid_t sh = fork();
    if (sh == 0) {
        // Standard error is not a terminal: a plain, non-interactive sh.
        int null = open("/dev/null", O_WRONLY);
        if (null < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(g.slave, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl("/bin/sh", "sh", static_cast<char*>(nullptr));
        _exit(127);
    }
    typeKeys(g, "exit\r");
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (waitpid(sh, nullptr, WNOHANG) == sh) return true;
        if (secondsSince(start) > seconds) {
            kill(sh, SIGKILL);
            waitpid(sh, nullptr, 0);
            return false;
        }
        // Keep the terminal's output drained so the sh never blocks on it.
        waitUntil(
            g, [] { return false; }, 0.02);
    }
}

termios currentModes(const PtyGame& g) {
    return modesOf(g.slave);
}

::testing::AssertionResult stopWithCtrlZ(PtyGame& g, double seconds) {
    typeKeys(g, "\x1a");
    if (!waitUntil(
            g, [&] { return processState(g.game) == 'T'; }, seconds))
        return ::testing::AssertionFailure() << "the game did not stop\n" << screenDump(g);
    if (!waitUntil(
            g, [&] { return g.statuses.count(g.job) && WIFSTOPPED(g.statuses[g.job]); }, seconds))
        return ::testing::AssertionFailure() << "the shell did not see the job stop";
    return ::testing::AssertionSuccess();
}

void expectCleanEnd(PtyGame& g, const std::string& keys, double seconds) {
    typeKeys(g, keys);
    int status = waitForEnd(g, seconds);
    ASSERT_NE(status, -1) << "the game did not end\n" << screenDump(g);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(sameModes(currentModes(g), g.shellModes));
}

std::string screenDump(const PtyGame& g) {
    std::string out = "--- screen (cursor at " + std::to_string(g.screen.cursorCol()) + "," +
                      std::to_string(g.screen.cursorRow()) + ") ---\n";
    for (int r = 0; r < g.screen.rows(); ++r) {
        std::string row = g.screen.row(r);
        if (!row.empty()) out += (r < 10 ? " " : "") + std::to_string(r) + "|" + row + "\n";
    }
    return out;
}

bool screenContains(const PtyGame& g, std::string_view text) {
    for (int r = 0; r < g.screen.rows(); ++r)
        if (g.screen.row(r).find(text) != std::string::npos) return true;
    return false;
}

int runWithFiles(const std::string& fakeTime, const std::string& inputPath,
                 const std::string& outputPath, double seconds, const Launcher& launcher) {
    return waitWithFiles(startWithFiles(fakeTime, inputPath, outputPath, launcher), seconds);
}

pid_t startWithFiles(const std::string& fakeTime, const std::string& inputPath,
                     const std::string& outputPath, const Launcher& launcher, int hold) {
    pid_t child = fork();
    if (child == 0) {
        char byte;
        if (hold >= 0 && read(hold, &byte, 1) != 1) _exit(125);
        const std::string errorPath = launcher.errorPath.empty() ? "/dev/null" : launcher.errorPath;
        int in = open(inputPath.c_str(), O_RDONLY);
        int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // Its own session: no terminal anywhere, as under CI.
        setsid();
        execGame(fakeTime, launcher);
    }
    return child;
}

int waitWithFiles(pid_t child, double seconds) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        pid_t r = waitpid(child, &status, WNOHANG);
        if (r == child) return status;
        if (secondsSince(start) > seconds) {
            kill(-child, SIGKILL);
            waitpid(child, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

::testing::AssertionResult playOpening(PtyGame& g, const std::string& name, const std::string& days,
                                       const std::string& goal, double openingSeconds,
                                       double stepSeconds) {
    const struct {
        int col, row;
        std::string question, answer;
        double seconds;
    } steps[] = {
        {0, kNameRow, kNamePrompt, name, openingSeconds},
        {kDaysCol, kDaysRow, daysPrompt(name), days, stepSeconds},
        {kGoalCol, kGoalRow, goalPrompt(name, days), goal, stepSeconds},
    };
    for (const auto& step : steps) {
        ::testing::AssertionResult shown =
            showsAt(g, step.col, step.row, step.question, step.seconds);
        if (!shown) return shown;
        typeKeys(g, step.answer + "\r");
    }
    return ::testing::AssertionSuccess();
}
