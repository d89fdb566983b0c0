// The season report: its table and chart from days given by hand, and the
// days the game itself records, against figures worked out apart from the
// game's code (tests/e2e/pinned_days.py).
#include "hall/season.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

const std::vector<DayRecord> kTwoDays = {
    {1, 10, 1, 1, 1, 1, 10, 2, 20, 1683},  // sunny, the prize
    {2, 88, 2, 0, 2, 1, 10, 1, 10, 1705},  // rain, a dollar
};

TEST(SeasonReport, ATableOfTheDaysAndAChartOfTheCash) {
    // The chart's step: the most cash, $17.05, over 50 characters is 34.1
    // cents, so 35; each bar is its cash over 35 cents, rounded:
    // $9.06 26, $16.83 48, $17.05 49.
    EXPECT_EQ(seasonReport("Zed", 906, kTwoDays),
              "Zed's season, day by day\n\n"
              "Day  Weather   Event     Sugar Lemons Water Price  Sold    Income        Cash\n"
              "  1  sunny     prize         1      1     1   10c     2     $0.20      $16.83\n"
              "  2  rain      a dollar      0      2     1   10c     1     $0.10      $17.05\n"
              "\nCash by day (each # is $0.35)\n\n"
              "start  $9.06 |" +
                  std::string(26, '#') + "\n    1 $16.83 |" + std::string(48, '#') +
                  "\n    2 $17.05 |" + std::string(49, '#') + "\n");
    EXPECT_EQ(seasonReport("Zed", 906, {}), "");
}

TEST(SeasonReport, EveryLineFitsAndNoCashIsNoBar) {
    std::vector<DayRecord> days;
    const int rolls[][2] = {{0, 0}, {55, 3}, {75, 9}, {85, 1}, {93, 0}, {97, 2}};
    std::int64_t cash = 123456789012LL;
    for (int i = 0; i < 6; ++i) {
        days.push_back({i + 1, rolls[i][0], rolls[i][1], 999, 999, 999, 100, 99999, 9999999, cash});
        cash = i == 4 ? 1 : cash * 2;
    }
    const std::string report = seasonReport(std::string(40, 'N'), 0, days);
    for (const char* name :
         {"sunny", "cloudy", "heatwave", "rain", "snow", "meteor", "burglary", "prize", "a dollar"})
        EXPECT_NE(report.find(name), std::string::npos) << name;
    std::istringstream lines(report);
    std::string startLine;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        if (line.rfind("start ", 0) == 0) startLine = line;
    }
    // No cash, no bar.
    EXPECT_EQ(startLine.substr(startLine.size() - 8), " $0.00 |") << report;
    EXPECT_NE(report.find("|" + std::string(50, '#') + "\n"), std::string::npos) << report;
}

std::vector<DayRecord> recorded;
void keepSeason(const GameState& state, GameResult) {
    recorded = state.season;
}

// The game's own two days at 2024-01-01 00:00:00 UTC, as the e2e tests
// play them: day 1 a prize and sun, one of each bought, two glasses at 10
// cents; day 2 a dollar and rain, two lemons and a liter, one glass.
TEST(SeasonReport, TheGameRecordsEachDayAsItWent) {
    Session s("Zed\n2\n1\n1\n1\n1\n10\nk0\n2\n1\n10\nkn\nk", 1704067200);
    RunOptions options;
    options.quick = true;
    options.gameEnded = keepSeason;
    ASSERT_EQ(s.runProgram(options), 0);
    ASSERT_EQ(recorded.size(), 2u);
    const DayRecord& one = recorded[0];
    const DayRecord& two = recorded[1];
    EXPECT_EQ((std::vector<int>{one.day, one.weather, one.event, one.sugar, one.lemons, one.water,
                                one.price}),
              (std::vector<int>{1, 10, 1, 1, 1, 1, 10}));
    EXPECT_EQ((std::vector<std::int64_t>{one.sold, one.income, one.cash}),
              (std::vector<std::int64_t>{2, 20, 1683}));
    EXPECT_EQ((std::vector<int>{two.day, two.weather, two.event, two.sugar, two.lemons, two.water,
                                two.price}),
              (std::vector<int>{2, 88, 2, 0, 2, 1, 10}));
    EXPECT_EQ((std::vector<std::int64_t>{two.sold, two.income, two.cash}),
              (std::vector<std::int64_t>{1, 10, 1705}));
}

}  // namespace

// Told: a sentence a day, then the shape of the season in words where the
// chart would be. Figures worked out by hand from the days.
TEST(ToldSeason, ADayASentenceThenTheShapeOfTheCash) {
    EXPECT_EQ(toldSeason("Zed", 906, kTwoDays),
              "Zed's season:\n"
              "Day 1, sunny, the prize: bought 1 sugar, 1 lemon, 1 water, sold 2 at 10 cents for "
              "20 cents, cash $16.83.\n"
              "Day 2, rain, a dollar: bought 2 lemons, 1 water, sold 1 at 10 cents for 10 cents, "
              "cash $17.05.\n"
              "Cash from $9.06 to $17.05, best day 1, worst day 2.\n");
    EXPECT_EQ(toldSeason("Zed", 906, {}), "");
}

TEST(ToldSeason, ADayOfNothingAndTheDaysThatMovedTheCashMost) {
    // Snow and a burglary, nothing bought, no sale: one day has no best or worst.
    EXPECT_EQ(toldSeason("Zed", 906, {{1, 93, 0, 0, 0, 0, 1, 0, 0, 406}}),
              "Zed's season:\n"
              "Day 1, snow, a burglary: bought nothing, sold none at 1 cent, cash $4.06.\n"
              "Cash from $9.06 to $4.06.\n");
    // Up 10 cents, down $5.00, then no change: the first of equals counts.
    const std::string told = toldSeason("Zed", 906,
                                        {{1, 70, 2, 0, 0, 0, 5, 2, 10, 916},
                                         {2, 80, 0, 0, 0, 0, 5, 0, 0, 416},
                                         {3, 97, 1, 0, 0, 0, 5, 0, 0, 416}});
    EXPECT_NE(told.find("\nDay 2, a heatwave, a burglary: bought nothing,"), std::string::npos)
        << told;
    EXPECT_NE(told.find("\nDay 3, a meteor, the prize:"), std::string::npos) << told;
    EXPECT_NE(told.find("\nCash from $9.06 to $4.16, best day 1, worst day 2.\n"),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find('#'), std::string::npos);
    // Days that all moved the cash alike have no best or worst.
    const std::string even = toldSeason(
        "Zed", 906, {{1, 70, 2, 0, 0, 0, 5, 20, 100, 1006}, {2, 70, 2, 0, 0, 0, 5, 20, 100, 1106}});
    EXPECT_NE(even.find("\nDay 1, cloudy, a dollar: bought nothing, sold 20 at 5 cents for 1 "
                        "dollar, cash $10.06.\n"),
              std::string::npos)
        << even;
    EXPECT_NE(even.find("\nCash from $9.06 to $11.06.\n"), std::string::npos) << even;
}
