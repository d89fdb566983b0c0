// The hall of fame with the real binary: a game played from files records
// its result and --hall-of-fame reads it back; a game on a terminal shows
// the best results once the terminal is given back; a folder the game may
// not write to, a damaged file, and twenty games ending together.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/pty_game.h"
#include "hall/store.h"
#include "support/scratch.h"

namespace {

// The pinned start of tests/e2e/play_e2e.cpp: $9.06 to start, then a prize
// and sun; one of each good bought and 2 glasses sold at 10 cents leave
// $16.83 (worked out by tests/e2e/pinned_days.py). A goal of $1 is won:
// $7.77 a day.
constexpr long long kCalmStart = 1704067200;  // 2024-01-01T00:00:00Z
const std::string kOneDayGame = "Zed\n1\n1\n1\n1\n1\n10\nn\n";
const std::string kRecordedLine =
    "2024-01-01T00:00:00Z\twin\t1\t1\t1\t9.06\t16.83\t1704067200\t1\tZed\n";
const std::string kShownRow =
    "    1  Zed                   +$7.77  win          1/1  2024-01-01  1704067200/1";

struct Played {
    int status = -1;
    std::string out;
    std::string err;
};

class HallOfFame : public ::testing::Test {
  protected:
    // A run from files, --quick, the clock standing at the pinned start
    // (no second ticks over while it records), with this test's hall.
    Played play(const std::string& answers, std::vector<std::string> arguments,
                bool withoutRoot = false) {
        static int count = 0;
        const std::string n = std::to_string(++count);
        writeWhole(folder.in("answers" + n), answers);
        Launcher launcher;
        launcher.frozenClock = true;
        launcher.arguments = std::move(arguments);
        launcher.environment = {std::string(kHallVariable) + "=" + hall};
        launcher.errorPath = folder.in("err" + n);
        launcher.withoutRoot = withoutRoot;
        Played run;
        run.status = runWithFiles(fakeTimeAt(kCalmStart), folder.in("answers" + n),
                                  folder.in("out" + n), 30, launcher);
        run.out = readWhole(folder.in("out" + n));
        run.err = readWhole(folder.in("err" + n));
        return run;
    }

