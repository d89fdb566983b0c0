// The real binary's first screen and its memory at the name prompt, each
// paired in one run with a floor: a C program that writes the same first
// picture on one 80 x 24 screen and nothing else (one_screen.c).
//
//   squeeze_first_screen GAME FLOOR [PAIRS]
//
// First screen: GAME and FLOOR are started in turn, the order swapped from
// one pair to the next, each on a fresh 80 x 24 pseudo-terminal
// (TERM=xterm-256color); the time from fork to the last row of the
// picture on the terminal is taken.
// Memory: GAME is started with --quick and read (/proc/PID/smaps_rollup)
// once it shows the name prompt and sleeps waiting for the name; FLOOR
// once it sleeps waiting for input after its screen.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The last row of the first picture, on both sides.
constexpr const char* kPictureEnd = "(___)(___)";
constexpr const char* kNamePrompt = "your name?";
constexpr int kPatienceMs = 10000;

struct Child {
    pid_t pid = -1;
    int master = -1;
    Clock::time_point start;
    std::string seen;  // what it wrote so far
};

Child start(const std::vector<std::string>& argv) {
    Child c;
    int slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    if (openpty(&c.master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        std::exit(1);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    c.start = Clock::now();
    c.pid = fork();
    if (c.pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(c.master);
        close(slave);
        setenv("TERM", "xterm-256color", 1);
        execv(args[0], args.data());
        _exit(127);
    }
    close(slave);
    return c;
}

// Reads what the child writes until `marker` is among it; gives the
// milliseconds from fork to then, or -1 when it does not come.
double until(Child& c, const char* marker) {
    const Clock::time_point giveUp = c.start + std::chrono::milliseconds(kPatienceMs);
    pollfd fd{c.master, POLLIN, 0};
    char buf[4096];
    while (c.seen.find(marker) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now()).count();
        if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) return -1;
        const ssize_t n = read(c.master, buf, sizeof buf);
        if (n <= 0) return -1;
        c.seen.append(buf, static_cast<std::size_t>(n));
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - c.start).count();
}

void stop(Child& c) {
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
    close(c.master);
}

// Whether the process sleeps (state S in /proc/PID/stat).
bool sleeping(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

// Waits until the process sleeps, as it does waiting for a key.
bool waitAsleep(const Child& c) {
    const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (!sleeping(c.pid)) {
        if (Clock::now() > giveUp) return false;
        poll(nullptr, 0, 1);
    }
    return true;
}

struct Memory {
    long privateDirtyKb = -1;
    long rssKb = -1;
};

Memory memoryOf(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Memory m;
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind("Private_Dirty:", 0) == 0) m.privateDirtyKb = std::atol(line.c_str() + 14);
        if (line.rfind("Rss:", 0) == 0) m.rssKb = std::atol(line.c_str() + 4);
    }
    return m;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

double firstScreen(const std::string& binary) {
    Child c = start({binary});
    const double ms = until(c, kPictureEnd);
    stop(c);
    if (ms < 0) fail(binary + ": no first screen within 10 s");
    return ms;
}

Memory memoryAt(const std::vector<std::string>& argv, const char* marker) {
    Child c = start(argv);
    if (until(c, marker) < 0) fail(argv[0] + ": \"" + marker + "\" not shown within 10 s");
    if (!waitAsleep(c)) fail(argv[0] + ": never waits");
    const Memory m = memoryOf(c.pid);
    stop(c);
    if (m.privateDirtyKb < 0) fail("no /proc/PID/smaps_rollup");
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GAME FLOOR [PAIRS]\n", argv[0]);
        return 2;
    }
    const std::string game = argv[1];
    const std::string floor = argv[2];
    const std::string floorName = floor.substr(floor.rfind('/') + 1);
    const int pairs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;

    std::vector<double> gameMs;
    std::vector<double> floorMs;
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        double g = 0;
        double f = 0;
        if (i % 2 == 0) {
            g = firstScreen(game);
            f = firstScreen(floor);
        } else {
            f = firstScreen(floor);
            g = firstScreen(game);
        }
        gameMs.push_back(g);
        floorMs.push_back(f);
        ratios.push_back(g / f);
    }
    std::printf(
        "first screen on an 80 x 24 terminal, %d pairs: game median %.2f ms (%.2f to %.2f), "
        "%s %.2f ms (%.2f to %.2f); %.2fx (median of the pairs' ratios)\n",
        pairs, median(gameMs), *std::min_element(gameMs.begin(), gameMs.end()),
        *std::max_element(gameMs.begin(), gameMs.end()), floorName.c_str(), median(floorMs),
        *std::min_element(floorMs.begin(), floorMs.end()),
        *std::max_element(floorMs.begin(), floorMs.end()), median(ratios));

    // A binary just linked has its pages dirty in the page cache until they
    // are written back, and they count as private dirty in its mapping.
    sync();
    std::vector<double> gameDirty;
    std::vector<double> gameRss;
    std::vector<double> floorDirty;
    std::vector<double> floorRss;
    for (int i = 0; i < 5; ++i) {
        const Memory g = memoryAt({game, "--quick"}, kNamePrompt);
        const Memory f = memoryAt({floor}, kPictureEnd);
        gameDirty.push_back(static_cast<double>(g.privateDirtyKb));
        gameRss.push_back(static_cast<double>(g.rssKb));
        floorDirty.push_back(static_cast<double>(f.privateDirtyKb));
        floorRss.push_back(static_cast<double>(f.rssKb));
    }
    std::printf(
        "private dirty memory at the name prompt, 5 pairs: game median %.0f kB (RSS %.0f kB), "
        "%s waiting after its screen %.0f kB (RSS %.0f kB); %.2fx\n",
        median(gameDirty), median(gameRss), floorName.c_str(), median(floorDirty), median(floorRss),
        median(gameDirty) / median(floorDirty));
    return 0;
}
