// A run's results: each game that reaches its end goes into the hall of
// fame as it ends, and the player hears of it once, at the end of the run.
#include "hall/results.h"

#include <gtest/gtest.h>

#include <string>

#include "hall/statistics.h"
#include "hall/store.h"
#include "screens/ending.h"
#include "support/harness.h"
#include "support/scratch.h"

namespace {

// Two games of a day each: a win (goal $5) with $1.66 lost on the way,
// then a loss with the day's dollar gained (figures as in
// Game.ThreeDaysOfTradeFollowTheRules and Game.ReplayKeepsTheName...).
constexpr long long kClock = 1700000001;  // 2023-11-14T22:13:21Z
const std::string kTwoGames =
    "Tester\n1\n5\n1\n6\n3\n30\nk"
    "y\n1\n50\n0\n0\n0\n10\nk"
    "n\nk";

class RunResults : public ::testing::Test {
  protected:
    void SetUp() override { forgetRunResults(); }
    void TearDown() override {
        forgetRunResults();
        // Left set, it would record the games that tests after these end
        // by hand in the file of whoever runs them.
        setGameEndHandler(nullptr);
    }

    int play(const std::string& keys, long long clock = kClock) {
        Session s(keys, clock);
        RunOptions options;
        options.gameEnded = recordGameResult;
        return s.runProgram(options);
    }

    ScratchFolder folder;
    const std::string file = folder.in("hall.txt");
    ScopedVariable named{kHallVariable, file};
};

const std::string kHeader =
    "       Name                 Per day  Result      Days  Date        Seed/game\n";

TEST_F(RunResults, EveryGameOfTheRunIsRecordedAndMarked) {
    ASSERT_EQ(play(kTwoGames), 0);
    RunReport report = runReport(true);
    EXPECT_EQ(report.err, "");
    const std::string rows =
        ">   1  Tester                +$1.00  loss         1/1  2023-11-14  1700000001/2\n"
        ">   2  Tester                -$1.66  win          1/1  2023-11-14  1700000001/1\n";
    EXPECT_EQ(report.out.substr(0, 1), "\n");  // apart from what the shell shows above
    EXPECT_NE(report.out.find(kHeader + rows), std::string::npos) << report.out;
    EXPECT_EQ(readWhole(file),
              "squeezeborough hall of fame, version 1\n"
              "2023-11-14T22:13:21Z\tloss\t1\t1\t50\t9.67\t10.67\t1700000001\t2\tTester\n"
              "2023-11-14T22:13:21Z\twin\t1\t1\t5\t9.10\t7.44\t1700000001\t1\tTester\n");
    // Played with the output piped: nothing on standard output.
    EXPECT_EQ(runReport(false).out, "");
    EXPECT_EQ(runReport(false).err, "");
}

TEST_F(RunResults, BankruptcyIsRecordedToo) {
    ASSERT_EQ(play("Tester\n5\n50\nk", 1700000010), 0);  // a meteor on the first day
    RunReport report = runReport(true);
    EXPECT_EQ(report.err, "");
    EXPECT_NE(report.out.find(">   1  Tester                +$0.00  bankrupt     1/5  2023-11-14  "
                              "1700000010/1\n"),
              std::string::npos)
        << report.out;
}

TEST_F(RunResults, NothingToTellWhenNoGameEnded) {
    play("Tester\n2\n50\n");  // input ends during the first day
    RunReport report = runReport(true);
    EXPECT_EQ(report.out, "");
    EXPECT_EQ(report.err, "");
}

// The game plays on; the player hears once, at the end, why.
TEST_F(RunResults, ResultsNotRecordedAreToldOnceWithWhy) {
    ScopedVariable nowhere(kHallVariable, folder.in("missing") + "/hall.txt");
    ASSERT_EQ(play(kTwoGames), 0);
    RunReport report = runReport(true);
    EXPECT_EQ(report.out, "");
    const std::string told =
        "squeezeborough: the results of 2 games were not recorded in the hall of fame: "
        "cannot open " +
        folder.in("missing") + "/hall.txt.lock: ";
    EXPECT_EQ(report.err.rfind(told, 0), 0u) << report.err;
    EXPECT_EQ(report.err.find('\n'), report.err.size() - 1) << report.err;  // one line

    forgetRunResults();
    ASSERT_EQ(play("Tester\n5\n50\nk", 1700000010), 0);
    EXPECT_EQ(
        runReport(true).err.rfind(
            "squeezeborough: the result was not recorded in the hall of fame: cannot open ", 0),
        0u);
}

TEST_F(RunResults, AnUnreadableFileIsKeptAsideAndThePlayerToldWhere) {
    writeWhole(file, "my high scores\n");
    ASSERT_EQ(play("Tester\n5\n50\nk", 1700000010), 0);
    RunReport report = runReport(true);
    EXPECT_EQ(report.err, "squeezeborough: the hall of fame " + file +
                              " could not be read (the first line is not \"squeezeborough hall "
                              "of fame, version 1\"); it was kept as " +
                              file + ".unreadable-20231114-221330 and a new one begun\n");
    EXPECT_EQ(readWhole(file + ".unreadable-20231114-221330"), "my high scores\n");
    EXPECT_NE(report.out.find(">   1  Tester"), std::string::npos) << report.out;
}

}  // namespace

namespace {

// Counted once each, beside the hall: the first game sets the best and
// the worst (-$1.66), the second beats the best (+$1.00), and the season
// report of the run's last game names it; a third game as poor as the
// first beats nothing and names nothing.
TEST_F(RunResults, TheStatisticsCountEachGameAndTheSeasonNamesARecordThatFalls) {
    ASSERT_EQ(play(kTwoGames), 0);
    const std::string record =
        "You set a new record: your best profit a day, +$1.00 (it was -$1.66).\n";
    RunReport report = runReport(true);
    EXPECT_NE(report.out.find("season, day by day"), std::string::npos) << report.out;
    EXPECT_EQ(report.out.substr(report.out.size() - record.size()), record) << report.out;
    StatisticsRead read = readStatistics();
    ASSERT_TRUE(read.ok) << read.why;
    EXPECT_EQ(read.stats.played, 2);
    EXPECT_EQ(read.stats.won, 1);
    EXPECT_EQ(read.stats.lost, 1);
    EXPECT_EQ(read.stats.bankrupt, 0);
    EXPECT_EQ(read.stats.bestPerDay, 100);
    EXPECT_EQ(read.stats.worstPerDay, -166);

    forgetRunResults();
    ASSERT_EQ(play("Tester\n1\n5\n1\n6\n3\n30\nkn\nk"), 0);
    EXPECT_EQ(runReport(true).out.find("new record"), std::string::npos);
    read = readStatistics();
    EXPECT_EQ(read.stats.played, 3);
    EXPECT_EQ(read.stats.won, 2);
    EXPECT_EQ(read.stats.bestPerDay, 100);
}

}  // namespace
