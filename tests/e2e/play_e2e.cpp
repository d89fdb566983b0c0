// Whole games of the real binary on a pseudo-terminal: what the player
// sees at the cells that matter, the keys at the keyboard, the exit status
// and the terminal's modes before, during and after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>

#include "e2e/pty_game.h"

namespace {

// The figures of these runs follow from the seed, the start time in
// seconds. They were worked out apart from the game's code, by
// tests/e2e/pinned_days.py, a model of the rules in a few lines of Python:
// the generator (state = state * 214013 + 2531011 mod 2^32, a draw is
// bits 16 to 30 of the state), the order of the draws (the starting cash;
// then per day the event, the weather, the lemon, water and sugar prices
// and the sales draw), the price ranges, the sales arithmetic and the
// weather factors.
//
// 2024-01-01 00:00:00 UTC: a starting cash of $9.06.
//   Day 1: a prize (event roll 1) and sun (weather 10): $19.06. Sugar $1.88,
//   lemons $0.41, water $0.14: no market warning. Buying one of each leaves
//   $16.63 and stock for 2 glasses; at 10 cents the sales draw 86 gives
//   100 %, 2 glasses, sun keeps 2 ((6 * 2 - 1) / 5), income $0.2: $16.83.
//   Day 2: a dollar (event roll 2) and rain (weather 88): $17.83, with 0.5 l
//   of water and 0.9 bags of sugar left. Sugar $3.84 (dear), lemons $0.39,
//   water $0.10 (cheap). Two lemons and a liter of water leave $16.95 and
//   stock for 4 glasses; the draw 97 gives 97 %, 3 glasses, rain halves
//   them to 1, income $0.1: $17.05.
constexpr long long kCalmStart = 1704067200;
// 55 seconds later: $5.85 to start, and the first day's weather roll is 99,
// a meteor the cash cannot pay.
constexpr long long kMeteorStart = kCalmStart + 55;

constexpr char kPausePrompt[] = "Press any key to continue . . . ";
constexpr char kReplayQuestion[] = "Do you want to play again (y/n)? ";
constexpr char kEnter[] = "\r";  // what the Enter key sends
constexpr char kBackspace[] = "\x7f";
constexpr char kCtrlC[] = "\x03";
constexpr char kCtrlD[] = "\x04";

constexpr double kStep = 15;  // seconds allowed for the next screen

class Terminal : public ::testing::Test {
  protected:
    void TearDown() override { closeGame(g); }

    // Waits for text at exactly (col, row); the screen goes with a failure.
    ::testing::AssertionResult shows(int col, int row, const std::string& text,
                                     double seconds = kStep) {
        return showsAt(g, col, row, text, seconds);
    }
    // Waits for text at exactly (col, row) with a blank cell after it.
    ::testing::AssertionResult standsAlone(int col, int row, const std::string& text) {
        if (waitForText(g, col, row, text + " ", kStep)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "\"" << text << "\" not alone at (" << col << "," << row << "): \""
               << g.screen.text(col, row, static_cast<int>(text.size()) + 1) << "\"\n"
               << screenDump(g);
    }
    // Waits for the cursor to stand at (col, row): output arrives in pieces.
    ::testing::AssertionResult cursorAt(int col, int row) {
        if (waitUntil(
                g, [&] { return g.screen.cursorCol() == col && g.screen.cursorRow() == row; },
                kStep))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cursor not at (" << col << "," << row << ")\n"
                                             << screenDump(g);
    }
    void answer(const std::string& keys) { typeKeys(g, keys + kEnter); }

    PtyGame g;
};

// The whole opening, with a name typed ahead during its waits; a Backspace
// at the days prompt; Ctrl-Z and SIGCONT at the first purchase; two days
// of trade whose numbers follow from the pinned seed (worked out above);
// the win, and the replay declined.
TEST_F(Terminal, TwoDayGameFromOpeningToReplayDeclined) {
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(shows(49, 1, "Please turn on"));
    EXPECT_TRUE(shows(49, 2, "fullscreen mode."));
    EXPECT_EQ(g.screen.fg(49, 1), 14);
    EXPECT_TRUE(inGameModes(currentModes(g)));
    ASSERT_GT(findGame(g), 0);

    // Typed now, read only by the name prompt: no frame may show it.
    typeKeys(g, std::string("Zed") + kEnter);
    bool shownEarly = false;
    auto opening = [&](int col, int row, const std::string& text) {
        bool found = waitUntil(
            g,
            [&] {
                // Once the name prompt is up, the echo is due; the raw
                // output below covers frames that came in one read with it.
                shownEarly = shownEarly ||
                             (screenContains(g, "Zed") && !screenContains(g, "What's your name?"));
                return g.screen.text(col, row, static_cast<int>(text.size())) == text;
            },
            kOpeningLimit);
        return found ? ::testing::AssertionSuccess()
                     : ::testing::AssertionFailure() << text << " missing\n"
                                                     << screenDump(g);
    };
    ASSERT_TRUE(opening(45, 39, "0%"));
    EXPECT_TRUE(shows(40, 38, "is loading..."));
    EXPECT_EQ(g.screen.fg(40, 38), 15);
    EXPECT_EQ(g.screen.fg(45, 39), 10);
    ASSERT_TRUE(opening(33, 40, "Nein nein nein nein nein!!!!!"));
    EXPECT_EQ(g.screen.fg(33, 40), 12);
    EXPECT_TRUE(shows(42, 39, "-99999%"));
    ASSERT_TRUE(opening(31, 38, "is finally done loading... :P"));
    EXPECT_TRUE(shows(27, 39, "Oh by the way, you should know that:"));
    EXPECT_TRUE(
        shows(0, 40, "1 liter of water makes 4 glasses of lemonade, a lemon makes 2 glasses of"));
    EXPECT_TRUE(shows(14, 48, "P.S. Lemonade cannot cost more than $1.00!!!"));
    EXPECT_EQ(g.screen.fg(14, 48), 10);
    EXPECT_FALSE(shownEarly) << "keys typed during the opening were shown";

    ASSERT_TRUE(shows(0, kNameRow, kNamePrompt));
    double openingSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - g.started).count();
    // faketime pins the start time only: the opening's waits are real.
    EXPECT_GE(openingSeconds, 13.7);
    EXPECT_EQ(g.screen.fg(0, kNameRow), 11);
    std::size_t prompt = g.output.find("What's your name?");
    ASSERT_NE(prompt, std::string::npos);
    EXPECT_EQ(g.output.substr(0, prompt).find("Zed"), std::string::npos);
    // The typed-ahead line is taken as the name and echoed after the prompt.
    ASSERT_TRUE(shows(59, kNameRow, "Zed"));
    EXPECT_EQ(g.screen.fg(59, kNameRow), 11);

