// The real binary with no terminal at all: answers from a file, the screen
// into a file, as under CI or `squeezeborough < answers.txt > screen.txt`.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/pty_game.h"

namespace {

constexpr long long kCalmStart = 1704067200;  // sun and a prize on day 1

std::string tempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/squeeze_e2e_" + std::to_string(getpid()) +
           "_" + name;
}

// A one-day game played from a file: plain text only, every screen's
// texts in order, status 0.
TEST(Piped, WholeGameFromAFileWritesPlainText) {
    const std::string answers = tempPath("answers.txt");
    const std::string screen = tempPath("screen.txt");
    std::ofstream(answers) << "Zed\n1\n1\n1\n1\n1\n10\nn\n";

    int status = runWithFiles(fakeTimeAt(kCalmStart), answers, screen, 60);
    std::string out = readFile(screen);
    // The same game with --quick: the same bytes, with none of the waits
    // (the opening alone waits 13.7 s).
    Launcher quick;
    quick.arguments = {"--quick"};
    auto started = std::chrono::steady_clock::now();
    int quickStatus = runWithFiles(fakeTimeAt(kCalmStart), answers, screen, 60, quick);
    double quickSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string quickOut = readFile(screen);
    std::remove(answers.c_str());
    std::remove(screen.c_str());
    EXPECT_EQ(quickStatus, status);
    EXPECT_TRUE(quickOut == out) << quickOut;
    EXPECT_LT(quickSeconds, 13.7);

    ASSERT_NE(status, -1) << "did not end\n" << out;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "escape sequences in piped output";
    std::size_t at = 0;
    for (const char* text : {
             "Please turn on",
             "is loading...",
             "is finally done loading... :P",
             "P.S. Lemonade cannot cost more than $1.00!!! ",
             "Yo homie! Welcome to the Squeezeborough. What's your name? ",
             "Yo Zed! For how many days would you like to play? ",
             "How much dough would you like to be rolling in after 1 day(s), Zed ? $ ",
             "It's sunny today! It's a known fact",
             "YIPPEE! You won the prize for the best squeezeborough!",
             "--------------- DAY 1 / 1---------------",
             "How many 1kg bags of sugar",
             "How many Lemons",
             "How many liters of water",
             "How much is a glass of your ",
             "SQUEEZEBOROUGH",
             "10 cents",
             "Sales for the day:",
             "Income for the day:",
             "Press any key to continue . . . ",
             "Yay! You win, you business-loving tycoon!",
             "Your goal was $1 and you made $ ",
             "Do you want to play again (y/n)? ",
             "Press any key to continue . . . ",
         }) {
        std::size_t found = out.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << text << "\n" << out;
        at = found + 1;
    }
    // Piped answers are not echoed: the name shows only where the game puts it.
    EXPECT_EQ(out.find("Zed\n"), std::string::npos);
}

// --seed N: the generator starts from N whatever the clock says, so the
// same seed and answers play the same game, and another seed another one.
TEST(Piped, SeedPlaysTheSameGameAgain) {
    const std::string answers = tempPath("seed_answers.txt");
    std::ofstream(answers) << "Zed\n3\n50\n1\n4\n1\n25\n0\n2\n0\n25\n0\n0\n0\n25\nn\n";
    // With --seed on the machine's own clock, without it at the pinned start.
    auto play = [&](std::vector<std::string> arguments) {
        const std::string screen = tempPath("seed_screen.txt");
        Launcher launcher;
        launcher.realClock = arguments.size() > 1;
        launcher.arguments = std::move(arguments);
        int status = runWithFiles(fakeTimeAt(kCalmStart), answers, screen, 30, launcher);
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::string out = readFile(screen);
        std::remove(screen.c_str());
        return out;
    };
    const std::string byClock = play({"--quick"});
    const std::string seeded = play({"--quick", "--seed", "1704067200"});
    const std::string again = play({"--seed=1704067200", "-q"});
    const std::string other = play({"--quick", "--seed=1704067201"});
    std::remove(answers.c_str());
    EXPECT_NE(byClock.find("DAY 3 / 3"), std::string::npos) << byClock;
    EXPECT_TRUE(seeded == byClock);
    EXPECT_TRUE(again == byClock);
    EXPECT_FALSE(other == byClock);
    // The first day's cash after its prize, $9.06 + $10 (tests/e2e/play_e2e.cpp),
    // and not with the other seed, whose first draw gives $9.09 to start.
    EXPECT_NE(byClock.find("$19.06"), std::string::npos) << byClock;
    EXPECT_EQ(other.find("$19.06"), std::string::npos) << other;
}

// With nothing to read the game ends at its first read, the name prompt,
// with status 0, instead of asking forever.
TEST(Piped, EmptyInputEndsAtTheFirstRead) {
    const std::string screen = tempPath("null_screen.txt");
    int status = runWithFiles(fakeTimeAt(kCalmStart), "/dev/null", screen, 40);
    std::string out = readFile(screen);
    std::remove(screen.c_str());

    ASSERT_NE(status, -1) << "did not end\n" << out;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::size_t prompt = out.find("What's your name? ");
    ASSERT_NE(prompt, std::string::npos) << out;
    std::string rest = out.substr(prompt + 18);
    EXPECT_EQ(rest.find_first_not_of(" \n"), std::string::npos)
        << "written after the first read: " << rest;
}

}  // namespace
