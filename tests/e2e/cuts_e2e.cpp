// The real binary on a pseudo-terminal, a fixed game (--seed 7 --quick,
// three days) ended by a signal as it enters the N-th call of one kind to
// the system (strace's fault injection): every fsync and rename of its
// files, a sample of its writes, with SIGKILL; SIGTERM and SIGHUP at the
// flushes and renames about its end. Started again, each cut leaves the
// game offered at the question it comes back to, which played on ends with
// its result in the hall of fame once and its recording beside it; or that
// result and recording already; or, cut before the name was taken, nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pty_game.h"
#include "hall/store.h"
#include "journal/journal.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

constexpr char kEnter[] = "\r";
constexpr double kStep = 15;

// Each answer, the question the journal names for it and what stands on
// the screen while the game waits for it.
struct Step {
    std::string keys, question, marker;
};
std::vector<Step> fixedGame() {
    std::vector<Step> steps = {
        {std::string("Tester") + kEnter, "your name", "What's your name?"},
        {std::string("3") + kEnter, "how many days to play", "For how many days"},
        {std::string("50") + kEnter, "the cash to aim for", "How much dough"}};
    for (int day = 0; day < 3; ++day) {
        steps.push_back({std::string("1") + kEnter, "how many bags of sugar to buy",
                         "How many 1kg bags of sugar"});
        steps.push_back({std::string("6") + kEnter, "how many lemons to buy", "How many Lemons"});
        steps.push_back({std::string("3") + kEnter, "how many liters of water to buy",
                         "How many liters of water"});
        steps.push_back(
            {std::string("30") + kEnter, "the price of a glass", "How much is a glass"});
        steps.push_back({" ", "the day's sales, a key to go on", "Press any key"});
    }
    steps.push_back({std::string("n") + kEnter, "whether to play again", "play again (y/n)?"});
    return steps;
}

bool gone(pid_t pid) {
    char state = processState(pid);
    return state == 0 || state == 'Z';
}

std::vector<std::string> namesEndingIn(const std::string& folder, const std::string& end) {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > end.size() &&
            name.compare(name.size() - end.size(), end.size(), end) == 0)
            found.push_back(name);
    }
    return found;
}

std::string whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The hall's results, one a line after its first.
std::size_t results(const std::string& hall) {
    const std::string text = whole(hall);
    return text.empty() ? 0
                        : static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
}

struct Cut {
    const char* call;
    int signal;
    const char* signalName;
    enum Points { All, Sample, LastEight } points;
};

std::ostream& operator<<(std::ostream& out, const Cut& cut) {
    return out << cut.call << " " << cut.signalName;
}

class Cuts : public ::testing::TestWithParam<Cut> {
  protected:
    void SetUp() override {
        if (std::string(STRACE_PROGRAM).empty()) GTEST_SKIP() << "no strace";
    }
    void TearDown() override {
        if (game) closeGame(*game);
    }

    // A run in the folder of this point, under strace with its options
    // when they are given.
    void start(const ScratchFolder& own, const std::vector<std::string>& strace = {}) {
        if (game) closeGame(*game);
        game = std::make_unique<PtyGame>();
        Launcher& launcher = game->launcher;
        launcher.realClock = true;
        launcher.arguments = {"--seed", "7", "--quick"};
        launcher.environment = {std::string(kStateVariable) + "=" + own.in("state"),
                                std::string(kHallVariable) + "=" + own.in("hall.txt")};
        if (!strace.empty()) {
            launcher.command = {STRACE_PROGRAM, "-f"};
            launcher.command.insert(launcher.command.end(), strace.begin(), strace.end());
            launcher.command.push_back(SQUEEZE_BINARY);
        }
        startGame(*game, "");
        // A game cut at its very first calls may be gone before it is seen.
        if (strace.empty()) {
            ASSERT_GT(findGame(*game), 0);
        } else {
            findGame(*game);
        }
    }

    // Waits for step i's question, the game asleep in its read; false once
    // the game is gone.
    bool atQuestion(std::size_t i) {
        PtyGame& g = *game;
        bool shown = waitUntil(
            g, [&] { return screenContains(g, steps[i].marker) || gone(g.game); }, kStep);
        if (!shown || gone(g.game)) return false;
        for (int tries = 0; tries < 200; ++tries) {
            settleTerminal(g);
            if (processState(g.game) == 'S') return true;
            if (gone(g.game)) return false;
        }
        return false;
    }

    // Plays the steps from `from` on, then the last key; false when the
    // game was ended on the way.
    bool playFrom(std::size_t from) {
        for (std::size_t i = from; i < steps.size(); ++i) {
            if (!atQuestion(i)) return false;
            typeKeys(*game, steps[i].keys);
        }
        if (!waitUntil(
                *game,
                [&] {
                    return screenContains(*game, "Press any key to continue") || gone(game->game);
                },
                kStep))
            return false;
        typeKeys(*game, " ");
        const int status = waitForEnd(*game, kStep);
        return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // How often a whole game makes the call.
    int callsInAGame(const char* call) {
        ScratchFolder own;
        const std::string log = own.in("calls.log");
        start(own, {"-o", log, "-e", std::string("trace=") + call});
        EXPECT_GT(findGame(*game), 0);
        EXPECT_TRUE(playFrom(0)) << screenDump(*game);
        closeGame(*game);
        game.reset();
        std::istringstream lines(whole(log));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.find(std::string(call) + "(") != std::string::npos &&
                line.find("resumed>") == std::string::npos)
                ++count;
        return count;
    }

