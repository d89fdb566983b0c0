// Whole games played by a scripted player, checked against the rules.
#include <gtest/gtest.h>

#include "driver.h"
#include "rules/random.h"
#include "support/harness.h"

namespace {

// A clock whose seed gives a cloudy day, a sunny day and a rainy day, with
// no burglary, and starting cash that covers the purchases below.
constexpr long long kThreeDayClock = 1700000001;
const std::string kDayKeys = "1\n6\n3\n30\nk";  // sugar, lemons, water, price, pause key

// The rows on screen that contain text, as one string to search.
bool onScreen(VtScreen& screen, const std::string& text) {
    return screen.dump().find(text) != std::string::npos;
}

int count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// Expected values worked out by hand from the generator's draws and the
// rules of the day, independently of the game's code.
struct DayRow {
    int event, weather;
    std::int64_t cashAfterEvents;
    int costLemons, costWater, costSugar;
    std::int64_t maxGlasses, sold, income, cash;
    double lemons, water, sugar;
};
const DayRow kThreeDays[] = {
    // day 1: consolation, cloudy; $10.10 after the dollar: the wide prices
    {5, 60, 1010, 29, 53, 293, 12, 12, 360, 744, 0.0, 0.0, 0.4},
    // day 2: consolation, sunny: the 12 wanted become 14, capped at 12;
    // the sugar left is the double just below 0.8 (0.4 + 1 - 0.6, rounded)
    {8, 3, 844, 28, 25, 165, 12, 12, 360, 796, 0.0, 0.0, 0x1.9999999999999p-1},
    // day 3: consolation, rain halves the 12 wanted; sugar just below 1.5
    {9, 90, 896, 32, 16, 183, 12, 6, 180, 653, 3.0, 1.5, 0x1.7ffffffffffffp+0},
};

TEST(Game, ThreeDaysOfTradeFollowTheRules) {
    std::string keys;
    for (int i = 0; i < 3; ++i) keys += kDayKeys;
    Session s(keys);
    seedRandom(kThreeDayClock);
    GameState state;
    state.name = "Tester";
    state.maxDays = 3;
    drawStartingCash(state);
    for (int day = 1; day <= 3; ++day) {
        const DayRow& want = kThreeDays[day - 1];
        std::int64_t cashBefore = state.totalCash;
        std::size_t eventsBefore = s.platform.events.size();
        ASSERT_EQ(s.run([&] { playDay(state); }), -1) << "day " << day;
        SCOPED_TRACE("day " + std::to_string(day) + ", cash before " + std::to_string(cashBefore));
        EXPECT_EQ(state.day, day);
        EXPECT_EQ(state.additionalprofit, want.event);
        EXPECT_EQ(state.weather, want.weather);
        EXPECT_EQ(state.costLemons, want.costLemons);
        EXPECT_EQ(state.costWater, want.costWater);
        EXPECT_EQ(state.costSugar, want.costSugar);
        EXPECT_EQ(state.maxGlasses, want.maxGlasses);
        EXPECT_EQ(state.numSales, want.sold);
        EXPECT_EQ(state.income, want.income);
        EXPECT_EQ(state.totalCash, want.cash);
        EXPECT_EQ(state.numLemons, want.lemons);
        EXPECT_EQ(state.numWater, want.water);
        EXPECT_EQ(state.numSugar, want.sugar);
        EXPECT_EQ(state.totalCash, want.cashAfterEvents - 1 * want.costSugar - 6 * want.costLemons -
                                       3 * want.costWater + want.income);

        // A day's waits: the empty screen, weather, event, the count-up, the pause.
        std::vector<ScriptedPlatform::Event> day_events(
            s.platform.events.begin() + static_cast<long>(eventsBefore), s.platform.events.end());
        ASSERT_EQ(day_events.size(), 3 + static_cast<std::size_t>(want.sold) + 1 + 1);
        EXPECT_EQ(day_events[0].ms, 1500);
        EXPECT_EQ(day_events[1].ms, 2500);
        EXPECT_EQ(day_events[2].ms, 2500);
        EXPECT_EQ(day_events.back().kind, ScriptedPlatform::Event::Pause);
    }
    EXPECT_EQ(s.platform.unread(), "");
}

TEST(Game, WholeRunFromOpeningToDeclinedReplay) {
    std::string keys = "Tester\n3\n50\n";
    for (int i = 0; i < 3; ++i) keys += kDayKeys;
    keys += "n\nk";
    Session s(keys, kThreeDayClock);
    EXPECT_EQ(s.runProgram(), 0);
    EXPECT_EQ(s.platform.unread(), "");
    const std::string& out = s.platform.text;
    EXPECT_EQ(count(out, "What's your name?"), 1);
    for (const char* header : {"DAY 1 / 3", "DAY 2 / 3", "DAY 3 / 3"})
        EXPECT_EQ(count(out, header), 1) << header;
    VtScreen& screen = s.screen();
    EXPECT_TRUE(onScreen(screen, "     Your goal was $50 and you made $ 6.53\n")) << screen.dump();
    EXPECT_TRUE(onScreen(screen, "Do you want to play again (y/n)? n")) << screen.dump();
    EXPECT_TRUE(onScreen(screen, "You lose, you Gronk-Fizzle")) << screen.dump();
    // The run ends on one more key press after the answer.
    EXPECT_EQ(s.platform.events.back().kind, ScriptedPlatform::Event::Pause);
}

TEST(Game, SameSeedAndKeysRepeatTheRunByteForByte) {
    std::string keys = "Tester\n3\n50\n";
    for (int i = 0; i < 3; ++i) keys += kDayKeys;
    keys += "n\nk";
    Session first(keys, kThreeDayClock);
    ASSERT_EQ(first.runProgram(), 0);
    std::string firstOutput = first.platform.output;
    auto firstEvents = first.platform.events;

    Session second(keys, kThreeDayClock);
    ASSERT_EQ(second.runProgram(), 0);
    EXPECT_TRUE(second.platform.output == firstOutput);
    EXPECT_TRUE(second.platform.events == firstEvents);

    Session other(keys, kThreeDayClock + 1);
    other.runProgram();
    EXPECT_FALSE(other.platform.output == firstOutput);
}

TEST(Game, ReplayKeepsTheNameAndStartsAfresh) {
    // "y n": the y replays, the n meets the days prompt once.
    std::string keys =
        "Tester\n1\n50\n0\n0\n0\n10\nk"
        "y n\n"
        "1\n50\n0\n0\n0\n10\nk"
        "no\nk";
    Session s(keys, kThreeDayClock);
    EXPECT_EQ(s.runProgram(), 0);
    EXPECT_EQ(s.platform.unread(), "");
    const std::string& out = s.platform.text;
    EXPECT_EQ(count(out, "What's your name?"), 1);
    EXPECT_EQ(count(out, "Please enter a valid number!"), 1);
    EXPECT_EQ(count(out, "Yo Tester! For how many days would you like to play?"), 3);
    EXPECT_EQ(count(out, "DAY 1 / 1"), 2);
    EXPECT_EQ(count(out, "Do you want to play again (y/n)?"), 2);
    // The second game's cash is a fresh draw (the 8th), not the first game's
    // cash carried over: $9.67 plus the day's dollar, with nothing bought or sold.
    EXPECT_NE(out.find("$10.67"), std::string::npos);
}

struct Bankruptcy {
    const char* name;
    long long clock;
};

class Bankrupt : public ::testing::TestWithParam<Bankruptcy> {};

TEST_P(Bankrupt, EndsAtOnceWithStatusZeroAndNoVerdict) {
    Session s("Tester\n5\n50\nk", GetParam().clock);
    EXPECT_EQ(s.runProgram(), 0);
    const std::string& out = s.platform.text;
    EXPECT_EQ(count(out, "You are too poor to keep running your stand, lol! "), 1);
    EXPECT_EQ(out.find("Do you want to play again"), std::string::npos);
    EXPECT_EQ(out.find("DAY 1 / 5"), std::string::npos);  // no day report
    EXPECT_EQ(s.platform.events.back().kind, ScriptedPlatform::Event::Pause);
    EXPECT_EQ(s.platform.unread(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Game, Bankrupt,
    ::testing::Values(Bankruptcy{"MeteorOnDayOne", 1700000010},  // any starting cash < $20
                      Bankruptcy{"BurglaryAtExactlyFiveDollars", 1700000796}),  // cash 500
    [](const auto& info) { return std::string(info.param.name); });

TEST(Game, BurglaryWithACentMoreIsPaid) {
    Session s(
        "Tester\n1\n50\n0\n0\n0\n10\nk"
        "n\nk",
        1700002086);  // cash 501, burglary
    EXPECT_EQ(s.runProgram(), 0);
    EXPECT_EQ(s.platform.text.find("You are too poor"), std::string::npos);
    EXPECT_NE(s.platform.text.find("Do you want to play again"), std::string::npos);
    EXPECT_NE(s.platform.text.find("you made $ 0.01"), std::string::npos);
}

}  // namespace
