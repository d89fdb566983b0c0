// Signals from outside, on the real binary at a pseudo-terminal: whatever
// ends the game leaves the terminal as it was, with nothing typed ahead
// left for the shell to run, and a stopped game can still be ended.
//
// Kept short: each acts during the opening's first screens.
//
// They fail while a signal handler gives the terminal back with TCSANOW
// (the typed-ahead keys stay for the shell) and unguarded against SIGTTOU
// (a game continued in the background stops again inside the handler).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>

#include "e2e/pty_game.h"

namespace {

constexpr long long kCalmStart = 1704067200;
constexpr double kStep = 15;

std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/squeeze_signal_XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Dead: gone, or a zombie whose parent (faketime, stopped too) has not
// reaped it yet.
bool isDead(pid_t pid) {
    char state = processState(pid);
    return state == 0 || state == 'Z';
}

std::string stateText(pid_t pid) {
    char state = processState(pid);
    return state == 0 ? "gone" : std::string("state ") + state;
}

class TypeAheadThenKill : public ::testing::TestWithParam<int> {
  protected:
    void TearDown() override {
        closeGame(g);
        if (!dir.empty()) {
            std::remove(file.c_str());
            rmdir(dir.c_str());
        }
    }
    PtyGame g;
    std::string dir, file;
};

// A command typed during the opening, then a signal sent with kill (not
// typed at the terminal, which would drop the keys itself): the game dies
// of it, and the shell that reads the terminal next finds nothing to run.
// The signal goes to the whole job, so faketime goes too and the game's
// own status reaches the stand-in shell; the game gets the same signal
// either way.
TEST_P(TypeAheadThenKill, LeavesNothingForTheShellToRun) {
    const int sig = GetParam();
    dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    file = dir + "/ran";

    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(waitForText(g, 49, 1, "Please turn on", kStep)) << screenDump(g);
    ASSERT_GT(findGame(g), 0);
    const std::string command = "touch " + file + "\r";
    typeKeys(g, command);
    // The keys reach the terminal's queue; the game reads none during the opening.
    ASSERT_TRUE(waitUntil(
        g, [&] { return pendingInput(g) >= static_cast<int>(command.size()); }, kStep));

    kill(-g.job, sig);
    int status = waitForEnd(g, kStep);
    ASSERT_NE(status, -1) << "the game did not end: " << stateText(g.game);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(sameModes(currentModes(g), g.shellModes));

    EXPECT_EQ(pendingInput(g), 0) << "typed-ahead keys left in the terminal";
    ASSERT_TRUE(shellRunsLeftoverInput(g, dir, kStep));
    EXPECT_FALSE(exists(file)) << "the shell ran the keys typed during the game";
}

INSTANTIATE_TEST_SUITE_P(Signals, TypeAheadThenKill,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// How a stopped game is told to end. A stopped process takes no signal
// but SIGKILL until it is continued, so each ending sends SIGCONT after
// its signal, as shells do.
struct Ending {
    const char* name;
    int sig;
    bool toTheJob;  // the whole process group, or the game's pid alone
};

void PrintTo(const Ending& ending, std::ostream* os) {
    *os << ending.name;
}

const Ending kEndings[] = {
    {"KillPercentOne", SIGTERM, true},              // a shell's kill %1: SIGTERM, then SIGCONT
    {"TermThenContToThePid", SIGTERM, false},       // kill PID, later kill -CONT PID
    {"ShellExitsWithTheJobStopped", SIGHUP, true},  // SIGHUP, then SIGCONT
};

class StoppedThenKilled : public ::testing::TestWithParam<Ending> {
  protected:
    void TearDown() override { closeGame(g); }
    PtyGame g;
};

// Ctrl-Z, the shell takes the terminal back, then the stopped game is sent
// its signal and SIGCONT: it must end within a few seconds (not stop again
// in the background), the terminal left in the shell's modes.
TEST_P(StoppedThenKilled, EndsAndLeavesTheShellsModes) {
    const Ending ending = GetParam();
    g.shellTakesTerminalOnStop = true;
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(waitForText(g, 49, 1, "Please turn on", kStep)) << screenDump(g);
    ASSERT_GT(findGame(g), 0);
    ASSERT_TRUE(inGameModes(currentModes(g)));

    ASSERT_TRUE(stopWithCtrlZ(g, kStep));
    EXPECT_TRUE(sameModes(currentModes(g), g.shellModes));

    const pid_t target = ending.toTheJob ? -g.job : g.game;
    kill(target, ending.sig);
    // The signal waits, pending, while the game stays stopped.
    ASSERT_TRUE(waitUntil(
        g, [&] { return signalPending(g.game, ending.sig); }, kStep));
    EXPECT_EQ(processState(g.game), 'T');
    kill(target, SIGCONT);

    bool dead = waitUntil(
        g, [&] { return isDead(g.game); }, kStep);
    EXPECT_TRUE(dead) << "the game is still there, " << stateText(g.game);
    EXPECT_TRUE(sameModes(currentModes(g), g.shellModes));
    if (dead && ending.toTheJob) {
        // faketime went too: the stand-in shell reaps the game itself.
        int status = waitForEnd(g, kStep);
        ASSERT_NE(status, -1);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), ending.sig);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedThenKilled, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the game sent to the background with `bg` --------------------------

class Background : public ::testing::Test {
  protected:
    void TearDown() override { closeGame(g); }

    // The game stopped, the shell has the terminal: its prompt in modes of
    // its own (a line editor's, unlike those the game found) and a line of
    // its own text on its screen. Returns where the output stood then.
    std::size_t shellTypes(const std::string& shellLine) {
        termios prompt = g.shellModes;
        prompt.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        tcsetattr(g.slave, TCSANOW, &prompt);
        shellPrompt = prompt;
        std::string text = shellLine + "\r\n$ ";
        if (write(g.slave, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ADD_FAILURE() << "the shell could not write";
        settleTerminal(g);
        return g.output.size();
    }
    // `bg`: the game goes on without the terminal, and stops at once on
    // it, as any job that would set the terminal's modes from there.
    ::testing::AssertionResult bgStopsItAgain() {
        shellContinuesGameInBackground(g);
        if (waitUntil(
                g,
                [&] {
                    auto job = g.statuses.find(g.job);
                    return job != g.statuses.end() && WIFSTOPPED(job->second) &&
                           WSTOPSIG(job->second) == SIGTTOU && processState(g.game) == 'T';
                },
                kStep))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the game is " << stateText(g.game);
    }

    PtyGame g;
    termios shellPrompt{};
};

// Ctrl-Z at the name prompt, then the shell's `bg`: continued without the
// terminal, the game stops again before it writes a byte or touches a
// mode, and waits for `fg`, which repaints it with the half-typed name.
// A second Ctrl-Z, `bg` and the shell's `kill %1` (SIGTERM, SIGCONT) end
// it there, with the shell's screen and modes as the shell had them.
TEST_F(Background, BgWaitsForFgAndKillThereLeavesTheShellAlone) {
    g.shellTakesTerminalOnStop = true;
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(showsAt(g, 0, kNameRow, kNamePrompt, kOpeningLimit));
    typeKeys(g, "Ze");
    const int nameCol = static_cast<int>(sizeof kNamePrompt) - 1;
    ASSERT_TRUE(showsAt(g, nameCol, kNameRow, "Ze", kStep));

    ASSERT_TRUE(stopWithCtrlZ(g, kStep));
    std::size_t shellAt = shellTypes("$ bg");
    ASSERT_TRUE(bgStopsItAgain());
    settleTerminal(g);
    EXPECT_EQ(g.output.substr(shellAt), "") << "the game wrote from the background";
    EXPECT_TRUE(sameModes(currentModes(g), shellPrompt));

    const std::size_t fgAt = g.output.size();
    shellContinuesGame(g);
    ASSERT_TRUE(showsAt(g, 0, kNameRow, std::string(kNamePrompt) + "Ze", kStep));
    EXPECT_NE(g.output.find(kNamePrompt, fgAt), std::string::npos) << "not drawn again";
    EXPECT_TRUE(g.screen.onAlternateScreen());
    EXPECT_TRUE(waitUntil(
        g, [&] { return inGameModes(currentModes(g)); }, kStep));

    ASSERT_TRUE(stopWithCtrlZ(g, kStep));
    shellAt = shellTypes("$ bg; kill %1");
    ASSERT_TRUE(bgStopsItAgain());
    kill(-g.job, SIGTERM);
    kill(-g.job, SIGCONT);
    int status = waitForEnd(g, kStep);
    ASSERT_NE(status, -1) << "the game did not end: " << stateText(g.game);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(g.output.substr(shellAt), "") << "the game wrote on the shell's screen";
    EXPECT_TRUE(sameModes(currentModes(g), shellPrompt));
    EXPECT_FALSE(g.screen.onAlternateScreen());
    EXPECT_TRUE(screenContains(g, "$ bg; kill %1"));
}

// --- output that does not flow ------------------------------------------

// Ctrl-S during play is a key like any other: the opening goes on drawing.
// Output stopped all the same while the game draws (XOFF, the state Ctrl-S
// puts a terminal in under flow control, set here by hand): SIGTERM ends
// the game at once, the terminal still taking nothing, with the shell's
// modes back; the output flows again, and the shell's screen is back.
class Stalled : public ::testing::Test {
  protected:
    void TearDown() override {
        if (g.slave >= 0) tcflow(g.slave, TCOON);
        closeGame(g);
    }
    PtyGame g;
};

TEST_F(Stalled, CtrlSFreezesNothingAndSigtermEndsTheGameWhileOutputIsStopped) {
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(showsAt(g, 49, 1, "Please turn on", kStep));
    ASSERT_GT(findGame(g), 0);
    typeKeys(g, "\x13");  // Ctrl-S
    ASSERT_TRUE(showsAt(g, 45, 39, "0%", kStep)) << "Ctrl-S stopped the game's output";

    ASSERT_EQ(tcflow(g.slave, TCOOFF), 0);
    // The loading frames keep coming: the next one cannot go out.
    ASSERT_TRUE(waitUntil(
        g, [&] { return blockedWritingOutput(g.game); }, kStep));
    const auto sent = std::chrono::steady_clock::now();
    kill(-g.job, SIGTERM);  // the whole job, as a shell's kill %1: faketime goes too
    ASSERT_TRUE(waitUntil(
        g, [&] { return isDead(g.game); }, kStep))
        << "the game is still there, " << stateText(g.game);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - sent)
                        .count();
    RecordProperty("msFromSigtermToTheEnd", static_cast<int>(ms));
    EXPECT_TRUE(sameModes(currentModes(g), g.shellModes));
    ASSERT_TRUE(waitUntil(
        g, [&] { return !g.screen.onAlternateScreen(); }, kStep))
        << "the output is still stopped, or the game's screen is still up\n"
        << screenDump(g);
    int status = waitForEnd(g, kStep);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
