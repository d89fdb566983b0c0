// Watching a game again (--replay 1) on a pseudo-terminal, drawn and told:
// before it plays it says whose game it is and when it was played, and
// where the recording runs out (at the recorded game's last question) it
// says that it ends there and a key gives the shell back, rather than the
// recorded game's question waiting for an answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/pty_game.h"

namespace {

constexpr double kStep = 15;
constexpr long long kStart = 1704067200;  // 2024-01-01 00:00:00 UTC
// The game ends within seconds of its start, in the same minute.
const std::string kWhoseAndWhen = "Tester's game, played on 2024-01-01 at 00:00 UTC";

std::string unixLines(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// A one-day game played to its end and declined again: rank 1 of a fresh
// hall of fame, recorded.
void playOneDay() {
    PtyGame g;
    g.launcher.arguments = {"--quick", "--seed=1"};
    startGame(g, fakeTimeAt(kStart));
    ASSERT_TRUE(playOpening(g, "Tester", "1", "50"));
    const std::vector<std::pair<std::string, std::string>> day = {
        {"How many 1kg bags of sugar", "1\r"},
        {"How many Lemons", "4\r"},
        {"How many liters of water", "2\r"},
        {"How much is a glass", "25\r"},
        {"Press any key", " "},
        {"play again (y/n)?", "n\r"}};
    for (const auto& [marker, keys] : day) {
        ASSERT_TRUE(waitUntil(
            g, [&] { return screenContains(g, marker); }, kStep))
            << marker << "\n"
            << screenDump(g);
        typeKeys(g, keys);
    }
    ASSERT_TRUE(waitUntil(
        g, [&] { return screenContains(g, "Press any key"); }, kStep));
    expectCleanEnd(g, " ", kStep);
    closeGame(g);
}

struct Watching {
    const char* name;
    std::vector<std::string> arguments;
    // What the run says, each found in its output read as lines.
    std::vector<std::string> said;
};

class Watch : public ::testing::TestWithParam<Watching> {};

TEST_P(Watch, SaysWhoseGameAndEndsWhereTheRecordingEnds) {
    playOneDay();
    if (HasFatalFailure()) return;
    PtyGame g;
    g.rows = 24;
    g.cols = 80;
    g.launcher.arguments = GetParam().arguments;
    startGame(g, fakeTimeAt(kStart + 3600));
    // The end: the recorded game's last question is not waited at.
    ASSERT_TRUE(waitUntil(
        g, [&] { return unixLines(g.output).find("ends here.") != std::string::npos; }, kStep))
        << unixLines(g.output);
    ASSERT_TRUE(waitUntil(
        g,
        [&] {
            return screenContains(g, "Press any key") ||
                   unixLines(g.output).find("Press any key to continue.") != std::string::npos;
        },
        kStep));
    const std::string lines = "\n" + unixLines(g.output);
    for (const std::string& text : GetParam().said)
        EXPECT_NE(lines.find(text), std::string::npos) << "not said: " << text << "\n" << lines;
    // The title comes before the game's opening, the end after its verdict.
    EXPECT_LT(lines.find("A recording of"), lines.find("What's your name?"));
    EXPECT_LT(lines.find("you made $"), lines.find("ends here."));
    expectCleanEnd(g, "x", kStep);
}

INSTANTIATE_TEST_SUITE_P(
    DrawnAndTold, Watch,
    ::testing::Values(
        Watching{
            "Drawn",
            {"--quick", "--replay", "1"},
            {"A recording of Tester's game,", "played on 2024-01-01 at 00:00 UTC.",
             "It plays by itself; any key stops it.", "The recording of Tester's game ends here.",
             "It was played on 2024-01-01 at 00:00 UTC."}},
        Watching{"Told",
                 {"--quick", "--screen-reader", "--replay", "1"},
                 {"\nA recording of " + kWhoseAndWhen + ". It plays by itself; any key stops it.\n",
                  "\nThe recording of " + kWhoseAndWhen + " ends here.\n",
                  "\nPress any key to continue.\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
