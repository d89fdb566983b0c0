// Keys on the real binary as a player presses them: a lone Esc among the
// digits of an answer, Esc and Enter together, an accented letter and an
// Alt key at the pauses, and typing while standard output is redirected.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "e2e/pty_game.h"

namespace {

// 2024-01-01 00:00:00 UTC: a prize and sun on day 1, a dollar and rain on day 2.
constexpr long long kCalmStart = 1704067200;

const std::string kDaysPrompt = daysPrompt("Ann");
const std::string kGoalPrompt = goalPrompt("Ann", "2");
constexpr char kPausePrompt[] = "Press any key to continue . . . ";
constexpr char kReplayQuestion[] = "Do you want to play again (y/n)? ";
constexpr int kAnswerCol = 16;  // where the purchase answers are typed, on row 20
constexpr int kAnswerRow = 20;
constexpr char kEnter[] = "\r";
constexpr char kEscape[] = "\x1b";

constexpr double kStep = 15;
// Well past the time the bytes of one key may take to arrive, so that an
// Esc sent before it stands alone, even on a busy machine.
constexpr auto kQuietKeyboard = std::chrono::seconds(1);

std::string tempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/squeeze_e2e_" + std::to_string(getpid()) +
           "_" + name;
}

class Keys : public ::testing::Test {
  protected:
    void TearDown() override { closeGame(g); }

    ::testing::AssertionResult shows(int col, int row, const std::string& text,
                                     double seconds = kStep) {
        return showsAt(g, col, row, text, seconds);
    }

    // Waits for a row to read text and nothing more.
    ::testing::AssertionResult rowIs(int row, const std::string& text) {
        if (waitUntil(
                g, [&] { return g.screen.row(row) == text; }, kStep))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "row " << row << " is not \"" << text << "\"\n"
                                             << screenDump(g);
    }

    // One day with nothing bought and a price of 10 cents, up to its pause.
    void tradeNothing() {
        for (const char* row :
             {"How many 1kg bags of sugar", "How many Lemons", "How many liters of water"}) {
            ASSERT_TRUE(waitUntil(
                g, [&] { return screenContains(g, row); }, 20))
                << row << "\n"
                << screenDump(g);
            typeKeys(g, "0");
            // Nothing but the typed digit stands after the prompt.
            ASSERT_TRUE(shows(kAnswerCol, kAnswerRow, "0 "));
            typeKeys(g, kEnter);
        }
        ASSERT_TRUE(shows(43, 0, "How much is a glass of your "));
        typeKeys(g, std::string("10") + kEnter);
        ASSERT_TRUE(shows(0, 16, kPausePrompt));
    }

    PtyGame g;
};

// Esc and Enter together end the days answer at once; a lone Esc inside
// the goal is ignored and the digit after it taken; an accented letter at
// the first day's pause and Alt+k at the second are one key press each,
// so the next answers are read as typed and the replay is taken.
TEST_F(Keys, LoneEscAccentedLetterAndAltKeyOnATerminal) {
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(shows(0, kNameRow, kNamePrompt, kOpeningLimit));
    typeKeys(g, std::string("Ann") + kEnter);
    ASSERT_TRUE(shows(kDaysCol, kDaysRow, kDaysPrompt));

    typeKeys(g, std::string("2") + kEscape + kEnter);
    ASSERT_TRUE(shows(kGoalCol, kGoalRow, kGoalPrompt));
    const int goalCol = kGoalCol + static_cast<int>(kGoalPrompt.size());
    typeKeys(g, "1");
    ASSERT_TRUE(shows(goalCol, 54, "1"));
    typeKeys(g, kEscape);
    std::this_thread::sleep_for(kQuietKeyboard);
    typeKeys(g, "0");
    ASSERT_TRUE(shows(goalCol, 54, "10 "));
    typeKeys(g, kEnter);

    ASSERT_TRUE(shows(0, 0, "--------------- DAY 1 / 2---------------", 20));
    tradeNothing();
    typeKeys(g, "\xc3\xa9");  // é

    ASSERT_TRUE(shows(0, 0, "--------------- DAY 2 / 2---------------", 20));
    tradeNothing();
    typeKeys(g, "\x1bk");  // Alt+k

    ASSERT_TRUE(shows(5, 29, "Your goal was $10 and you made $ "));
    ASSERT_TRUE(shows(6, 30, kReplayQuestion));
    typeKeys(g, "y");
    ASSERT_TRUE(shows(6 + static_cast<int>(std::string(kReplayQuestion).size()), 30, "y "));
    typeKeys(g, kEnter);
    ASSERT_TRUE(shows(13, 1, kDaysPrompt));
    EXPECT_EQ(g.output.find("NUMBER"), std::string::npos) << "a stray byte was read as an answer";
    expectCleanEnd(g, "\x04", kStep);
}

// `squeezeborough > file` at a terminal: the typing shows on the terminal,
// Backspace and all, and the file holds the game's text alone, as when
// the answers come from a file.
TEST_F(Keys, TypingWithOutputRedirectedShowsOnTheTerminalOnly) {
    const std::string path = tempPath("redirected.txt");
    startGame(g, fakeTimeAt(kCalmStart), path);
    std::string out;
    auto fileHas = [&](const std::string& text) {
        return waitUntil(
            g,
            [&] {
                out = readFile(path);
                return out.find(text) != std::string::npos;
            },
            kOpeningLimit);
    };
    ASSERT_TRUE(fileHas("What's your name? ")) << out;
    typeKeys(g, std::string("Zo\xc3\xa8") + "\x7f" + "\xc3\xab" + kEnter);
    ASSERT_TRUE(rowIs(0, "Zo\xc3\xab"));
    ASSERT_TRUE(fileHas("Yo Zo\xc3\xab! For how many days would you like to play? ")) << out;
    typeKeys(g, std::string("2") + kEnter);
    ASSERT_TRUE(rowIs(1, "2"));
    ASSERT_TRUE(fileHas("after 2 day(s), Zo\xc3\xab ? $ ")) << out;
    typeKeys(g, std::string("5") + kEnter);
    ASSERT_TRUE(rowIs(2, "5"));
    ASSERT_TRUE(fileHas("How many 1kg bags of sugar")) << out;
    expectCleanEnd(g, "\x04", kStep);

    out = readFile(path);
    std::remove(path.c_str());
    EXPECT_NE(out.find(std::string("What's your name? \n") + std::string(13, ' ') +
                       "Yo Zo\xc3\xab! For how many days would you like to play?   How much "
                       "dough would you like to be rolling in after 2 day(s), Zo\xc3\xab ? $ "),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find('\b'), std::string::npos) << "the echo went into the file";
    EXPECT_EQ(out.find("Zo\xc3\xa8"), std::string::npos) << "the echo went into the file";
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    // The terminal shows the typing alone.
    EXPECT_EQ(g.screen.row(3), "");
    EXPECT_FALSE(screenContains(g, "What's your name?"));
}

}  // namespace
