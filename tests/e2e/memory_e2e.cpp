// Memory stays bounded whatever the input: the real binary reads 64 MB
// piped without a single line break, or 20 MB pasted at a prompt, and its
// peak resident memory stays under 16 MB. Nothing is timed; the deadlines
// only catch a game that stops reading or never ends.
//
// faketime runs the clock a hundred times fast, which shortens the whole
// seconds of the game's waits (this faketime leaves a wait's fraction of a
// second as it is), so the opening takes about ten seconds, not 13.7: the
// tests wait for the game to start reading, however long that takes.
//
// Both fail while a line is kept whole before the stream sees any of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/pty_game.h"
#include "support/process.h"

namespace {

constexpr long long kInputBytes = 64LL << 20;
constexpr long kPeakBoundKb = 16 << 10;
constexpr double kNoProgressSeconds = 30;  // the game has stopped reading
constexpr double kOpeningSeconds = 90;     // the game never came to read

// The highest resident memory (VmHWM) of the process and its children so
// far, in kB: lets the test stop a run that has already failed.
long highWaterKb(pid_t pid) {
    long most = 0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) most = std::stol(line.substr(6));
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                           "/children");
    for (pid_t child; children >> child;) most = std::max(most, highWaterKb(child));
    return most;
}

struct PipedRun {
    int status = -1;
    long peakKb = -1;        // from the finished process's rusage
    long long written = 0;   // input bytes the game took
    bool overBound = false;  // stopped early, already over the bound
    bool hung = false;
};

// The game under faketime, reading `total` zero bytes and then the end of
// input, writing to /dev/null.
PipedRun runOnZeros(long long total) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null < 0) _exit(126);
        dup2(pipeFds[0], STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setsid();
        setenv("TZ", "UTC", 1);
        clearStaleFaketime();
        execl(FAKETIME_PROGRAM, "faketime", "-f", "@2024-01-01 00:00:00 x100", SQUEEZE_BINARY,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[0]);
    int out = pipeFds[1];
    fcntl(out, F_SETFL, O_NONBLOCK);

    PipedRun run;
    const std::vector<char> zeros(1 << 16, '\0');
    auto lastProgress = std::chrono::steady_clock::now();
    // The first write fills the pipe; the game takes from it only once its
    // opening is over. Every write after that is the game reading.
    bool reading = false;
    while (run.written < total) {
        pollfd p{out, POLLOUT, 0};
        poll(&p, 1, 100);
        std::size_t chunk = static_cast<std::size_t>(
            std::min<long long>(static_cast<long long>(zeros.size()), total - run.written));
        ssize_t n = write(out, zeros.data(), chunk);
        if (n > 0) {
            reading = run.written > 0;
            run.written += n;
            lastProgress = std::chrono::steady_clock::now();
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break;  // the game has gone
        }
        if (highWaterKb(child) > kPeakBoundKb) {
            run.overBound = true;
            break;
        }
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - lastProgress).count() >
            (reading ? kNoProgressSeconds : kOpeningSeconds)) {
            run.hung = true;
            break;
        }
    }
    close(out);
    if (run.overBound || run.hung) kill(-child, SIGKILL);

    auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, WNOHANG, &usage) == child) {
            run.status = status;
            // Linux counts the largest of the process and its reaped
            // children: the game, reaped by faketime.
            run.peakKb = usage.ru_maxrss;
            return run;
        }
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            kNoProgressSeconds) {
            run.hung = true;
            kill(-child, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A paste into the name prompt on a terminal: 20 MB of one character with
// no Enter. The line editor may keep a capped line, never the whole paste.
// Returns the game's high-water mark once it has taken every byte.
long pasteWithoutEnter(PtyGame& g, long long total, long long& written) {
    const std::vector<char> keys(1 << 14, 'x');
    std::vector<char> sink(1 << 16);
    fcntl(g.master, F_SETFL, fcntl(g.master, F_GETFL) | O_NONBLOCK);
    auto lastProgress = std::chrono::steady_clock::now();
    written = 0;
    // The echo is read and dropped as it comes: the game must never block on it.
    auto drain = [&] {
        ssize_t n;
        bool any = false;
        while ((n = read(g.master, sink.data(), sink.size())) > 0) any = true;
        return any;
    };
    while (written < total || pendingInput(g) > 0) {
        pollfd p[1] = {{g.master, static_cast<short>(POLLIN | (written < total ? POLLOUT : 0)), 0}};
        poll(p, 1, 100);
        bool progress = drain();
        if (written < total) {
            std::size_t chunk = static_cast<std::size_t>(
                std::min<long long>(static_cast<long long>(keys.size()), total - written));
            ssize_t n = write(g.master, keys.data(), chunk);
            if (n > 0) {
                written += n;
                progress = true;
            }
        }
        if (progress) lastProgress = std::chrono::steady_clock::now();
        long hwm = highWaterKb(g.game);
        if (hwm > kPeakBoundKb) return hwm;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - lastProgress).count() >
            kNoProgressSeconds)
            return -1;
    }
    drain();
    fcntl(g.master, F_SETFL, fcntl(g.master, F_GETFL) & ~O_NONBLOCK);
    return highWaterKb(g.game);
}

TEST(Memory, TwentyMegabytesPastedAtThePromptStayWithinSixteen) {
    PtyGame g;
    startGame(g, fakeTimeAt(1704067200) + " x100");
    ASSERT_TRUE(
        waitForText(g, 0, kNameRow, "Yo homie! Welcome to the Squeezeborough.", kOpeningSeconds))
        << screenDump(g);
    long long written = 0;
    const long long pasted = 20LL << 20;  // the echo makes a paste slow to send
    long hwm = pasteWithoutEnter(g, pasted, written);
    RecordProperty("peakKb", static_cast<int>(hwm));
    EXPECT_NE(hwm, -1) << "the game stopped reading after " << written << " bytes";
    EXPECT_LE(hwm, kPeakBoundKb) << "after " << written << " bytes pasted";
    if (hwm != -1 && hwm <= kPeakBoundKb) {
        EXPECT_EQ(written, pasted);
        // Enter, then Ctrl-D at the days prompt: the game ends in order.
        typeKeys(g, "\r\x04");
        int status = waitForEnd(g, 30);
        ASSERT_NE(status, -1) << "the game did not end";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    closeGame(g);
}

// The input a player gets with `squeezeborough < /dev/zero`, ended after
// 64 MB: all of it taken as one name, then the end of input ends the game.
TEST(Memory, SixtyFourMegabytesWithoutALineBreakStayWithinSixteen) {
    std::signal(SIGPIPE, SIG_IGN);
    PipedRun run = runOnZeros(kInputBytes);
    RecordProperty("peakKb", static_cast<int>(run.peakKb));
    EXPECT_FALSE(run.hung) << "the game stopped reading after " << run.written << " bytes";
    EXPECT_FALSE(run.overBound) << "over " << kPeakBoundKb << " kB after " << run.written
                                << " bytes of input";
    EXPECT_EQ(run.written, kInputBytes);
    EXPECT_LE(run.peakKb, kPeakBoundKb);
    if (!run.overBound && !run.hung) {
        ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
        EXPECT_EQ(WEXITSTATUS(run.status), 0);
    }
}

}  // namespace
