// The statistics as data: the file's text read back or refused, the run
// of daily games day by day, and the settings file's lines.
#include "hall/statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings.h"

namespace {

const std::string kHead = "squeezeborough statistics, version 1\n";
std::string file(const std::string& played, const std::string& won, const std::string& best,
                 const std::string& worst, const std::string& run) {
    return kHead + "played\t" + played + "\nwon\t" + won + "\nlost\t1\nbankrupt\t0\n" +
           "best cents a day\t" + best + "\nworst cents a day\t" + worst +
           "\ndaily day\t20805\ndaily run\t" + run + "\ndaily longest\t4\n";
}

TEST(StatisticsText, AFileIsReadBackOrRefusedByLine) {
    Statistics stats;
    std::string why;
    ASSERT_TRUE(readStatisticsText(file("3", "2", "150", "-20", "2"), stats, why)) << why;
    EXPECT_EQ(stats.played, 3);
    EXPECT_EQ(stats.won, 2);
    EXPECT_EQ(stats.bestPerDay, 150);
    EXPECT_EQ(stats.worstPerDay, -20);
    EXPECT_EQ(stats.dailyDay, 20805);
    EXPECT_EQ(stats.dailyRun, 2);
    EXPECT_EQ(stats.dailyLongest, 4);
    EXPECT_TRUE(readStatisticsText("", stats, why));
    EXPECT_EQ(stats.played, 0);

    struct Case {
        std::string text;
        std::string why;
    };
    const Case cases[] = {
        {"squeezeborough statistics, version 2\n",
         "the first line is not \"squeezeborough statistics, version 1\""},
        {file("3", "x", "1", "1", "1"), "line 3 is not \"won\" and a whole number"},
        {file("3", "-1", "1", "1", "1"), "line 3 is not \"won\" and a whole number"},
        {file("4", "2", "1", "1", "1"), "its figures do not add up"},  // 2 + 1 + 0 is not 4
        {file("3", "2", "1", "5", "1"), "its figures do not add up"},  // worst above best
        {file("3", "2", "1", "1", "5"), "its figures do not add up"},  // run past the longest
        {kHead + "played\t0\n", "\"won\" is missing"},
        {kHead + "played\t0", "line 2 is cut short"},
        {kHead + "won\t0\n", "line 2 is not \"played\" and a whole number"},
        {file("3", "2", "1", "1", "1") + "more\t1\n", "line 11 is one too many"},
        {file("3", "2", "1", "1", "1") + "counted\t001-7\n", "line 11 is one too many"},
        {file("3", "2", "1", "1", "1") + "counted\tA/1\n", "line 11 is one too many"},
        {file("3", "2", "1", "1", "1") + "counted\t001-7/\n", "line 11 is one too many"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(readStatisticsText(c.text, stats, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

// A result of a kept run is counted once, however often a resumed run
// tells it: by its run and game, the latest 20 remembered in the file. A
// result of a run not kept (piped play) has no identity, and each counts.
TEST(StatisticsCount, AResultOfAKeptRunCountsOnce) {
    HallEntry won;
    won.result = GameResult::Win;
    won.daysPlayed = 2;
    won.daysChosen = 2;
    won.startCash = 500;
    won.finalCash = 700;  // 100 cents a day
    won.run = "001704067200-42";
    Statistics stats;
    countResult(stats, won);
    countResult(stats, won);
    EXPECT_EQ(stats.played, 1);
    EXPECT_EQ(stats.won, 1);
    HallEntry second = won;
    second.game = 2;  // the next game of the same run
    countResult(stats, second);
    EXPECT_EQ(stats.played, 2);
    HallEntry piped = won;
    piped.run.clear();
    countResult(stats, piped);
    countResult(stats, piped);
    EXPECT_EQ(stats.played, 4);

    // The file keeps what was counted, so a start after a cut knows it.
    Statistics back;
    std::string why;
    ASSERT_TRUE(readStatisticsText(statisticsText(stats), back, why)) << why;
    EXPECT_EQ(back.counted, (std::vector<std::string>{"001704067200-42/1", "001704067200-42/2"}));
    countResult(back, won);
    EXPECT_EQ(back.played, 4);

    // Twenty more runs push the first out: it would count again.
    for (int run = 0; run < 20; ++run) {
        HallEntry other = won;
        other.run = "000000000001-" + std::to_string(run);
        countResult(back, other);
    }
    EXPECT_EQ(back.played, 24);
    EXPECT_EQ(back.counted.size(), 20u);
    EXPECT_EQ(back.counted.front(), "000000000001-0/1");
    ASSERT_TRUE(readStatisticsText(statisticsText(back), stats, why)) << why;
    EXPECT_EQ(stats.counted, back.counted);
}

// Days in a row, worked out by hand: 10, 11, 12 is a run of three; a
// second game on 12 changes nothing; 14 starts again at one.
TEST(StatisticsDaily, TheRunCountsDaysInARowOnce) {
    Statistics stats;
    struct Step {
        long long day;
        bool taken;
        int run;
        int longest;
    };
    const Step steps[] = {{10, true, 1, 1},  {11, true, 2, 2}, {12, true, 3, 3},
                          {12, false, 3, 3}, {14, true, 1, 3}, {15, true, 2, 3},
                          {15, false, 2, 3}, {16, true, 3, 3}, {17, true, 4, 4}};
    for (const Step& s : steps) {
        EXPECT_EQ(takeDaily(stats, s.day), s.taken) << s.day;
        EXPECT_EQ(stats.dailyRun, s.run) << s.day;
        EXPECT_EQ(stats.dailyLongest, s.longest) << s.day;
    }
    // Seen from later days: still running the day after, gone after that.
    EXPECT_EQ(dailyRunOn(stats, 17), 4);
    EXPECT_EQ(dailyRunOn(stats, 18), 4);
    EXPECT_EQ(dailyRunOn(stats, 19), 0);
}

// What --stats prints, drawn and told, for figures set by hand; the run
// of daily games as it stands on the day asked about.
TEST(StatisticsReport, ATableOrSentences) {
    Statistics stats;
    stats.played = 5;
    stats.won = 2;
    stats.lost = 2;
    stats.bankrupt = 1;
    stats.bestPerDay = 1234;
    stats.worstPerDay = -5;
    stats.dailyDay = 100;
    stats.dailyRun = 3;
    stats.dailyLongest = 4;
    EXPECT_EQ(statisticsReport(stats, 101, false),
              "Squeezeborough statistics: every game that reached its end\n\n"
              "  Games played          5\n"
              "  Won                   2\n"
              "  Lost                  2\n"
              "  Bankrupt              1\n"
              "  Best profit a day     +$12.34\n"
              "  Worst profit a day    -$0.05\n"
              "  Daily games in a row  3 (longest 4)\n");
    EXPECT_EQ(statisticsReport(stats, 102, true),
              "You have played 5 games: 2 won, 2 lost, 1 bankrupt.\n"
              "Your best profit a day is +$12.34, your worst -$0.05.\n"
              "You have played the daily game 0 days in a row; your longest run is 4 days.\n");
    EXPECT_EQ(statisticsReport(Statistics{}, 0, true), "No game has reached its end yet.\n");
}

TEST(SettingsText, EachLineIsTakenOrToldByItsNumber) {
    const std::string text =
        "# my settings\n"
        "--quick\r\n"
        "\n"
        "   --plain   \n"
        "-q\n"
        "--seed=3\n"
        "--daily\n"
        "--stats\n"
        "--quick --plain\n"
        "--\n"
        "--no-screen-reader\n"
        "--screen";
    KeptOptions kept = readSettingsText(text, "S");
    EXPECT_EQ(kept.options, (std::vector<std::string>{"--quick", "--plain", "-q",
                                                      "--no-screen-reader", "--screen"}));
    const std::string only =
        "cannot be kept: only --quick, --plain, --screen-reader, --brief and the --no- forms; left "
        "out\n";
    EXPECT_EQ(kept.told, "squeezeborough: S, line 6: '--seed=3' " + only +
                             "squeezeborough: S, line 7: '--daily' " + only +
                             "squeezeborough: S, line 8: '--stats' " + only +
                             "squeezeborough: S, line 9: unrecognized option '--quick --plain'; "
                             "left out\n"
                             "squeezeborough: S, line 10: '--' cannot be kept; left out\n");
}

}  // namespace
