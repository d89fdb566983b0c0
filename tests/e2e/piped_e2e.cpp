// The real binary with no terminal at all: answers from a file, the screen
// into a file, as under CI or `squeezeborough < answers.txt > screen.txt`.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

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
    std::remove(answers.c_str());
    std::remove(screen.c_str());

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
