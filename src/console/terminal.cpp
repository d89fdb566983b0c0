#include "console/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "console/colors.h"

namespace {

// What the signal handlers need, kept where they can reach it without
// calling anything that is not async-signal-safe.
struct termios savedModes;  // the terminal as we found it
struct termios gameModes;   // the terminal as the game plays it
volatile std::sig_atomic_t haveModes = 0;
volatile std::sig_atomic_t outputIsTty = 0;
volatile std::sig_atomic_t continued = 0;  // set by SIGCONT, handled outside the handler

// SGR 0: default colours; DECTCEM: cursor shown.
constexpr char kResetSequence[] = "\x1b[0m\x1b[?25h";

void writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // nowhere to write to; the game goes on
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Async-signal-safe: default colours, cursor shown, the saved modes back.
void giveTerminalBack() {
    if (outputIsTty) writeAll(kResetSequence, sizeof kResetSequence - 1);
    if (haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

void onTerminate(int sig) {
    giveTerminalBack();
    if (outputIsTty) writeAll("\r\n", 2);  // the shell's prompt on a fresh line
    std::signal(sig, SIG_DFL);
    std::raise(sig);  // delivered once we return: dies of the signal, as expected
}

void onContinue(int) {
    continued = 1;
}

void installHandler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read wakes up on SIGCONT
    sigaction(sig, &action, nullptr);
}

void onStop(int) {
    int savedErrno = errno;
    giveTerminalBack();
    // Stop for real, with the default action, then come back here.
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    std::raise(SIGTSTP);
    installHandler(SIGTSTP, onStop);
    errno = savedErrno;
}

}  // namespace

TerminalPlatform::TerminalPlatform()
    : outputTerminal_(isatty(STDOUT_FILENO) == 1), inputTerminal_(isatty(STDIN_FILENO) == 1) {
    outputIsTty = outputTerminal_;
    if (inputTerminal_ && tcgetattr(STDIN_FILENO, &savedModes) == 0) {
        gameModes = savedModes;
        // No kernel echo or line editing: the game echoes a line's keys when
        // it reads them. ISIG stays, so Ctrl-C and Ctrl-Z still signal.
        // IEXTEN off keeps Ctrl-V and Ctrl-O from acting behind our back.
        gameModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
        gameModes.c_cc[VMIN] = 1;  // a read returns as soon as one key is there
        gameModes.c_cc[VTIME] = 0;
        haveModes = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &gameModes);
    }
    // Every signal that ends us by default gives the terminal back first;
    // SIGPIPE too, for a game piped into a reader that has gone.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) installHandler(sig, onTerminate);
    installHandler(SIGCONT, onContinue);
    installHandler(SIGTSTP, onStop);
}

TerminalPlatform::~TerminalPlatform() {
    restore();
}

void TerminalPlatform::restore() {
    if (restored_) return;
    restored_ = true;
    flush();
    if (outputTerminal_) {
        std::string tail = kResetSequence;
        if (lastByte_ != '\n') tail += "\r\n";
        writeAll(tail.data(), tail.size());
    }
    // TCSAFLUSH drops keys typed but never read, so they do not run as
    // shell commands after we leave.
    if (haveModes) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
    haveModes = 0;
}

void TerminalPlatform::resumeIfContinued() {
    if (!continued) return;
    continued = 0;
    if (haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &gameModes);
    if (outputTerminal_) pending_ += colourSequence(currentAttribute());
}

void TerminalPlatform::flush() {
    if (pending_.empty()) return;
    lastByte_ = pending_.back();
    writeAll(pending_.data(), pending_.size());
    pending_.clear();
}

void TerminalPlatform::write(std::string_view bytes) {
    resumeIfContinued();
    pending_.append(bytes);
    if (pending_.size() > 8192) flush();
}

bool TerminalPlatform::fillInput() {
    if (inputEnded_) return false;
    char buf[256];
    for (;;) {
        resumeIfContinued();
        flush();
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
    flush();
    if (inputPos_ >= input_.size() && !fillInput()) return -1;
    return static_cast<unsigned char>(input_[inputPos_++]);
}

int TerminalPlatform::waitKey() {
    int key = readByte();
    // A function or arrow key sends several bytes at once; they make one press.
    if (key == 0x1b && inputPos_ < input_.size() &&
        (input_[inputPos_] == '[' || input_[inputPos_] == 'O')) {
        ++inputPos_;
        while (inputPos_ < input_.size()) {
            char c = input_[inputPos_++];
            if (c >= 0x40 && c <= 0x7e) break;
        }
    }
    return key;
}

void TerminalPlatform::sleepMs(int ms) {
    resumeIfContinued();
    flush();
    struct timespec left {
        ms / 1000, static_cast<long>(ms % 1000) * 1000000L
    };
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        resumeIfContinued();
        flush();
    }
}

long long TerminalPlatform::calendarSeconds() {
    return static_cast<long long>(std::time(nullptr));
}

void TerminalPlatform::endProgram(int status) {
    restore();
    std::exit(status);
}
