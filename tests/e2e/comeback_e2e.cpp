// What brings a player back, with the real binary: the day's game, the
// same for everyone on one UTC day and another the next, once for the
// record; the statistics of every game, twelve ending at once; the
// settings file, whose --quick keeps a refusal on the screen until the
// next key, and the command line that overrides it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pty_game.h"
#include "hall/statistics.h"
#include "hall/store.h"
#include "journal/journal.h"
#include "settings_place.h"
#include "support/scratch.h"

namespace {

constexpr long long kDayStart = 1797552000;  // 2026-12-18T00:00:00Z
// Five days of buying nothing at 10 cents a glass, and no second game.
const std::string kDailyAnswers = "Ann\n" + [] {
    std::string days;
    for (int i = 0; i < 5; ++i) days += "0\n0\n0\n10\n";
    return days;
}() + "n\n";

struct Played {
    int status = -1;
    std::string out;
    std::string err;
};

bool exitedWith(int status, int code) {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

class Comeback : public ::testing::Test {
  protected:
    // A run from files at the given second (the clock standing there),
    // with this test's hall of fame, statistics and settings.
    Played play(const std::string& answers, std::vector<std::string> arguments,
                long long at = kDayStart) {
        const std::string n = std::to_string(++runs);
        writeWhole(folder.in("answers" + n), answers);
        Launcher launcher;
        launcher.frozenClock = true;
        launcher.arguments = std::move(arguments);
        launcher.environment = environment();
        launcher.errorPath = folder.in("err" + n);
        Played run;
        run.status = runWithFiles(fakeTimeAt(at), folder.in("answers" + n), folder.in("out" + n),
                                  60, launcher);
        run.out = readWhole(folder.in("out" + n));
        run.err = readWhole(folder.in("err" + n));
        return run;
    }
    std::vector<std::string> environment() const {
        return {std::string(kHallVariable) + "=" + hall,
                std::string(kStatisticsVariable) + "=" + stats,
                std::string(kSettingsVariable) + "=" + settings};
    }

    ScratchFolder folder;
    int runs = 0;
    std::string hall = folder.in("hall-of-fame.txt");
    std::string stats = folder.in("statistics.txt");
    std::string settings = folder.in("settings.txt");
};

// The first day's screens: from the day's header to its first question
// (the weather, the event, the stock and the shop's prices).
std::string firstDay(const std::string& out) {
    std::size_t from = out.find("DAY 1 /");
    std::size_t to = out.find("How many 1kg bags of sugar", from);
    if (from == std::string::npos || to == std::string::npos) return "";
    return out.substr(from, to - from);
}

// Two clocks of one UTC day give one game; the next day another. The
// first try counts (the hall marks it daily), the second is practice; the
// line to share tells the result, never the seed.
TEST_F(Comeback, TheDaysGameIsTheSameAllDayAndAnotherTheNext) {
    Played early = play(kDailyAnswers, {"--daily", "--quick"}, kDayStart + 5);
    ASSERT_TRUE(exitedWith(early.status, 0)) << early.status << early.err;
    EXPECT_EQ(early.err, "");
    EXPECT_NE(early.out.find("Today's game, 2026-12-18: 5 days, a goal of $20.00."),
              std::string::npos);
    EXPECT_EQ(early.out.find("practice"), std::string::npos);
    const std::string day = firstDay(early.out);
    ASSERT_NE(day, "") << early.out;
    // The setup asks the name only.
    EXPECT_EQ(early.out.find("For how many days"), std::string::npos);

    // Recorded as the day's, with the seed the file keeps for it.
    const std::string text = readWhole(hall);
    ASSERT_EQ(text.substr(text.size() - 11), "\tdaily\tAnn\n") << text;
    std::istringstream fields(text.substr(text.find('\n') + 1));
    std::vector<std::string> field;
    for (std::string f; std::getline(fields, f, '\t');) field.push_back(f);
    ASSERT_GE(field.size(), 10u) << text;
    const std::string seed = field[7];
    const std::size_t share = early.out.find("Squeezeborough daily 2026-12-18: ");
    ASSERT_NE(share, std::string::npos) << early.out.substr(early.out.size() - 300);
    const std::string shareLine = early.out.substr(share, early.out.find('\n', share) - share);
    EXPECT_EQ(shareLine.find(seed), std::string::npos) << shareLine;
    EXPECT_TRUE(std::regex_match(
        shareLine, std::regex("Squeezeborough daily 2026-12-18: [1-5]/5 days, "
                              "(win|loss|bankrupt), [-+][$][0-9]+[.][0-9][0-9] a day")))
        << shareLine;

    Played late = play(kDailyAnswers, {"--daily", "--quick"}, kDayStart + 86399);
    ASSERT_TRUE(exitedWith(late.status, 0)) << late.status;
    EXPECT_EQ(firstDay(late.out), day);
    EXPECT_NE(late.out.find("You played it today already: this one is practice."),
              std::string::npos);
    EXPECT_EQ(late.out.find("Squeezeborough daily"), std::string::npos);
    {
        const std::string text = readWhole(hall);
        const std::size_t daily = text.find("\tdaily\tAnn\n");
        ASSERT_NE(daily, std::string::npos) << text;
        // Every other line is the practice's: one, unmarked.
        const std::string others = text.substr(0, daily) + text.substr(daily + 11);
        EXPECT_NE(others.find("\tAnn\n"), std::string::npos) << text;
        EXPECT_EQ(others.find("\tAnn\n"), others.rfind("\tAnn\n"))
            << "the practice is recorded once, unmarked";
        EXPECT_EQ(others.find("daily"), std::string::npos) << text;
    }

    Played next = play(kDailyAnswers, {"--daily", "--quick"}, kDayStart + 86400);
    ASSERT_TRUE(exitedWith(next.status, 0)) << next.status;
    EXPECT_NE(firstDay(next.out), "");
    EXPECT_NE(firstDay(next.out), day);
    EXPECT_NE(next.out.find("Squeezeborough daily 2026-12-19: "), std::string::npos);
}

// One line of the hall of fame, as the file writes it.
struct Result {
    std::string result;
    int days = 0;
    long long startCents = 0;
    long long finalCents = 0;
};

long long cents(const std::string& dollars) {
    return std::llround(std::stod(dollars) * 100);
}

// Twelve games ending at once are all counted, and the figures are the
// games' own: worked out here from the hall of fame's lines.
TEST_F(Comeback, TwelveGamesEndingAtOnceAreAllCounted) {
    constexpr int kGames = 12;
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    std::vector<pid_t> games;
    for (int i = 0; i < kGames; ++i) {
        const std::string n = std::to_string(i);
        // Half aim low and win, half too high and lose; a meteor or a
        // burglar may bankrupt any.
        const std::string goal = i % 2 ? "1" : "1000";
        writeWhole(folder.in("answers" + n), "P" + n + "\n1\n" + goal + "\n1\n1\n1\n10\nn\n");
        Launcher launcher;
        launcher.realClock = true;
        launcher.arguments = {"--quick", "--seed=" + std::to_string(kDayStart + 7 * i)};
        launcher.environment = environment();
        games.push_back(startWithFiles(fakeTimeAt(kDayStart), folder.in("answers" + n),
                                       folder.in("out" + n), launcher, hold[0]));
    }
    ASSERT_EQ(write(hold[1], std::string(kGames, 'g').data(), kGames), kGames);
    close(hold[0]);
    close(hold[1]);
    for (pid_t game : games) EXPECT_TRUE(exitedWith(waitWithFiles(game, 60), 0));

    std::istringstream lines(readWhole(hall));
    std::string line;
    std::getline(lines, line);  // the version
    std::map<std::string, int> counts;
    long long best = -1000000, worst = 1000000;
    int seen = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::vector<std::string> f;
        for (std::string x; std::getline(in, x, '\t');) f.push_back(x);
        ASSERT_GE(f.size(), 10u) << line;
        ++seen;
        ++counts[f[1]];
        const long long days = std::stoll(f[2]);
        const long long profit = cents(f[6]) - cents(f[5]);
        // Rounded half away from zero, as the hall shows it.
        const long long perDay = (profit >= 0 ? profit * 2 + days : profit * 2 - days) / (2 * days);
        best = std::max(best, perDay);
        worst = std::min(worst, perDay);
    }
    ASSERT_EQ(seen, kGames);

    Played shown = play("", {"--stats"});
    ASSERT_TRUE(exitedWith(shown.status, 0)) << shown.err;
    auto money = [](long long c) {
        std::string h = std::to_string(std::llabs(c) % 100);
        return std::string(c < 0 ? "-" : "+") + "$" + std::to_string(std::llabs(c) / 100) + "." +
               (h.size() < 2 ? "0" : "") + h;
    };
    const std::string want =
        "Squeezeborough statistics: every game that reached its end\n\n"
        "  Games played          12\n"
        "  Won                   " +
        std::to_string(counts["win"]) +
        "\n"
        "  Lost                  " +
        std::to_string(counts["loss"]) +
        "\n"
        "  Bankrupt              " +
        std::to_string(counts["bankrupt"]) +
        "\n"
        "  Best profit a day     " +
        money(best) +
        "\n"
        "  Worst profit a day    " +
        money(worst) +
        "\n"
        "  Daily games in a row  0 (longest 0)\n";
    EXPECT_EQ(shown.out, want);
    EXPECT_GT(counts["win"], 0);
    EXPECT_GT(counts["loss"] + counts["bankrupt"], 0);
}

// A damaged file is kept aside, the player told where, and the next game
// counts in a new one.
TEST_F(Comeback, ADamagedStatisticsFileIsKeptAsideAndTheNextGameCounts) {
    writeWhole(stats, "squeezeborough statistics, version 1\nplayed\t3\nwon\tmany\n");
    Played shown = play("", {"--stats"});
    EXPECT_TRUE(exitedWith(shown.status, 1));
    EXPECT_EQ(shown.err, "squeezeborough: " + stats +
                             " cannot be read: line 3 is not \"won\" and a whole number\n");
    Played game = play("Zed\n1\n1\n1\n1\n1\n10\nn\n", {"--quick", "--seed=5"});
    ASSERT_TRUE(exitedWith(game.status, 0));
    const std::string aside = stats + ".unreadable-20261218-000000";
    EXPECT_EQ(game.err, "squeezeborough: the statistics " + stats +
                            " could not be read (line 3 is not \"won\" and a whole number); they "
                            "were kept as " +
                            aside + " and new ones begun\n");
    EXPECT_EQ(readWhole(aside), "squeezeborough statistics, version 1\nplayed\t3\nwon\tmany\n");
    Played after = play("", {"--stats"});
    EXPECT_NE(after.out.find("  Games played          1\n"), std::string::npos) << after.out;
}

// A bad line is told with its number, the rest is taken, and the game
// plays; with no settings file the run is the same as ever.
TEST_F(Comeback, ABadSettingsLineIsToldByNumberAndTheGamePlays) {
    const std::string answers = "Zed\n1\n1\n1\n1\n1\n10\nn\n";
    Played without = play(answers, {"--quick", "--seed=9"});
    ASSERT_TRUE(exitedWith(without.status, 0));
    EXPECT_EQ(without.err, "");
    writeWhole(settings, "# what I like\n\n--quick\n--seed=4\n  --plain  \n--fast\n");
    Played with = play(answers, {"--seed=9"});
    ASSERT_TRUE(exitedWith(with.status, 0));
    EXPECT_EQ(with.err, "squeezeborough: " + settings +
                            ", line 4: '--seed=4' cannot be kept: only --quick, --plain, "
                            "--screen-reader, --brief and the --no- forms; left out\n"
                            "squeezeborough: " +
                            settings + ", line 6: unrecognized option '--fast'; left out\n");
    // Piped, --plain changes nothing: the same game, the seed the command
    // line's.
    EXPECT_TRUE(with.out == without.out);
}

// On a terminal: with --quick from the settings a refusal stays on the
// screen while the game waits for the next key, which begins the answer;
// --no-quick on the command line brings the old clear back.
TEST(ComebackOnATerminal, SettingsQuickKeepsARefusalUntilTheNextKey) {
    ScratchFolder folder;
    const std::string settings = folder.in("settings.txt");
    writeWhole(settings, "--quick\n");
    for (bool overridden : {false, true}) {
        SCOPED_TRACE(overridden ? "--no-quick" : "settings alone");
        PtyGame g;
        g.launcher.environment = {
            std::string(kSettingsVariable) + "=" + settings,
            std::string(kHallVariable) + "=" + folder.in("hall.txt"),
            // Each run its own: the first is cut off by closeGame.
            std::string(kStateVariable) + "=" + folder.in(overridden ? "state2" : "state1")};
        if (overridden) g.launcher.arguments = {"--no-quick"};
        startGame(g, fakeTimeAt(kDayStart));
        ASSERT_TRUE(showsAt(g, 0, kNameRow, "Yo homie!", kOpeningLimit));
        typeKeys(g, "Ann\r");
        ASSERT_TRUE(showsAt(g, kDaysCol, kDaysRow, "Yo Ann!", 15));
        typeKeys(g, "x\r");
        const std::string refusal = "Please enter a valid number!";
        ASSERT_TRUE(waitUntil(
            g, [&] { return g.screen.row(kDaysRow + 1).find(refusal) != std::string::npos; }, 15));
        // The game then waits at the keyboard: quick, still showing it;
        // patient, once the 2 s are over and the question is back alone.
        ASSERT_TRUE(waitUntil(
            g,
            [&] {
                return waitingForKeys(g.game) &&
                       (!overridden ||
                        g.screen.row(kDaysRow + 1).find(refusal) == std::string::npos);
            },
            15));
        settleTerminal(g);
        EXPECT_EQ(g.screen.row(kDaysRow + 1).find(refusal) != std::string::npos, !overridden)
            << g.screen.row(kDaysRow + 1);
        // The key that ends the refusal is the answer's first.
        typeKeys(g, "2");
        typeKeys(g, "\r");
        EXPECT_TRUE(waitUntil(
            g,
            [&] {
                for (int r = 0; r < kScreenRows; ++r)
                    if (g.screen.row(r).find("after 2 day(s), Ann ?") != std::string::npos)
                        return true;
                return false;
            },
            15));
        closeGame(g);
    }
}

}  // namespace