    // The state after a cut and after the next start: checked as the
    // player would find it.
    void checkPoint(int point) {
        const Cut& cut = GetParam();
        SCOPED_TRACE(std::string("cut at ") + cut.call + " " + std::to_string(point));
        ScratchFolder own;
        const std::string state = own.in("state");
        start(own, {"-o", "/dev/null", "-e",
                    std::string("inject=") + cut.call + ":signal=" + cut.signalName +
                        ":when=" + std::to_string(point)});
        const bool ended = playFrom(0);
        closeGame(*game);
        game.reset();
        if (ended) return;  // the call came later, or never: nothing was cut

        // Whatever the hall holds has its whole recording.
        auto resultKept = [&] {
            const std::size_t held = results(own.in("hall.txt"));
            EXPECT_LE(held, 1u);
            if (held == 0) return false;
            std::vector<std::string> kept = namesEndingIn(state, ".recording");
            EXPECT_EQ(kept.size(), 1u);
            for (const std::string& name : kept) {
                Record record;
                std::string why;
                EXPECT_TRUE(readRecording(state + "/" + name, record, why)) << why;
                EXPECT_EQ(record.answers.size(), steps.size() - 1);
            }
            return true;
        };
        const bool recorded = resultKept();

        start(own);
        PtyGame& g = *game;
        ASSERT_TRUE(waitUntil(
            g,
            [&] {
                return screenContains(g, "Go on with it (y/n)?") ||
                       screenContains(g, "What's your name?");
            },
            kStep))
            << screenDump(g);
        if (!screenContains(g, "Go on with it (y/n)?")) {
            // Nothing to go on with: the result was kept, or the game had
            // not taken a name.
            if (!recorded) {
                const std::vector<std::string> journals = namesEndingIn(state, ".journal");
                EXPECT_EQ(journals.size(), 1u);  // the new game's own
                EXPECT_EQ(namesEndingIn(state, ".recording"), std::vector<std::string>{});
            }
            return;
        }
        // The question named is the one it comes back to: of the day named.
        std::size_t named = steps.size();
        for (std::size_t i = 0; i < steps.size() && named == steps.size(); ++i)
            if (screenContains(g, "  " + steps[i].question)) named = i;
        ASSERT_LT(named, steps.size()) << screenDump(g);
        if (named >= 3 && named + 1 < steps.size()) {
            int day = 0;
            for (int d = 1; d <= 3; ++d)
                if (screenContains(
                        g, "Tester's game was cut off on day " + std::to_string(d) + " of 3"))
                    day = d;
            ASSERT_GT(day, 0) << screenDump(g);
            named = 3 + static_cast<std::size_t>(day - 1) * 5 + (named - 3);
        }
        typeKeys(g, std::string("y") + kEnter);
        ASSERT_TRUE(playFrom(named)) << "resumed at " << steps[named].question << "\n"
                                     << screenDump(g);
        EXPECT_TRUE(resultKept()) << "no result after the resumed game";
        EXPECT_EQ(namesEndingIn(state, ".journal"), std::vector<std::string>{});
    }

    std::unique_ptr<PtyGame> game;
    const std::vector<Step> steps = fixedGame();
};

TEST_P(Cuts, EachCutLeavesTheGameToResumeOrItsResultOnce) {
    const Cut& cut = GetParam();
    const int calls = callsInAGame(cut.call);
    ASSERT_GT(calls, 0);
    std::vector<int> points;
    for (int n = 1; n <= calls; ++n) points.push_back(n);
    if (cut.points == Cut::Sample) {
        // Some twenty spread over the game, and the last few, about its end.
        std::vector<int> some;
        for (int n = 1; n <= calls; n += std::max(1, calls / 20)) some.push_back(n);
        for (int n = std::max(1, calls - 5); n <= calls; ++n) some.push_back(n);
        points = some;
    } else if (cut.points == Cut::LastEight) {
        points.erase(points.begin(), points.end() - std::min<int>(8, calls));
    }
    for (int point : points) checkPoint(point);
}

INSTANTIATE_TEST_SUITE_P(Signals, Cuts,
                         ::testing::Values(Cut{"fsync", SIGKILL, "SIGKILL", Cut::All},
                                           Cut{"rename", SIGKILL, "SIGKILL", Cut::All},
                                           Cut{"write", SIGKILL, "SIGKILL", Cut::Sample},
                                           Cut{"fsync", SIGTERM, "SIGTERM", Cut::LastEight},
                                           Cut{"fsync", SIGHUP, "SIGHUP", Cut::LastEight},
                                           Cut{"rename", SIGTERM, "SIGTERM", Cut::All},
                                           Cut{"rename", SIGHUP, "SIGHUP", Cut::All}),
                         [](const ::testing::TestParamInfo<Cut>& info) {
                             return std::string(info.param.call) + "_" + info.param.signalName;
                         });

}  // namespace