    const std::string days = daysPrompt("Zed");
    ASSERT_TRUE(shows(kDaysCol, kDaysRow, days));
    const int daysAnswer = kDaysCol + static_cast<int>(days.size());
    EXPECT_EQ(g.screen.fg(kDaysCol, kDaysRow), 14);
    typeKeys(g, "29");
    ASSERT_TRUE(shows(daysAnswer, 53, "29"));
    typeKeys(g, kBackspace);
    ASSERT_TRUE(waitUntil(
        g, [&] { return g.screen.text(daysAnswer, 53, 2) == "2 "; }, kStep))
        << screenDump(g);
    typeKeys(g, kEnter);
    ASSERT_TRUE(
        shows(0, 54, "  How much dough would you like to be rolling in after 2 day(s), Zed ? $ "));
    answer("1");

    // Day 1: sunshine, the prize, then the shop.
    ASSERT_TRUE(shows(2, 13, "It's sunny today! It's a known fact"));
    EXPECT_TRUE(shows(2, 14, "that lemonade tastes better in sun!"));
    EXPECT_EQ(g.screen.fg(2, 13), 14);
    ASSERT_TRUE(shows(2, 17, "YIPPEE! You won the prize for the best squeezeborough!"));
    EXPECT_TRUE(shows(1, 18, "The LTG (Lemonade Tasting Group) has given you $10 (lol)"));
    EXPECT_TRUE(shows(11, 15, "*Each bag is filled with dimes lol"));

    ASSERT_TRUE(shows(0, 0, "--------------- DAY 1 / 2---------------"));
    EXPECT_EQ(g.screen.fg(0, 0), 15);
    ASSERT_TRUE(shows(4, 18, "How many 1kg bags of sugar"));
    EXPECT_TRUE(standsAlone(32, 5, "$19.06"));
    EXPECT_EQ(g.screen.fg(33, 5), 11);
    EXPECT_TRUE(standsAlone(32, 2, "0.00"));
    EXPECT_TRUE(standsAlone(32, 6, "0"));
    EXPECT_TRUE(shows(10, 12, "Quog's Shop"));
    EXPECT_TRUE(shows(2, 14, "Sugar ;"));
    EXPECT_TRUE(standsAlone(16, 14, "$1.88"));
    EXPECT_TRUE(standsAlone(16, 15, "$0.41"));
    EXPECT_TRUE(standsAlone(16, 16, "$0.14"));
    // No price is cheap or dear enough for a warning: the panel's title alone.
    EXPECT_TRUE(shows(43, 0, "GLOBAL MARKET WARNINGS!!!"));
    for (int row = 2; row <= 13; ++row)
        EXPECT_EQ(g.screen.text(43, row, 31), std::string(31, ' ')) << "row " << row;
    EXPECT_TRUE(shows(4, 19, "would you like?"));
    EXPECT_TRUE(shows(55, 18, "Hi. I'm Quog."));
    EXPECT_TRUE(cursorAt(16, 20));

