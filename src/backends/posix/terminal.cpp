#include "backends/posix/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "backends/posix/terminfo.h"
#include "buffer/screen.h"

namespace {

constexpr int kCtrlD = 0x04;

// What the signal handlers need, kept where they can reach it without
// calling anything that is not async-signal-safe.
struct termios savedModes;  // the terminal as we found it
struct termios gameModes;   // the terminal as the game plays it
volatile std::sig_atomic_t haveModes = 0;
volatile std::sig_atomic_t outputIsTty = 0;
// Set while the terminal is ours (game modes, alternate screen); a handler
// gives it back only then, so a game stopped with Ctrl-Z leaves the shell's
// terminal alone when it is killed.
volatile std::sig_atomic_t terminalTaken = 0;
// Whether the game plays on the alternate screen: only with the keyboard
// on the terminal. Answers from a file give no key press to wait for at
// the end, and the last screen would vanish with the alternate screen
// before anyone could read it; it stays on the terminal instead.
volatile std::sig_atomic_t onAlternateScreen = 0;
// What every ending sends, from the terminal's own description: default
// colours, cursor shown, wrap on, and the shell's screen back. Kept ready
// for the handlers, which cannot build it.
char endingBytes[512];
volatile std::size_t endingLength = 0;
// Set by the handlers and acted on outside them, at the next draw.
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;
// The terminal the game takes: standard input when it is one, else
// standard output; -1 for none.
int terminalFd = -1;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Told: the line an ending signal writes (what becomes of the game),
// ready with its line ends; and whether a line is open (an answer being
// typed), which it first ends.
char farewellBytes[512];
volatile std::size_t farewellLength = 0;
volatile std::sig_atomic_t toldLineOpen = 0;

// Writes all of data, unless `stop` is set on the way.
void writeAll(const char* data, std::size_t size, int fd = STDOUT_FILENO,
              const volatile std::sig_atomic_t* stop = nullptr) {
    while (size > 0 && !(stop && *stop)) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // nowhere to write to; the game goes on
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// How long an ending waits for a terminal that takes no output (output
// stopped, a frozen window, a stalled link) before it drops what the game
// sent that the terminal has not taken.
constexpr long kEndingPatienceMs = 200;

// The writes of an ending, which never block for long: no terminal may
// keep a signal from ending the game.
struct EndingOutput {
    struct timespec deadline;
    int remedies = 0;  // taken once the patience is spent
};

// Async-signal-safe, as is msUntil.
struct timespec deadlineIn(long ms) {
    struct timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += (ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

long msUntil(const struct timespec& deadline) {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long ms = (deadline.tv_sec - now.tv_sec) * 1000 + (deadline.tv_nsec - now.tv_nsec) / 1000000;
    return ms > 0 ? ms : 0;
}

// Async-signal-safe; standard output is non-blocking meanwhile. Once the
// patience is spent, the output still queued is dropped (it belongs to a
// screen about to be left), which makes room for these bytes.
void writeEnding(EndingOutput& out, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return;
        const long left = msUntil(out.deadline);
        struct pollfd room {
            STDOUT_FILENO, POLLOUT, 0
        };
        if (left > 0 && poll(&room, 1, static_cast<int>(left)) > 0) continue;
        // The game's output that the terminal has not taken is dropped.
        // Output stopped outright (XOFF) takes not even these bytes: it is
        // started again, as a typed Ctrl-C or Ctrl-Z starts it.
        if (out.remedies == 0) {
            tcflush(STDOUT_FILENO, TCOFLUSH);
        } else if (out.remedies == 1) {
            tcflow(STDOUT_FILENO, TCOON);
        } else {
            return;
        }
        ++out.remedies;
    }
}

// Async-signal-safe. Leaves the alternate screen with colours, cursor and
// wrap as they were, puts the saved modes back and drops keys typed but
// never read, so they do not run as shell commands. SIGTTOU is blocked
// meanwhile: from the background the terminal would otherwise stop us in
// the middle of a handler. Nothing here waits on the terminal: the modes
// are set at once rather than after the output has drained.
void giveTerminalBack() {
    if (!terminalTaken) return;
    terminalTaken = 0;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    if (outputIsTty) {
        const int flags = fcntl(STDOUT_FILENO, F_GETFL);
        if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
        EndingOutput out{deadlineIn(kEndingPatienceMs)};
        writeEnding(out, std::string_view(endingBytes, endingLength));
        // The open file is the shell's too: blocking again before it reads.
        if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
    }
    if (haveModes) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
        tcflush(STDIN_FILENO, TCIFLUSH);
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void onEnd(int sig) {
    giveTerminalBack();
    // Told, the player hears what became of the game (not when the output
    // itself is gone).
    if (farewellLength > 0 && sig != SIGPIPE) {
        if (toldLineOpen) writeAll("\r\n", 2);
        writeAll(farewellBytes, farewellLength);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);  // delivered once we return: dies of the signal, as expected
}

void installHandler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read or wait wakes up
    sigaction(sig, &action, nullptr);
}

void onFlag(int sig) {
    if (sig == SIGCONT) continued = 1;
    if (sig == SIGWINCH) resized = 1;
}

void onStop(int) {
    int savedErrno = errno;
    giveTerminalBack();
    // While stopped, an ending signal kills at once (a handler could not
    // run until the game is continued), and there is nothing to give back.
    for (int sig : kEndingSignals) std::signal(sig, SIG_DFL);
    // Stop for real, with the default action, then come back here.
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    std::raise(SIGTSTP);
    for (int sig : kEndingSignals) installHandler(sig, onEnd);
    installHandler(SIGTSTP, onStop);
    continued = 1;
    errno = savedErrno;
}

// The wait after a draw: ppoll on fds (none for a sleep) for at most
// `left` (null: no limit). A resize, a continue or a stop that came
// after the draw had looked leaves work for another draw: then it returns
// -1 with EINTR at once. Those signals are held off from that check to
// the wait, which lets them in atomically, so none slips in between to
// leave a stale screen until the next key.
int waitAfterDraw(struct pollfd* fds, nfds_t count, const struct timespec* left) {
    sigset_t held, unblocked;
    sigemptyset(&held);
    sigaddset(&held, SIGWINCH);
    sigaddset(&held, SIGCONT);
    sigaddset(&held, SIGTSTP);
    sigprocmask(SIG_BLOCK, &held, &unblocked);
    int result = -1;
    if (continued || resized)
        errno = EINTR;
    else
        result = ppoll(fds, count, left, &unblocked);
    int savedErrno = errno;
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    errno = savedErrno;
    return result;
}

// Whether the terminal belongs to another process group: the shell's,
// after `bg` or for a game started with `&`. A terminal that is not our
// controlling terminal cannot say, and counts as ours.
bool inBackground() {
    const pid_t owner = tcgetpgrp(terminalFd);
    return owner > 0 && owner != getpgrp();
}

// In the background the game stops, as the kernel stops a job that sets
// the terminal's modes from there, and goes on only once `fg` has given
// it the terminal: until then it writes nothing and touches no mode. A
// stop that does not come (SIGTTOU ignored or blocked, or no shell left
// to continue us) leaves nothing to wait for.
void waitForForeground() {
    bool stopped = false;
    while (inBackground()) {
        continued = 0;
        kill(0, SIGTTOU);  // the whole job, as the kernel would stop it
        if (!continued) return;
        stopped = true;
    }
    // The takeover and the whole repaint after it answer that continue.
    if (stopped) continued = 0;
}

bool tooSmall(const TerminalView& view) {
    return tooSmallForTheGame(view.cols, view.rows);
}

// Whether the tty turns '\n' into CR LF on its way out.
bool newlineReturns() {
    struct termios modes {};
    if (tcgetattr(STDOUT_FILENO, &modes) != 0) return false;
    return (modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR);
}

// NO_COLOR set and not empty asks every program for no colour at all.
bool noColorWanted() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

}  // namespace

TerminalPlatform::TerminalPlatform(bool plainLines, bool told)
    : Backend(told),
      outputTerminal_(isatty(STDOUT_FILENO) == 1),
      inputTerminal_(isatty(STDIN_FILENO) == 1) {
    TermCaps& caps = view_.caps;
    if (outputTerminal_ && told_) {
        // Whatever the terminal can do, a told game uses none of it.
        lines_ = true;
        newlineReturns_ = newlineReturns();
    } else if (outputTerminal_) {
        lines_ = !readTermCaps(std::getenv("TERM"), caps) || plainLines;
        if (noColorWanted()) caps.colors = 0;
        caps.newlineReturns = newlineReturns();
    }
    outputIsTty = outputTerminal_ && !lines_;  // false when told: nothing to give back
    terminalFd = inputTerminal_ ? STDIN_FILENO : outputTerminal_ ? STDOUT_FILENO : -1;
    onAlternateScreen = outputIsTty && inputTerminal_ && !caps.enterAlternate.empty();
    if (outputIsTty) {
        std::string ending = defaultModes(caps);
        if (onAlternateScreen) ending += caps.leaveAlternate;
        endingLength = std::min(ending.size(), sizeof endingBytes);
        std::memcpy(endingBytes, ending.data(), endingLength);
    }
    // Handlers first: a signal that comes while the modes are changed must
    // already find a way to give them back.
    for (int sig : kEndingSignals) installHandler(sig, onEnd);
    installHandler(SIGCONT, onFlag);
    installHandler(SIGWINCH, onFlag);
    installHandler(SIGTSTP, onStop);
    if (inputTerminal_ && tcgetattr(STDIN_FILENO, &savedModes) == 0) {
        gameModes = savedModes;
        // No kernel echo or line editing: the game echoes a line's keys when
        // it reads them. ISIG stays, so Ctrl-C and Ctrl-Z still signal.
        // IEXTEN off keeps Ctrl-V and Ctrl-O from acting behind our back.
        gameModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
        // No output flow control: Ctrl-S would freeze the game, with an
        // ending signal left waiting on the frozen output; it is a key.
        gameModes.c_iflag &= ~static_cast<tcflag_t>(IXON);
        gameModes.c_cc[VMIN] = 1;  // a read returns as soon as one key is there
        gameModes.c_cc[VTIME] = 0;
        haveModes = 1;
        // An editor's shell buffer shows the typing itself, with the echo off.
        lineView_.echo = (savedModes.c_lflag & ECHO) != 0;
    }
    takeTerminal();
    if (outputTerminal_) {
        readSize();
        if (!lines_) waitForRoom();
    } else if (inputTerminal_) {
        // The player's typing is echoed where the player sees it, not into
        // the redirected output. No terminal to open: no echo.
        echoTerminal_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
}

TerminalPlatform::~TerminalPlatform() {
    restore();
}

TerminalSize TerminalPlatform::terminalSize() const {
    return {view_.cols, view_.rows};
}

void TerminalPlatform::takeTerminal() {
    if (!haveModes && !outputIsTty) return;
    // Ctrl-Z is held off from the check to the takeover: a stop in
    // between, then `bg`, would have the takeover happen in the background.
    sigset_t tstp, old;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_BLOCK, &tstp, &old);
    waitForForeground();
    terminalTaken = 1;
    if (haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &gameModes);
    if (outputIsTty) {
        std::string start = view_.caps.wrapOff;
        if (onAlternateScreen) start = view_.caps.enterAlternate + start;
        writeAll(start.data(), start.size());
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void TerminalPlatform::readSize() {
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        size.ws_col = 80;  // a terminal that does not say: assume the classic size
        size.ws_row = 24;
    }
    forgetView(view_, size.ws_col, size.ws_row);
    screenResizeWindow(screen(), size.ws_col, size.ws_row);
}

// In a terminal too small for the opening, the notice stays up until the
// terminal is enlarged, so the player does not miss the start. Keys typed
// meanwhile are kept for the first prompt; Ctrl-D ends the game.
void TerminalPlatform::waitForRoom() {
    if (!tooSmall(view_)) return;
    for (;;) {
        draw();
        if (!tooSmall(view_)) break;
        struct pollfd in {
            STDIN_FILENO, POLLIN, 0
        };
        // Without a keyboard to watch, only a signal can wake us.
        int ready = waitAfterDraw(&in, inputTerminal_ ? 1 : 0, nullptr);
        if (ready > 0 && (in.revents & (POLLIN | POLLHUP))) {
            char buf[256];
            ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) endProgram(0);
            for (ssize_t i = 0; i < n; ++i)
                if (buf[i] == kCtrlD) endProgram(0);
            input_.append(buf, static_cast<std::size_t>(n));
        }
    }
}

void TerminalPlatform::restore() {
    if (restored_) return;
    restored_ = true;
    if (echoTerminal_ >= 0) ::close(echoTerminal_);
    echoTerminal_ = -1;
    // What was written last reaches the terminal (and, on the shell's own
    // screen, stays there).
    draw(Settle::End);
    giveTerminalBack();
    haveModes = 0;
}

void TerminalPlatform::draw(Settle settle, bool show) {
    if (!pending_.empty()) {
        writeAll(pending_.data(), pending_.size());
        pending_.clear();
    }
    if (continued) {
        continued = 0;
        // Back from Ctrl-Z: our modes and screen again, drawn whole.
        takeTerminal();
        if (outputIsTty) readSize();
        resized = 0;
        frame_.clear();
        if (lines_ && !told_) repeatOpenLine(lineView_, frame_);
        if (told_ && outputTerminal_) {
            // Back from Ctrl-Z, under the shell's lines: the question again,
            // and what was typed of its answer, as a shell says its prompt.
            frame_ = toldLine_ + (newlineReturns_ ? "\n" : "\r\n") + toldOpen_;
        }
        writeAll(frame_.data(), frame_.size());
    }
    if (resized) {
        resized = 0;
        if (outputIsTty) readSize();
    }
    if (!outputTerminal_ || !show || told_) return;  // told lines went out with pending_
    frame_.clear();
    if (lines_) {
        renderLines(screen(), lineView_, frame_, settle);
        if (!view_.caps.newlineReturns) {
            for (std::size_t at = frame_.find('\n'); at != std::string::npos;
                 at = frame_.find('\n', at + 2))
                frame_.insert(at, 1, '\r');
        }
    } else {
        renderScreen(screen(), view_, frame_);
    }
    // A stop and continue while the frame is written (Ctrl-Z and `fg`) ends
    // it: the terminal was given back in between, so the rest would land on
    // the shell's screen, and the next draw repaints it all.
    if (!frame_.empty()) writeAll(frame_.data(), frame_.size(), STDOUT_FILENO, &continued);
}

// A told line for the terminal: its line end as the tty needs it.
void TerminalPlatform::tellTerminal(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\n' && !newlineReturns_) pending_ += '\r';
        pending_ += c;
        if (c == '\n') {
            toldLine_ = std::move(toldOpen_);
            toldOpen_.clear();
        } else {
            toldOpen_ += c;
        }
    }
    toldLineOpen = toldOpen_.empty() ? 0 : 1;
}

void TerminalPlatform::keepFarewell(std::string_view line) {
    if (!told_) return;
    farewellLength = 0;  // a signal meanwhile writes none
    std::size_t length = 0;
    for (char c : line) {
        if (length + 2 > sizeof farewellBytes) break;
        if (c == '\n' && outputTerminal_ && !newlineReturns_) farewellBytes[length++] = '\r';
        farewellBytes[length++] = c;
    }
    farewellLength = length;
}

void TerminalPlatform::write(std::string_view bytes) {
    if (outputTerminal_ && told_) {
        tellTerminal(bytes);  // draw() sends it, before the next wait or read
        return;
    }
    if (outputTerminal_) return;  // the buffer has it; draw() shows it
    pending_.append(bytes);
    if (pending_.size() > 8192) {
        writeAll(pending_.data(), pending_.size());
        pending_.clear();
    }
}

bool TerminalPlatform::fillInput() {
    if (inputEnded_) return false;
    char buf[256];
    for (;;) {
        draw();
        struct pollfd in {
            STDIN_FILENO, POLLIN, 0
        };
        if (waitAfterDraw(&in, 1, nullptr) < 0 && errno == EINTR) continue;
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n > 0) {
            input_.assign(buf, static_cast<std::size_t>(n));
            inputPos_ = 0;
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        inputEnded_ = true;  // end of file, hang-up or a read error
        return false;
    }
}

int TerminalPlatform::readByte() {
    draw();
    if (inputPos_ >= input_.size() && !fillInput()) return -1;
    return static_cast<unsigned char>(input_[inputPos_++]);
}

int TerminalPlatform::readByteWithin(int ms) {
    if (inputPos_ >= input_.size()) {
        if (inputEnded_) return -1;
        struct pollfd in {
            STDIN_FILENO, POLLIN, 0
        };
        // A signal cuts the wait short; the key is then taken as complete.
        if (poll(&in, 1, ms) <= 0) return kNoByteYet;
        if (!fillInput()) return -1;
    }
    return static_cast<unsigned char>(input_[inputPos_++]);
}

int TerminalPlatform::waitKey() {
    return readByte();  // the rest of the key is read with readByteWithin
}

void TerminalPlatform::echo(std::string_view bytes) {
    if (outputTerminal_ && told_) {
        // The typing goes out at once, after what was told before it; a
        // terminal that echoes by itself (an editor's shell buffer) shows it.
        if (!lineView_.echo) return;
        tellTerminal(bytes);
        writeAll(pending_.data(), pending_.size());
        pending_.clear();
        return;
    }
    if (echoTerminal_ < 0) return;
    // Raw bytes to a terminal: a line break takes the cursor to column 0 too.
    std::string out;
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    writeAll(out.data(), out.size(), echoTerminal_);
}

void TerminalPlatform::sleepMs(int ms) {
    // A deadline, so that waking for a signal (a resize, Ctrl-Z and back)
    // neither stretches nor cuts the wait.
    const struct timespec deadline = deadlineIn(ms);
    for (;;) {
        draw(Settle::Wait, !lines_);  // lines are written by holdScreen
        struct timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        struct timespec left {
            deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec
        };
        if (left.tv_nsec < 0) {
            left.tv_sec -= 1;
            left.tv_nsec += 1000000000L;
        }
        if (left.tv_sec < 0) break;
        // Ends at the deadline, or earlier for a signal: then draw again.
        int woken = waitAfterDraw(nullptr, 0, &left);
        if (woken == 0 || (woken < 0 && errno != EINTR)) break;
    }
}
