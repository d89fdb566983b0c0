// A game that outlives its terminal: a five-day game on a pseudo-terminal
// is hung up (SIGHUP), terminated (SIGTERM) or killed (SIGKILL) at a
// random moment of its third day; the next start offers it, comes back to
// the very screen of the question the journal stopped at, and played on
// it ends with the same screen and the same hall of fame entry as the
// game played unbroken. A start with no cut-off game is as it always was.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pty_game.h"
#include "files/safe_file.h"
#include "journal/record.h"

namespace fs = std::filesystem;

namespace {

constexpr long long kCalmStart = 1704067200;  // five days with no bankruptcy
constexpr char kEnter[] = "\r";
constexpr double kStep = 15;

// Each answer of the game in order, and what stands on the screen while
// the game waits for it. Day answers: sugar, lemons, water, price, a key.
struct Step {
    std::string keys;    // as typed
    std::string marker;  // the question's text
};

std::vector<Step> wholeGame() {
    std::vector<Step> steps = {{std::string("Tester") + kEnter, "What's your name?"},
                               {std::string("5") + kEnter, "For how many days"},
                               {std::string("50") + kEnter, "How much dough"}};
    for (int day = 0; day < 5; ++day) {
        steps.push_back({std::string("1") + kEnter, "How many 1kg bags of sugar"});
        steps.push_back({std::string("6") + kEnter, "How many Lemons"});
        steps.push_back({std::string("3") + kEnter, "How many liters of water"});
        steps.push_back({std::string("30") + kEnter, "How much is a glass"});
        steps.push_back({" ", "Press any key"});
    }
    steps.push_back({std::string("n") + kEnter, "play again (y/n)?"});
    return steps;
}
constexpr std::size_t kDay3 = 3 + 2 * 5;  // the first answer of day 3

std::string stateFolder() {
    return folderOf(scratchHallOfFame()) + "/state";
}

std::vector<std::string> journalsIn(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".journal") found.push_back(entry.path().string());
    return found;
}