    // Ctrl-Z at the prompt: the game stops and the shell gets its modes
    // back; SIGCONT brings the game and its own modes back.
    ASSERT_TRUE(stopWithCtrlZ(g, kStep));
    EXPECT_TRUE(sameModes(currentModes(g), g.shellModes));
    kill(-g.job, SIGCONT);
    ASSERT_TRUE(waitUntil(
        g, [&] { return processState(g.game) != 'T' && inGameModes(currentModes(g)); }, kStep));

    answer("1");
    ASSERT_TRUE(shows(8, 18, "How many Lemons"));
    EXPECT_TRUE(standsAlone(32, 4, "1.00"));
    answer("1");
    ASSERT_TRUE(shows(4, 18, "How many liters of water"));
    EXPECT_TRUE(standsAlone(32, 2, "1.00"));
    answer("1");
    ASSERT_TRUE(shows(43, 0, "How much is a glass of your "));
    EXPECT_TRUE(shows(43, 1, "worthless lemonade worth "));
    EXPECT_TRUE(shows(43, 2, "in cents?"));
    EXPECT_TRUE(standsAlone(32, 3, "1.00"));
    EXPECT_TRUE(standsAlone(32, 6, "2"));
    EXPECT_TRUE(standsAlone(32, 5, "$16.63"));
    EXPECT_TRUE(cursorAt(43, 3));
    answer("10");

    ASSERT_TRUE(shows(0, 12, "Sales for the day:"));
    ASSERT_TRUE(shows(0, 16, kPausePrompt));
    EXPECT_TRUE(shows(3, 6, "SQUEEZEBOROUGH"));
    EXPECT_TRUE(standsAlone(7, 7, "10 cents"));
    EXPECT_EQ(g.screen.fg(7, 7), 12);
    EXPECT_TRUE(standsAlone(22, 12, "2"));
    EXPECT_TRUE(shows(0, 14, "Income for the day:"));
    EXPECT_TRUE(standsAlone(22, 14, "$0.2"));
    typeKeys(g, " ");

    // Day 2: rain that names the player, a consolation dollar, what is
    // left of day 1's stock, cheap water and dear sugar.
    ASSERT_TRUE(shows(1, 21, "Rain, Rain, go away. Come back another day."));
    EXPECT_TRUE(shows(1, 22, "Little Zed wants to sell lemonade."));
    ASSERT_TRUE(shows(1, 16, "LOL! Your stand isn't good enough for an award,"));
    ASSERT_TRUE(shows(0, 0, "--------------- DAY 2 / 2---------------"));
    ASSERT_TRUE(shows(4, 18, "How many 1kg bags of sugar"));
    EXPECT_TRUE(standsAlone(32, 5, "$17.83"));
    EXPECT_TRUE(standsAlone(32, 2, "0.00"));
    EXPECT_TRUE(standsAlone(32, 3, "0.50"));
    EXPECT_TRUE(standsAlone(32, 4, "0.90"));
    EXPECT_TRUE(standsAlone(32, 6, "0"));
    EXPECT_TRUE(standsAlone(16, 14, "$3.84"));
    EXPECT_TRUE(standsAlone(16, 15, "$0.39"));
    EXPECT_TRUE(standsAlone(16, 16, "$0.10"));
    EXPECT_TRUE(shows(43, 4, "Drug water is trending now!!!"));
    EXPECT_TRUE(shows(43, 5, "Regular water is cheap!"));
    EXPECT_TRUE(shows(43, 9, "Scientists try to make girls!"));
    EXPECT_TRUE(shows(43, 10, "Sugar is now expensive!"));
    EXPECT_EQ(g.screen.text(43, 2, 31), std::string(31, ' '));
    answer("0");
    ASSERT_TRUE(shows(8, 18, "How many Lemons"));
    answer("2");
    ASSERT_TRUE(shows(4, 18, "How many liters of water"));
    answer("1");
    ASSERT_TRUE(shows(43, 0, "How much is a glass of your "));
    EXPECT_TRUE(standsAlone(32, 2, "2.00"));
    EXPECT_TRUE(standsAlone(32, 3, "1.50"));
    EXPECT_TRUE(standsAlone(32, 6, "4"));
    EXPECT_TRUE(standsAlone(32, 5, "$16.95"));
    answer("10");
    ASSERT_TRUE(shows(0, 16, kPausePrompt));
    EXPECT_TRUE(standsAlone(22, 12, "1"));
    EXPECT_TRUE(standsAlone(22, 14, "$0.1"));
    typeKeys(g, "x");

