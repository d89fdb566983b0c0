// The real binary's command line: --help, --version and refused arguments
// answer at once, in plain text, without the game or its terminal modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "cli.h"
#include "support/pty.h"

namespace {

struct Finished {
    int status = -1;  // wait status; -1 when it had to be killed
    std::string out;  // standard output (and error, on a terminal)
    std::string err;
};

// Reads fd until it closes or the deadline passes.
bool drain(int fd, std::string& into, std::chrono::steady_clock::time_point deadline) {
    char buf[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return true;  // end of file, or EIO once a terminal's last user left
        into.append(buf, static_cast<std::size_t>(n));
    }
}

std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(SQUEEZE_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

int reap(pid_t pid, bool ended) {
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return ended ? status : -1;
}

// The game's whole output, well within the time the game's opening would
// take (13.7 s) had it started by mistake.
constexpr auto kTimeLimit = std::chrono::seconds(8);

// Standard input from /dev/null, output and errors into pipes.
Finished runPiped(const std::vector<std::string>& args) {
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    std::vector<char*> argv = argvOf(args);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Finished r;
    auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    bool ended = drain(out[0], r.out, deadline) && drain(err[0], r.err, deadline);
    close(out[0]);
    close(err[0]);
    r.status = reap(pid, ended);
    return r;
}

// Everything on a pseudo-terminal, as typed at a shell prompt.
Finished runOnTerminal(const std::vector<std::string>& args, termios& before, termios& after) {
    Pty pty;
    EXPECT_TRUE(openShellPty(pty, 80, 24));
    const int master = pty.master, slave = pty.slave;
    before = modesOf(slave);
    std::vector<char*> argv = argvOf(args);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(master);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Finished r;
    // Our own copy of the slave stays open, so reads never hit EIO: wait
    // for the process, then take what it wrote.
    auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    int status = 0;
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        usleep(10000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    fcntl(master, F_SETFL, O_NONBLOCK);
    char buf[4096];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) r.out.append(buf, n);
    after = modesOf(slave);
    closePty(pty);
    r.status = ended ? status : -1;
    return r;
}

// What a terminal shows for text written with '\n' (ONLCR makes "\r\n").
std::string onTerminal(const std::string& text) {
    std::string shown;
    for (char c : text) {
        if (c == '\n') shown += '\r';
        shown += c;
    }
    return shown;
}

// What the binary prints, from the parser run here: the binary runs from
// its build tree, whose manual page --help names instead of the installed
// one (and the page must be there).
std::string fromBuildTree(std::string text) {
    const std::string installed = "kept: man 6 squeezeborough\n";
    const std::string binary = SQUEEZE_BINARY;
    const std::string page = binary.substr(0, binary.rfind('/')) + "/squeezeborough.6";
    EXPECT_EQ(access(page.c_str(), R_OK), 0) << page;
    std::size_t at = text.find(installed);
    if (at != std::string::npos)
        text.replace(at, installed.size(), "kept:\n  man -l " + page + "\n");
    return text;
}

TEST(CommandLineE2E, HelpAndVersionPrintTheirTextAndExitAtOnce) {
    for (const char* option : {"--help", "--version"}) {
        Finished r = runPiped({option});
        ASSERT_NE(r.status, -1) << option << " did not end: the game started?";
        ASSERT_TRUE(WIFEXITED(r.status)) << option;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << option;
        const char* const argv[] = {"squeezeborough", option};
        EXPECT_EQ(r.out, fromBuildTree(parseCommandLine(2, argv).out)) << option;
        EXPECT_EQ(r.err, "") << option;
    }
    Finished version = runPiped({"--version"});
    EXPECT_EQ(version.out.rfind("squeezeborough ", 0), 0u) << version.out;
}

TEST(CommandLineE2E, StrayArgumentsAreRefusedWithStatus2) {
    struct Case {
        std::vector<std::string> args;
        std::string named;  // how the message names the culprit
    };
    const Case cases[] = {
        {{"--bogus"}, "'--bogus'"}, {{"-x"}, "'x'"}, {{"5"}, "'5'"}, {{"Bob", "3"}, "'Bob'"}};
    for (const Case& c : cases) {
        Finished r = runPiped(c.args);
        ASSERT_NE(r.status, -1) << c.named << " did not end: the game started?";
        ASSERT_TRUE(WIFEXITED(r.status)) << c.named;
        EXPECT_EQ(WEXITSTATUS(r.status), 2) << c.named;
        EXPECT_EQ(r.out, "") << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Try 'squeezeborough --help'."), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    }
}

// On a terminal the options never take it over: no escape sequence is
// written (the game would at least reset the colours on its way out) and
// the modes stay as they were.
TEST(CommandLineE2E, OnATerminalOptionsWritePlainTextOnly) {
    struct Case {
        const char* arg;
        int status;
    };
    for (Case c : {Case{"--version", 0}, Case{"--help", 0}, Case{"--nope", 2}}) {
        termios before{}, after{};
        Finished r = runOnTerminal({c.arg}, before, after);
        ASSERT_NE(r.status, -1) << c.arg << " did not end: the game started?\n" << r.out;
        ASSERT_TRUE(WIFEXITED(r.status)) << c.arg;
        EXPECT_EQ(WEXITSTATUS(r.status), c.status) << c.arg;
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.arg << ": " << r.out;
        const char* const argv[] = {"squeezeborough", c.arg};
        CommandLine want = parseCommandLine(2, argv);
        EXPECT_EQ(r.out, onTerminal(fromBuildTree(want.out) + want.err)) << c.arg;
        EXPECT_TRUE(sameModes(before, after)) << c.arg;
    }
}

}  // namespace
