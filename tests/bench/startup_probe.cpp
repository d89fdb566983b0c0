// Start-up time and peak memory of the real binary.
//
//   squeeze_startup BINARY [RUNS]
//
// Start-up: the binary is started RUNS times on a fresh pseudo-terminal of
// 200 x 60; the time from fork to the first byte it writes is taken, then
// it is sent SIGTERM and its peak resident memory read from wait4.
// Whole game: one one-day game played from a file of answers, output to
// /dev/null (its real waits take about 21 s); peak memory and CPU time.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/pty.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

struct Launch {
    double firstByteMs;
    long maxRssKb;
};

// One start on a fresh terminal, up to the first byte of output.
Launch launchOnTerminal(const char* binary) {
    Pty pty;
    if (!openShellPty(pty, 200, 60)) {
        std::perror("openpty");
        std::exit(1);
    }
    const int master = pty.master, slave = pty.slave;
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        close(slave);
        execl(binary, binary, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    pollfd fd{master, POLLIN, 0};
    Launch launch{-1, 0};
    if (poll(&fd, 1, 10000) > 0) launch.firstByteMs = millisecondsSince(start);
    kill(child, SIGTERM);
    // Drain what it writes on the way out, so it never blocks on a full terminal.
    char buf[4096];
    while (poll(&fd, 1, 200) > 0 && read(master, buf, sizeof buf) > 0) {
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    close(master);
    launch.maxRssKb = usage.ru_maxrss;
    return launch;
}

// One whole game from a file of answers, output discarded.
void wholeGame(const char* binary) {
    std::string answers = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                          "/squeeze_startup_answers_" + std::to_string(getpid());
    std::ofstream(answers) << "Bench\n1\n1\n1\n1\n1\n10\nn\n";
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        int in = open(answers.c_str(), O_RDONLY);
        int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        execl(binary, binary, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::remove(answers.c_str());
    std::printf(
        "one-day game from a file: %.1f s wall, %.3f s CPU (user+sys), peak RSS %ld KiB, "
        "exit status %d\n",
        millisecondsSince(start) / 1000.0, seconds(usage.ru_utime) + seconds(usage.ru_stime),
        usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BINARY [RUNS]\n", argv[0]);
        return 2;
    }
    const char* binary = argv[1];
    int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;

    std::vector<double> times;
    long maxRss = 0;
    for (int i = 0; i < runs; ++i) {
        Launch l = launchOnTerminal(binary);
        if (l.firstByteMs < 0) {
            std::fprintf(stderr, "no output within 10 s\n");
            return 1;
        }
        times.push_back(l.firstByteMs);
        maxRss = std::max(maxRss, l.maxRssKb);
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "start-up to first output over %d runs: min %.2f ms, median %.2f ms, max %.2f ms; "
        "peak RSS %ld KiB\n",
        runs, times.front(), times[times.size() / 2], times.back(), maxRss);
    wholeGame(binary);
    return 0;
}