std::string wholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The newest hall of fame entry for Tester, without its date (the clock
// runs on under faketime) and the run it came from (a journal of its own
// each time).
std::string lastEntry() {
    std::istringstream lines(wholeFile(scratchHallOfFame()));
    std::string last;
    for (std::string line; std::getline(lines, line);)
        if (line.find("\tTester") != std::string::npos) last = line.substr(line.find('\t'));
    return std::regex_replace(last, std::regex("\t[0-9]{12}-[0-9]+\t"), "\t");
}

// The hall of fame's results, one a line.
std::size_t entriesInHall() {
    const std::string hall = wholeFile(scratchHallOfFame());
    return hall.empty() ? 0
                        : static_cast<std::size_t>(std::count(hall.begin(), hall.end(), '\n')) - 1;
}

class Resume : public ::testing::Test {
  protected:
    void TearDown() override {
        if (game) closeGame(*game);
    }

    void start() {
        if (game) closeGame(*game);
        game = std::make_unique<PtyGame>();
        g().launcher.arguments = {"--quick"};
        startGame(g(), fakeTimeAt(kCalmStart));
        ASSERT_GT(findGame(g()), 0);
    }
    PtyGame& g() { return *game; }
    void cutAtDayOne();

    // Waits for the question of step i, and for the game to be asleep in
    // its read with all it drew on the screen; the screen then.
    std::string atQuestion(std::size_t i) { return atQuestion(i, g()); }
    std::string atQuestion(std::size_t i, PtyGame& on) {
        const std::string& marker = steps[i].marker;
        bool shown = waitUntil(
            on, [&] { return screenContains(on, marker); }, kStep);
        EXPECT_TRUE(shown) << marker << "\n" << screenDump(on);
        std::string before;
        for (int tries = 0; tries < 200; ++tries) {
            settleTerminal(on);
            std::string now = screenDump(on);
            if (now == before && processState(on.game) == 'S') return now;
            before = now;
        }
        ADD_FAILURE() << "the game never settled at " << marker;
        return before;
    }

    std::unique_ptr<PtyGame> game;
    const std::vector<Step> steps = wholeGame();
};

TEST_F(Resume, CutOffOnDayThreeResumesAtTheSameQuestionAndEndsTheSame) {
    // Unbroken: the screen at every question, the last one and the entry.
    start();
    std::vector<std::string> screens;
    for (const Step& step : steps) {
        screens.push_back(atQuestion(screens.size()));
        typeKeys(g(), step.keys);
    }
    ASSERT_TRUE(waitUntil(
        g(), [&] { return screenContains(g(), "Press any key"); }, kStep));
    const std::string finalScreen = atQuestion(steps.size() - 1);
    const std::string entry = lastEntry();
    ASSERT_NE(entry, "");
    typeKeys(g(), " ");
    ASSERT_TRUE(waitForEnd(g(), kStep) >= 0);
    EXPECT_EQ(journalsIn(stateFolder()), std::vector<std::string>{});

    // The final cash, as the hall of fame holds it (dollars, two decimals).
    std::istringstream fields(entry);
    std::string field;
    std::vector<std::string> parts;
    while (std::getline(fields, field, '\t')) parts.push_back(field);
    ASSERT_GE(parts.size(), 8u);
    const std::string finalCash = parts[6];  // after the tab that opens the entry

    // Watched again (--replay 1 --quick): the game plays by itself to the
    // verdict with that cash, and a key ends it.
    closeGame(g());
    game = std::make_unique<PtyGame>();
    g().launcher.arguments = {"--quick", "--replay", "1"};
    startGame(g(), fakeTimeAt(kCalmStart));
    ASSERT_TRUE(waitUntil(
        g(), [&] { return screenContains(g(), "you made $"); }, kStep))
        << screenDump(g());
    std::string shown = finalCash;  // the verdict drops trailing zeros
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    EXPECT_TRUE(screenContains(g(), "you made $ " + shown)) << shown << screenDump(g());
    EXPECT_EQ(lastEntry(), entry);  // watching records nothing
    typeKeys(g(), "x");
    EXPECT_EQ(waitForEnd(g(), kStep), 0);

    // Its season (--report 1): five days, the last one ending with that cash.
    const std::string report = folderOf(scratchHallOfFame()) + "/report.txt";
    Launcher reporting;
    reporting.arguments = {"--report", "1"};
    ASSERT_EQ(runWithFiles(fakeTimeAt(kCalmStart), "/dev/null", report, kStep, reporting), 0);
    const std::string season = wholeFile(report);
    EXPECT_NE(season.find("Tester's season, day by day"), std::string::npos) << season;
    EXPECT_NE(season.find("\n  5  "), std::string::npos) << season;
    EXPECT_NE(season.find("    5 $" + finalCash + " |"), std::string::npos) << season;

    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE("random seed " + std::to_string(seed));
    const int kSignals[] = {SIGHUP, SIGTERM, SIGKILL};
    constexpr int kTrials = 12;
    for (int trial = 0; trial < kTrials; ++trial) {
        const int sig = kSignals[trial % 3];
        SCOPED_TRACE("trial " + std::to_string(trial) + ", signal " + std::to_string(sig));
        const std::size_t entriesBefore = entriesInHall();
        start();
        // Days 1 and 2, then a random number of day 3's answers; the next
        // one typed in part, whole or not at all, and the signal after a
        // random spell, while the game may be anywhere in its work.
        const std::size_t given = kDay3 + random() % 5;
        for (std::size_t i = 0; i < given; ++i) {
            atQuestion(i);
            typeKeys(g(), steps[i].keys);
        }
        const std::string& next = steps[given].keys;
        typeKeys(g(), next.substr(0, random() % (next.size() + 1)));
        const auto spell = std::chrono::microseconds(random() % 20000);
        const auto until = std::chrono::steady_clock::now() + spell;
        while (std::chrono::steady_clock::now() < until) {
        }
        kill(g().game, sig);
        ASSERT_TRUE(waitForEnd(g(), kStep) >= 0);

        // The journal holds the answers that were taken, each whole.
        std::vector<std::string> journals = journalsIn(stateFolder());
        ASSERT_EQ(journals.size(), 1u);
        Record record;
        std::string why;
        ASSERT_TRUE(readRecord(wholeFile(journals[0]), record, why)) << why;
        const std::size_t taken = record.answers.size();
        ASSERT_GE(taken, given - 1);
        ASSERT_LE(taken, given + 1);

        start();
        ASSERT_TRUE(waitUntil(
            g(), [&] { return screenContains(g(), "Go on with it (y/n)?"); }, kStep))
            << screenDump(g());
        EXPECT_TRUE(screenContains(g(), "Tester's game was cut off on day ")) << screenDump(g());
        typeKeys(g(), std::string("y") + kEnter);
        ASSERT_TRUE(waitUntil(
            g(), [&] { return !screenContains(g(), "Go on with it"); }, kStep));
        EXPECT_EQ(atQuestion(taken), screens[taken]);
        for (std::size_t i = taken; i < steps.size(); ++i) {
            if (i > taken) atQuestion(i);
            typeKeys(g(), steps[i].keys);
        }
        ASSERT_TRUE(waitUntil(
            g(), [&] { return screenContains(g(), "Press any key"); }, kStep));
        EXPECT_EQ(atQuestion(steps.size() - 1), finalScreen);
        EXPECT_EQ(lastEntry(), entry);
        EXPECT_EQ(entriesInHall(), entriesBefore + 1);  // recorded once
        typeKeys(g(), " ");
        ASSERT_TRUE(waitForEnd(g(), kStep) >= 0);
        EXPECT_EQ(journalsIn(stateFolder()), std::vector<std::string>{});
    }
}

// The cut-off game at the sugar of day 1: the game killed there.
void Resume::cutAtDayOne() {
    start();
    for (std::size_t i = 0; i < 3; ++i) {
        atQuestion(i);
        typeKeys(g(), steps[i].keys);
    }
    atQuestion(3);
    kill(g().game, SIGKILL);
    ASSERT_TRUE(waitForEnd(g(), kStep) >= 0);
    ASSERT_EQ(journalsIn(stateFolder()).size(), 1u);
}

// The terminal gone at the resume question (the window closed: end of
// input, or a hang-up) leaves the cut-off game as it was, offered again
// at the next start every time, and nothing else behind; then taken up,
// it comes back to its question.
TEST_F(Resume, TheWindowClosedAtTheResumeQuestionKeepsTheGameForTheNextStart) {
    cutAtDayOne();
    const std::vector<std::string> journals = journalsIn(stateFolder());
    const std::string text = wholeFile(journals[0]);
    for (int close = 0; close < 4; ++close) {
        SCOPED_TRACE(close % 2 ? "hang-up" : "end of input");
        start();
        ASSERT_TRUE(waitUntil(
            g(), [&] { return screenContains(g(), "Go on with it (y/n)?"); }, kStep))
            << screenDump(g());
        EXPECT_TRUE(screenContains(g(), "Tester's game was cut off on day 1 of 5"))
            << screenDump(g());
        if (close % 2) {
            kill(g().game, SIGHUP);
        } else {
            typeKeys(g(), "\x04");  // Ctrl-D: the end of input
        }
        ASSERT_TRUE(waitForEnd(g(), kStep) >= 0);
        EXPECT_EQ(journalsIn(stateFolder()), journals);
        EXPECT_EQ(wholeFile(journals[0]), text);
    }
    start();
    ASSERT_TRUE(waitUntil(
        g(), [&] { return screenContains(g(), "Go on with it (y/n)?"); }, kStep));
    typeKeys(g(), std::string("y") + kEnter);
    atQuestion(3);
}

// A game cut off at its name question has nothing to go on with: the next
// start is as it always was, with no question and no journal but its own.
TEST_F(Resume, AGameCutOffAtItsNameIsNotOffered) {
    start();
    atQuestion(0);
    typeKeys(g(), "\x03");  // Ctrl-C
    ASSERT_TRUE(waitForEnd(g(), kStep) >= 0);
    start();
    atQuestion(0);
    EXPECT_FALSE(screenContains(g(), "Go on with it")) << screenDump(g());
    EXPECT_EQ(journalsIn(stateFolder()).size(), 1u);  // the game now running
    typeKeys(g(), "\x04");                            // Ctrl-D at the name
    ASSERT_TRUE(waitForEnd(g(), kStep) >= 0);
    EXPECT_EQ(journalsIn(stateFolder()), std::vector<std::string>{});
}

// Two starts at once, the same cut-off game: only one is offered it (the
// other is as a start with none), and once it answers yes and plays on,
// the hall of fame holds one result.
TEST_F(Resume, TwoStartsAtOnceCannotBothTakeOneGame) {
    cutAtDayOne();
    closeGame(g());
    game.reset();
    PtyGame first, second;
    for (PtyGame* each : {&first, &second}) each->launcher.arguments = {"--quick"};
    startGame(first, fakeTimeAt(kCalmStart));
    startGame(second, fakeTimeAt(kCalmStart));
    auto settled = [&](PtyGame& one) {
        return waitUntil(
            one,
            [&] {
                return screenContains(one, "Go on with it (y/n)?") ||
                       screenContains(one, "What's your name?");
            },
            kOpeningLimit);
    };
    ASSERT_TRUE(settled(first)) << screenDump(first);
    ASSERT_TRUE(settled(second)) << screenDump(second);
    const bool firstOffered = screenContains(first, "Go on with it (y/n)?");
    const bool secondOffered = screenContains(second, "Go on with it (y/n)?");
    EXPECT_NE(firstOffered, secondOffered) << screenDump(first) << screenDump(second);
    typeKeys(first, std::string("y") + kEnter);
    typeKeys(second, std::string("y") + kEnter);
    PtyGame& taker = firstOffered ? first : second;
    for (std::size_t i = 3; i < steps.size(); ++i) {
        atQuestion(i, taker);
        typeKeys(taker, steps[i].keys);
    }
    ASSERT_TRUE(waitUntil(
        taker, [&] { return screenContains(taker, "Press any key"); }, kStep));
    typeKeys(taker, " ");
    EXPECT_TRUE(waitForEnd(taker, kStep) >= 0);
    EXPECT_EQ(entriesInHall(), 1u);
    closeGame(first);
    closeGame(second);
}

}  // namespace
