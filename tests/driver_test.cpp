#include "driver.h"

#include <gtest/gtest.h>

#include "console/random.h"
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

}  // namespace
