#include "driver.h"

#include <gtest/gtest.h>

#include "rules/random.h"
#include "support/harness.h"

namespace {

TEST(Driver, NewGameEmptiesStockAndDaysButKeepsTheName) {
    GameState state;
    state.name = "Sam";
    state.numLemons = 3.5;
    state.numWater = 1.25;
    state.numSugar = 0.85;
    state.maxDays = 4;
    state.day = 4;
    resetGame(state);
    EXPECT_EQ(state.name, "Sam");
    EXPECT_EQ(state.numLemons, 0.0);
    EXPECT_EQ(state.numWater, 0.0);
    EXPECT_EQ(state.numSugar, 0.0);
    EXPECT_EQ(state.maxDays, 0);
    EXPECT_EQ(state.day, 0);
}

TEST(Driver, StartingCashThenEventRollThenWeatherRoll) {
    Session s;
    for (std::uint32_t seed : {0u, 1u, 1700000000u, 4294967295u}) {
        std::vector<int> draws = drawsAfterSeed(seed, 5);
        seedRandom(seed);
        GameState state;
        drawStartingCash(state);
        EXPECT_EQ(state.totalCash, draws[0] % 501 + 500);
        startDay(state);
        EXPECT_EQ(state.day, 1);
        EXPECT_EQ(state.additionalprofit, draws[1] % 10);
        EXPECT_EQ(state.weather, draws[2] % 100);
        startDay(state);
        EXPECT_EQ(state.day, 2);
        EXPECT_EQ(state.additionalprofit, draws[3] % 10);
        EXPECT_EQ(state.weather, draws[4] % 100);
    }
}

TEST(Driver, StartingCashStaysWithinFiveToTenDollars) {
    Session s;
    seedRandom(7);
    GameState state;
    for (int i = 0; i < 20000; ++i) {
        drawStartingCash(state);
        ASSERT_GE(state.totalCash, 500);
        ASSERT_LE(state.totalCash, 1000);
    }
}

TEST(Driver, EmptyInputEndsTheRunAtItsFirstRead) {
    for (bool terminal : {true, false}) {
        Session s("", Session::kClock, terminal, terminal);
        EXPECT_EQ(s.runProgram(), 0);
    }
}

// Two games of one day each, the second after a replay, with a bad entry
// (and its 2 s wait) at the first days prompt: every kind of wait. Piped
// input has no key presses for the pauses.
constexpr long long kTwoGameClock = 1700000001;
std::string twoGameKeys(bool terminal = true, bool badEntry = true) {
    const std::string press = terminal ? "k" : "";
    return "Tester\n" + std::string(badEntry ? "x\n" : "") + "1\n5\n1\n6\n3\n30\n" + press +
           "y\n1\n50\n0\n0\n0\n10\n" + press + "n\n" + press;
}
const std::string kTwoGameKeys = twoGameKeys();

// --quick: the same bytes to the terminal (so the same cells, frames and
// order) and the same waits at the same places, each taking no time. (At
// a keyboard a refusal waits for the next key instead: the bad entry is
// piped alone here, and the refusals have tests of their own.)
TEST(Driver, QuickWaitsShowTheSameScreensInTheSameOrderWithNoTimeTaken) {
    for (bool terminal : {true, false}) {
        for (TerminalSize size : {TerminalSize{200, 60}, TerminalSize{80, 24}}) {
            SCOPED_TRACE(std::string(terminal ? "terminal " : "piped ") +
                         std::to_string(size.cols));
            const std::string keys = twoGameKeys(terminal, !terminal);
            Session patient(keys, kTwoGameClock, terminal, terminal, size);
            ASSERT_EQ(patient.runProgram(), 0);
            Session quick(keys, kTwoGameClock, terminal, terminal, size);
            RunOptions options;
            options.quick = true;
            ASSERT_EQ(quick.runProgram(options), 0);

            EXPECT_TRUE(quick.platform.output == patient.platform.output);
            EXPECT_TRUE(quick.platform.text == patient.platform.text);
            EXPECT_EQ(quick.platform.unread(), "");
            const auto& slow = patient.platform.events;
            const auto& fast = quick.platform.events;
            ASSERT_EQ(fast.size(), slow.size());
            // The opening alone waits 13.7 s; the bad entry 2 s.
            EXPECT_GT(patient.platform.sleptMs(), 13700 + (terminal ? 0 : 2000));
            for (std::size_t i = 0; i < fast.size(); ++i) {
                EXPECT_EQ(fast[i].kind, slow[i].kind) << i;
                EXPECT_EQ(fast[i].offset, slow[i].offset) << i;
                EXPECT_EQ(fast[i].textOffset, slow[i].textOffset) << i;
                EXPECT_EQ(fast[i].ms, 0) << i;
            }
        }
    }
}

// --seed N plays exactly the run a game started at second N would play,
// whatever the clock says.
TEST(Driver, SeedReplacesTheClock) {
    Session byClock(kTwoGameKeys, kTwoGameClock);
    ASSERT_EQ(byClock.runProgram(), 0);
    for (long long clock : {0LL, 1700000000LL, 1900000000LL}) {
        Session seeded(kTwoGameKeys, clock);
        RunOptions options;
        options.haveSeed = true;
        options.seed = kTwoGameClock;
        ASSERT_EQ(seeded.runProgram(options), 0);
        EXPECT_TRUE(seeded.platform.output == byClock.platform.output) << clock;
        EXPECT_TRUE(seeded.platform.text == byClock.platform.text) << clock;
    }
    // The text, not the terminal's bytes: the Windows build of these tests
    // has no renderer, and writes none.
    Session other(kTwoGameKeys, kTwoGameClock);
    RunOptions options;
    options.haveSeed = true;
    options.seed = kTwoGameClock + 1;
    other.runProgram(options);
    ASSERT_FALSE(byClock.platform.text.empty());
    EXPECT_FALSE(other.platform.text == byClock.platform.text);
}

std::vector<std::pair<GameState, GameResult>> endings;
void noteEnding(const GameState& state, GameResult result) {
    endings.emplace_back(state, result);
}

// Every game that reaches its end is told once, before its ending screen,
// with what a record of it needs.
TEST(Driver, EveryGameThatEndsIsToldWithItsResult) {
    endings.clear();
    Session s(kTwoGameKeys, Session::kClock);
    RunOptions options;
    options.haveSeed = true;
    options.seed = kTwoGameClock;
    options.gameEnded = noteEnding;
    ASSERT_EQ(s.runProgram(options), 0);
    ASSERT_EQ(endings.size(), 2u);
    // Worked out from the generator's draws: the first game's cash (the
    // first draw), its one day of six draws, then the second game's cash.
    std::vector<int> draws = drawsAfterSeed(static_cast<std::uint32_t>(kTwoGameClock), 8);
    const GameState& first = endings[0].first;
    EXPECT_EQ(endings[0].second, GameResult::Win);
    EXPECT_EQ(first.game, 1);
    EXPECT_EQ(first.seed, kTwoGameClock);
    EXPECT_EQ(first.name, "Tester");
    EXPECT_EQ(first.day, 1);
    EXPECT_EQ(first.maxDays, 1);
    EXPECT_EQ(first.incomeGoal, 5.0);
    EXPECT_EQ(first.startCash, draws[0] % 501 + 500);
    EXPECT_EQ(first.totalCash, 744);  // day 1 of Game.ThreeDaysOfTradeFollowTheRules
    const GameState& second = endings[1].first;
    EXPECT_EQ(endings[1].second, GameResult::Loss);
    EXPECT_EQ(second.game, 2);
    EXPECT_EQ(second.startCash, draws[7] % 501 + 500);
    // As in Game.ReplayKeepsTheNameAndStartsAfresh: $9.67 and the day's
    // dollar, nothing bought or sold.
    EXPECT_EQ(second.startCash, 967);
    EXPECT_EQ(second.totalCash, 1067);

    // Bankruptcy is told before the gravestone; the verdict never comes.
    endings.clear();
    Session bankrupt("Tester\n5\n50\nk", 1700000010);  // a meteor on day 1
    options.haveSeed = false;
    ASSERT_EQ(bankrupt.runProgram(options), 0);
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0].second, GameResult::Bankrupt);
    EXPECT_EQ(endings[0].first.day, 1);
    EXPECT_EQ(endings[0].first.maxDays, 5);
    EXPECT_EQ(endings[0].first.totalCash, endings[0].first.startCash);
    EXPECT_EQ(endings[0].first.seed, 1700000010);

    // A run given up at a prompt ends no game.
    endings.clear();
    Session givenUp("Tester\n2\n50\n", Session::kClock);
    givenUp.runProgram(options);
    EXPECT_TRUE(endings.empty());
}

}  // namespace
