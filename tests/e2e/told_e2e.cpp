// The real binary told for a screen reader (--screen-reader) on a
// pseudo-terminal of 80 x 24, with a terminal that can do everything and
// with TERM=dumb: each question is the last line before the cursor when
// the game waits, the answers are echoed plainly, no byte but text and
// line ends reaches the terminal, the terminal's modes come back, and
// after Ctrl-Z the question is said again.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <string>
#include <vector>

#include "e2e/pty_game.h"
#include "support/scratch.h"

namespace {

constexpr double kStep = 15;  // seconds allowed for the next question

// Seed 1, as tests/told_game_test.cpp plays it: figures worked out apart
// from the game's code (tests/e2e/pinned_days.py models the rules).
struct Step {
    std::string question;  // the last line written when the game waits
    std::string keys;      // then typed
    // The answer but its Enter is typed first, then Ctrl-Z and SIGCONT:
    // the question and the answer so far are said again.
    bool stopped = false;
};
const std::vector<Step> kGame = {
    {"What's your name?", "Ann\r"},
    {"Yo Ann! For how many days would you like to play? (1 or more)", "2\r"},
    {"How much dough would you like to be rolling in after 2 days, in dollars (more than 0)?",
     "50\r"},
    {"How many 1 kg bags of sugar? (0 to 5, $1.24 a bag)", "?\r"},
    {"How many 1 kg bags of sugar? (0 to 5, $1.24 a bag)", "1\r"},
    {"How many lemons? (0 to 25, $0.20 each)", "4\r", true},
    {"How many liters of water? (0 to 18, $0.24 a liter)", "2\r"},
    {"Price of a glass, in cents (1 to 100)?", "25\r"},
    {"Press any key to continue.", "k"},
    {"How many 1 kg bags of sugar? (0 to 4, $1.45 a bag)", "1\r"},
    {"How many lemons? (0 to 22, $0.24 each)", "4\r"},
    {"How many liters of water? (0 to 44, $0.10 a liter)", "2\r"},
    {"Price of a glass, in cents (1 to 100)?", "25\r"},
    {"Press any key to continue.", "k"},
    {"Do you want to play again? (y or n)", "n\r"},
};

// The facts the transcript must hold, each a whole line.
const std::vector<std::string> kSaid = {
    "Day 1 of 2.",
    "Sunny: a fifth more sales.",
    "You get $1.00. Cash $6.41.",
    "Stock: none.",
    "Quog's prices: sugar $1.24 a bag, lemons $0.20 each, water $0.24 a liter.",
    "Today's prices: sugar $1.24 a bag, lemons $0.20 each, water $0.24 a liter.",
    "Bought 1 bag of sugar for $1.24. Cash $5.17.",
    "Bought 4 lemons for $0.80. Cash $4.37.",
    "Bought 2 liters of water for $0.48. Cash $3.89.",
    "Enough for 8 glasses.",
    "Price: 25 cents.",
    "Sold 8 glasses at 25 cents for $2.00. Cash $5.89.",
    "Day 2 of 2.",
    "Market news: Drug water is trending now!!! Regular water is cheap!",
    "Sold 7 glasses at 25 cents for $1.75. Cash $6.03.",
    "Your goal was $50.00 and you made $6.03.",
};

std::string unixLines(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The game waits with the question as its last line, and nothing after it.
::testing::AssertionResult asksLast(PtyGame& g, const std::string& question) {
    if (waitUntil(
            g, [&] { return endsWith(unixLines(g.output), "\n" + question + "\n"); }, kStep))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "waiting for: " << question << "\nthe end of the output:\n"
           << unixLines(g.output).substr(g.output.size() > 600 ? g.output.size() - 600 : 0);
}

class Told : public ::testing::TestWithParam<const char*> {
  protected:
    void TearDown() override { closeGame(g); }
    PtyGame g;
};

TEST_P(Told, AWholeGameInPlainLinesEachQuestionLast) {
    g.rows = 24;
    g.cols = 80;
    g.launcher.arguments = {"--screen-reader", "--seed=1"};
    g.launcher.environment = {std::string("TERM=") + GetParam()};
    startGame(g, fakeTimeAt(1704067200));  // the seed is given: any time will do
    for (const Step& step : kGame) {
        ASSERT_TRUE(asksLast(g, step.question));
        if (step.stopped) {
            const std::string typed = step.keys.substr(0, step.keys.size() - 1);
            typeKeys(g, typed);
            ASSERT_TRUE(waitUntil(
                g, [&] { return endsWith(unixLines(g.output), "\n" + typed); }, kStep));
            ASSERT_TRUE(stopWithCtrlZ(g, kStep));
            EXPECT_TRUE(sameModes(currentModes(g), g.shellModes));
            const std::size_t before = g.output.size();
            kill(-g.job, SIGCONT);
            const std::string again = step.question + "\n" + typed;
            ASSERT_TRUE(waitUntil(
                g,
                [&] {
                    return inGameModes(currentModes(g)) &&
                           endsWith(unixLines(g.output.substr(before)), again);
                },
                kStep))
                << unixLines(g.output.substr(before));
            typeKeys(g, "\r");
            continue;
        }
        typeKeys(g, step.keys);
    }
    expectCleanEnd(g, "k", kStep);
    const std::string game = g.output.substr(0, g.output.find("Squeezeborough hall of fame"));
    for (char c : game) {
        const auto byte = static_cast<unsigned char>(c);
        ASSERT_TRUE(byte >= 0x20 || c == '\n' || c == '\r')
            << "control byte " << int(byte) << " in:\n"
            << game;
    }
    const std::string lines = "\n" + unixLines(game);
    for (const std::string& fact : kSaid)
        EXPECT_NE(lines.find("\n" + fact + "\n"), std::string::npos) << "not said: " << fact;
    // The answers come back as typed, each on its own line.
    EXPECT_NE(lines.find("\nPrice of a glass, in cents (1 to 100)?\n25\nPrice: 25 cents.\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, Told, ::testing::Values("xterm-256color", "dumb"),
                         [](const auto& info) {
                             return std::string(info.param) == "dumb" ? "Dumb" : "Xterm";
                         });

// A line of the told ending that is drawn, not said: a run of drawing
// characters (the chart's bars), columns (blanks lined up), a mark or a
// slash between figures (the table's "2/2", "1/1").
bool drawnOrColumns(const std::string& line) {
    if (line.find_first_of("#|>\\_=") != std::string::npos) return true;
    if (line.find("  ") != std::string::npos) return true;
    for (std::size_t at = line.find('/'); at != std::string::npos; at = line.find('/', at + 1))
        if (at > 0 && std::isdigit(static_cast<unsigned char>(line[at - 1]))) return true;
    return false;
}

// Plays one run's steps: each question is the last line when the game
// waits, then its keys are typed.
void playSteps(PtyGame& g, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        ASSERT_TRUE(asksLast(g, step.question));
        typeKeys(g, step.keys);
    }
}

// The runs of one test share a hall of fame and a state folder of their
// own: the games they cut off stay out of other tests' way.
std::vector<std::string> ownFiles(const ScratchFolder& folder) {
    return {"SQUEEZEBOROUGH_HALL_OF_FAME=" + folder.in("hall.txt"),
            "SQUEEZEBOROUGH_STATE_DIR=" + folder.in("state")};
}

void startTold(PtyGame& g, const ScratchFolder& folder) {
    g.rows = 24;
    g.cols = 80;
    g.launcher.arguments = {"--screen-reader", "--seed=1"};
    g.launcher.environment = ownFiles(folder);
    g.launcher.environment.push_back("TERM=xterm-256color");
    startGame(g, fakeTimeAt(1704067200));
}

const std::string kKept =
    "The game stops here, and is kept: start the game again to go on with it.";

// The fixed game of seed 1 told to its end, every key a listener may press
// heard: "2.5" at the days (its .5 is the goal, said as it is taken), an
// empty Enter, '?' at the yes/no question, then the hall of fame and the
// season in sentences. A second run ends with Ctrl-D on day 2; the third
// is offered it, hears the question again for '?', declines it (kept as a
// recording) and ends with Ctrl-C. Every way out says what became of it.
TEST(ToldToTheEnd, EveryKeyHeardAndTheEndingInSentences) {
    const std::string day1 = "How many 1 kg bags of sugar? (0 to 5, $1.24 a bag)";
    const std::string day2 = "How many 1 kg bags of sugar? (0 to 4, $1.45 a bag)";
    const std::string again = "Do you want to play again? (y or n)";
    ScratchFolder folder;
    {
        PtyGame g;
        startTold(g, folder);
        playSteps(g, {{"What's your name?", "Ann\r"},
                      {"Yo Ann! For how many days would you like to play? (1 or more)", "2.5\r"},
                      {day1, "\r"},
                      {day1, "1\r"},
                      {"How many lemons? (0 to 25, $0.20 each)", "4\r"},
                      {"How many liters of water? (0 to 18, $0.24 a liter)", "2\r"},
                      {"Price of a glass, in cents (1 to 100)?", "25\r"},
                      {"Press any key to continue.", "k"},
                      {day2, "1\r"},
                      {"How many lemons? (0 to 22, $0.24 each)", "4\r"},
                      {"How many liters of water? (0 to 44, $0.10 a liter)", "2\r"},
                      {"Price of a glass, in cents (1 to 100)?", "25\r"},
                      {"Press any key to continue.", "k"},
                      {again, "?\r"},
                      {again, "n\r"}});
        if (HasFatalFailure()) return closeGame(g);
        expectCleanEnd(g, "k", kStep);
        const std::string text = unixLines(g.output);
        for (char c : g.output) {
            const auto byte = static_cast<unsigned char>(c);
            ASSERT_TRUE(byte >= 0x20 || c == '\n' || c == '\r') << "control byte " << int(byte);
        }
        const std::string lines = "\n" + text;
        for (const std::string& said : std::vector<std::string>{
                 std::string("How much dough would you like to be rolling in after 2 days, in "
                             "dollars (more than "
                             "0)?\nThe rest of your last line, .5, is taken for the goal.\nYour "
                             "goal is $0.50.\n"),
                 day1 + "\n\n" + day1 + "\n1\n",
                 "Your goal was $0.50 and you made $6.03.\n" + again +
                     "\n?\nYour goal was $0.50 and you made $6.03.\n" + again + "\nn\n",
                 std::string(
                     "\nPress any key to continue.\n"
                     "Your game is number 1 of 1 in the hall of fame: up 31 cents a day, "
                     "won in 2 days.\n"
                     "Ann's season:\n"
                     "Day 1, sunny, a dollar: bought 1 sugar, 4 lemons, 2 water, sold 8 at 25 "
                     "cents for 2 dollars, cash $5.89.\n"
                     "Day 2, cloudy, a dollar: bought 1 sugar, 4 lemons, 2 water, sold 7 at 25 "
                     "cents for $1.75, cash $6.03.\n"
                     "Cash from $5.41 to $6.03, best day 1, worst day 2.\n")})
            EXPECT_NE(lines.find(said), std::string::npos) << "not said: " << said << "\nin:\n"
                                                           << text;
        // No line of the whole game, its ending too, is drawn or in columns.
        const std::string& ending = text;
        std::size_t start = 0;
        for (std::size_t end = ending.find('\n'); end != std::string::npos;
             start = end + 1, end = ending.find('\n', start))
            EXPECT_FALSE(drawnOrColumns(ending.substr(start, end - start)))
                << ending.substr(start, end - start);
        closeGame(g);
    }
    // The same game's hall of fame and season, asked for told.
    for (const auto& [arguments, wanted] :
         {std::pair<std::vector<std::string>, std::string>{
              {"--hall-of-fame", "--screen-reader"},
              "The best, by profit a day:\n"
              "Number 1: Ann, up 31 cents a day, won in 2 days.\n"},
          {{"--report", "1", "--screen-reader"},
           "Ann's season:\n"
           "Day 1, sunny, a dollar: bought 1 sugar, 4 lemons, 2 water, sold 8 at 25 cents for 2 "
           "dollars, cash $5.89.\n"
           "Day 2, cloudy, a dollar: bought 1 sugar, 4 lemons, 2 water, sold 7 at 25 cents for "
           "$1.75, cash $6.03.\n"
           "Cash from $5.41 to $6.03, best day 1, worst day 2.\n"}}) {
        Launcher told;
        told.arguments = arguments;
        told.environment = ownFiles(folder);
        const std::string out = folder.in("told.txt");
        ASSERT_EQ(runWithFiles(fakeTimeAt(1704067200), "/dev/null", out, kStep, told), 0);
        EXPECT_EQ(readFile(out), wanted) << arguments.front();
    }
    {
        PtyGame g;
        startTold(g, folder);
        playSteps(g, {{"What's your name?", "Ann\r"},
                      {"Yo Ann! For how many days would you like to play? (1 or more)", "2\r"},
                      {"How much dough would you like to be rolling in after 2 days, in dollars "
                       "(more than 0)?",
                       "50\r"},
                      {day1, "1\r"},
                      {"How many lemons? (0 to 25, $0.20 each)", "4\r"},
                      {"How many liters of water? (0 to 18, $0.24 a liter)", "2\r"},
                      {"Price of a glass, in cents (1 to 100)?", "25\r"},
                      {"Press any key to continue.", "k"},
                      {day2, "\x04"}});
        if (HasFatalFailure()) return closeGame(g);
        EXPECT_TRUE(waitUntil(
            g, [&] { return endsWith(unixLines(g.output), day2 + "\n" + kKept + "\n"); }, kStep))
            << unixLines(g.output);
        expectCleanEnd(g, "", kStep);
        closeGame(g);
    }
    {
        PtyGame g;
        startTold(g, folder);
        const std::string where =
            "Ann's game was cut off on day 2 of 2, at the question: how many bags of sugar to buy.";
        playSteps(g, {{"Go on with it (y/n)?", "?\r"}, {"Go on with it (y/n)?", "n\r"}});
        if (HasFatalFailure()) return closeGame(g);
        ASSERT_TRUE(waitUntil(
            g, [&] { return endsWith(unixLines(g.output), "\nWhat's your name?\n"); }, kStep));
        typeKeys(g, "Ad");
        ASSERT_TRUE(waitUntil(
            g, [&] { return endsWith(g.output, "Ad"); }, kStep));
        typeKeys(g, "\x03");
        const int status = waitForEnd(g, kStep);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
        const std::string text = unixLines(g.output);
        EXPECT_NE(text.find(where + "\nGo on with it (y/n)?\n?\n" + where +
                            "\nGo on with it (y/n)?\nn\n"
                            "Not taken up: that game is kept as a recording.\n"),
                  std::string::npos)
            << text;
        // Cut before its name is taken, a game has nothing to keep.
        EXPECT_TRUE(
            endsWith(text, "What's your name?\nAd\nThe game stops here, and is not kept.\n"))
            << text;
        closeGame(g);
    }
}

}  // namespace