    // The verdict: a goal of $1 is won.
    ASSERT_TRUE(shows(18, 27, "Yay! You win, you business-loving tycoon!"));
    EXPECT_EQ(g.screen.fg(18, 27), 14);
    EXPECT_TRUE(standsAlone(5, 29, "Your goal was $1 and you made $ 17.05"));
    ASSERT_TRUE(shows(6, 30, kReplayQuestion));
    answer("n");
    ASSERT_TRUE(shows(0, 31, kPausePrompt));
    expectCleanEnd(g, "q", kStep);
}

// 'Yes' starts another game: the days are asked again, the name is not.
// Ctrl-D at that prompt then ends the run in order.
TEST_F(Terminal, ReplayWithYesThenCtrlDAtThePrompt) {
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(playOpening(g, "Ann", "1", "1"));
    ASSERT_TRUE(shows(4, 18, "How many 1kg bags of sugar", 20));
    for (int i = 0; i < 3; ++i) answer("0");
    ASSERT_TRUE(shows(43, 0, "How much is a glass of your "));
    answer("50");
    ASSERT_TRUE(shows(0, 16, kPausePrompt));
    EXPECT_TRUE(standsAlone(22, 12, "0"));
    EXPECT_TRUE(standsAlone(22, 14, "$0"));
    typeKeys(g, " ");
    ASSERT_TRUE(shows(6, 30, kReplayQuestion));

    std::size_t replayAt = g.output.size();
    answer("Yes");
    // The new game's first screen, whole: a draw may reach the terminal
    // in more than one read.
    const std::string daysPrompt = "Yo Ann! For how many days would you like to play? ";
    ASSERT_TRUE(waitUntil(
        g,
        [&] {
            return g.screen.text(13, 1, static_cast<int>(daysPrompt.size())) == daysPrompt &&
                   g.screen.row(0).empty() && !screenContains(g, kReplayQuestion);
        },
        kStep))
        << screenDump(g);
    EXPECT_EQ(g.screen.fg(13, 1), 14);
    EXPECT_EQ(g.output.find("What's your name", replayAt), std::string::npos);
    EXPECT_TRUE(inGameModes(currentModes(g)));
    expectCleanEnd(g, kCtrlD, kStep);
}

// A meteor on the first day with $5 to $10 in hand: the bankruptcy screen,
// no event screen and no verdict, a key press and status 0.
TEST_F(Terminal, MeteorOnTheFirstDayBankrupts) {
    startGame(g, fakeTimeAt(kMeteorStart));
    ASSERT_TRUE(playOpening(g, "Bob", "1", "5"));

    ASSERT_TRUE(shows(9, 24, "Oh dear... It seems like a meteor has crashed", 20));
    EXPECT_TRUE(shows(9, 25, "into your stand! It will cost $20 to repair it."));
    EXPECT_EQ(g.screen.fg(9, 24), 15);
    std::size_t meteorAt = g.output.size();

    ASSERT_TRUE(shows(3, 18, "You lose, you Gronk-Fizzle, sour offspring of a Lemon!!!"));
    EXPECT_TRUE(shows(7, 19, "You are too poor to keep running your stand, lol!"));
    EXPECT_TRUE(shows(2, 20, "Since you are so unlucky, we will not even let you play again!"));
    EXPECT_TRUE(shows(3, 21, "If you really want to play again, then rerun the program!!!"));
    ASSERT_TRUE(shows(0, 22, kPausePrompt));
    EXPECT_EQ(g.screen.fg(3, 18), 15);
    std::string after = g.output.substr(meteorAt);
    for (const char* never : {"YIPPEE", "LOL!", "Alas!", "DAY 1", "play again (y/n)"})
        EXPECT_EQ(after.find(never), std::string::npos) << never;
    expectCleanEnd(g, " ", kStep);
}

// Ctrl-C in the middle of the opening: the game dies of the signal and
// leaves the terminal as it found it.
TEST_F(Terminal, CtrlCEndsTheGameWithTheTerminalRestored) {
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(shows(45, 39, "0%", kOpeningLimit));
    ASSERT_GT(findGame(g), 0);
    EXPECT_TRUE(inGameModes(currentModes(g)));
    typeKeys(g, kCtrlC);
    int status = waitForEnd(g, kStep);
    ASSERT_NE(status, -1) << "the game did not end";
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(sameModes(currentModes(g), g.shellModes));
    // Default colours (xterm's sgr0) and a visible cursor for whatever
    // comes next.
    EXPECT_NE(g.output.rfind("\x1b[m"), std::string::npos);
    EXPECT_TRUE(waitUntil(
        g, [&] { return g.screen.cursorCol() == 0; }, kStep));
}

}  // namespace