    ScratchFolder folder;
    std::string hall = folder.in("hall-of-fame.txt");
};

bool exitedWith(int status, int code) {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// Piped: the result goes in, nothing is added to the transcript, and
// --hall-of-fame prints it.
TEST_F(HallOfFame, AGameFromFilesIsRecordedAndReadBack) {
    Played game = play(kOneDayGame, {"--quick"});
    ASSERT_TRUE(exitedWith(game.status, 0)) << game.status;
    EXPECT_EQ(game.err, "");
    EXPECT_EQ(readWhole(hall), "squeezeborough hall of fame, version 1\n" + kRecordedLine);
    // The transcript ends where the game ends: no table in it.
    const std::string end = "Do you want to play again (y/n)? Press any key to continue . . . \n";
    ASSERT_GE(game.out.size(), end.size());
    EXPECT_EQ(game.out.substr(game.out.size() - end.size()), end);

    Played shown = play("", {"--hall-of-fame"});
    ASSERT_TRUE(exitedWith(shown.status, 0)) << shown.status;
    EXPECT_EQ(shown.err, "");
    EXPECT_NE(shown.out.find("Squeezeborough hall of fame"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find(kShownRow + "\n"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find('>'), std::string::npos) << "nothing is marked: no game was played";
}

// The game plays on as usual and says once, at the end, why its result
// was not recorded; the transcript is the same as a recorded game's.
TEST_F(HallOfFame, AFolderThatCannotBeWrittenToGivesAGameAndAMessage) {
    Played recorded = play(kOneDayGame, {"--quick"});
    ASSERT_TRUE(exitedWith(recorded.status, 0));
    ScratchFolder locked;
    hall = locked.in("hall-of-fame.txt");
    ASSERT_EQ(chmod(locked.path().c_str(), 0555), 0);
    Played game = play(kOneDayGame, {"--quick"}, true);
    ASSERT_TRUE(exitedWith(game.status, 0)) << game.status;
    EXPECT_TRUE(game.out == recorded.out);
    EXPECT_EQ(game.err,
              "squeezeborough: the result was not recorded in the hall of fame: cannot open " +
                  hall + ".lock: Permission denied\n");
    EXPECT_EQ(locked.names(), std::vector<std::string>{});
}

TEST_F(HallOfFame, ADamagedFileIsKeptAsideAndThePlayerToldWhere) {
    writeWhole(hall, "squeezeborough hall of fame, version 1\nhalf a li");
    Played shown = play("", {"--hall-of-fame"});
    EXPECT_TRUE(exitedWith(shown.status, 1)) << shown.status;
    EXPECT_EQ(shown.out, "");
    EXPECT_EQ(shown.err, "squeezeborough: " + hall + " cannot be read: line 2 is cut short\n");

    Played game = play(kOneDayGame, {"--quick"});
    ASSERT_TRUE(exitedWith(game.status, 0)) << game.status;
    const std::string aside = hall + ".unreadable-20240101-000000";
    EXPECT_EQ(game.err, "squeezeborough: the hall of fame " + hall +
                            " could not be read (line 2 is cut short); it was kept as " + aside +
                            " and a new one begun\n");
    EXPECT_EQ(readWhole(aside), "squeezeborough hall of fame, version 1\nhalf a li");
    EXPECT_EQ(readWhole(hall), "squeezeborough hall of fame, version 1\n" + kRecordedLine);
}

// Twenty games from files, let go at the same moment: twenty results.
TEST_F(HallOfFame, TwentyGamesEndingTogetherAreAllRecorded) {
    constexpr int kGames = 20;
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    std::vector<pid_t> games;
    for (int i = 0; i < kGames; ++i) {
        const std::string n = std::to_string(i);
        // Each its own name and seed: twenty different results.
        writeWhole(folder.in("answers" + n), "Player " + n + "\n1\n1\n1\n1\n1\n10\nn\n");
        Launcher launcher;
        launcher.realClock = true;
        launcher.arguments = {"--quick", "--seed=" + std::to_string(kCalmStart + i)};
        launcher.environment = {std::string(kHallVariable) + "=" + hall};
        games.push_back(startWithFiles(fakeTimeAt(kCalmStart), folder.in("answers" + n),
                                       folder.in("out" + n), launcher, hold[0]));
    }
    ASSERT_EQ(write(hold[1], std::string(kGames, 'g').data(), kGames), kGames);  // all go
    close(hold[0]);
    close(hold[1]);
    for (pid_t game : games) EXPECT_TRUE(exitedWith(waitWithFiles(game, 60), 0));
    std::string text = readWhole(hall);
    for (int i = 0; i < kGames; ++i)
        EXPECT_NE(text.find("\tPlayer " + std::to_string(i) + "\n"), std::string::npos) << i << "\n"
                                                                                        << text;
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 1u + kGames) << text;
}

// On a terminal, once the game has given it back, the best results are on
// the shell's own screen with this game's marked.
TEST(HallOfFameOnATerminal, ShownOnTheShellsScreenOnceTheGameIsOver) {
    ScratchFolder folder;
    const std::string hall = folder.in("hall-of-fame.txt");
    PtyGame g;
    g.launcher.frozenClock = true;
    g.launcher.arguments = {"--quick"};
    g.launcher.environment = {std::string(kHallVariable) + "=" + hall};
    g.shellText = "$ squeezeborough --quick\r\n";
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(showsAt(g, 0, kNameRow, "Yo homie!", kOpeningLimit));
    expectCleanEnd(g, "Zed\r1\r1\r1\r1\r1\r10\rkn\rk", 30);
    const std::string marked = ">" + kShownRow.substr(1);
    EXPECT_TRUE(waitUntil(
        g, [&] { return screenContains(g, marked); }, 10))
        << screenDump(g);
    EXPECT_FALSE(g.screen.onAlternateScreen());
    EXPECT_EQ(g.screen.row(0), "$ squeezeborough --quick");
    EXPECT_TRUE(screenContains(g, "Squeezeborough hall of fame")) << screenDump(g);
    // Played on a terminal, the result carries the run its journal names.
    EXPECT_EQ(std::regex_replace(readWhole(hall), std::regex("\t[0-9]{12}-[0-9]+\t"), "\t"),
              "squeezeborough hall of fame, version 1\n" + kRecordedLine);
    EXPECT_NE(readWhole(hall), "squeezeborough hall of fame, version 1\n" + kRecordedLine);
    closeGame(g);
}

}  // namespace
