// The game told for a screen reader (--screen-reader): whole games played
// by a scripted player, read back as the lines a listener hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/startup.h"
#include "driver.h"
#include "hall/store.h"
#include "journal/journal.h"
#include "rules/state.h"
#include "screens/purchase.h"
#include "screens/resume.h"
#include "screens/weather.h"
#include "support/harness.h"
#include "support/scratch.h"
#ifndef SQUEEZE_NO_VTERM
#include "support/vt_screen.h"
#endif

namespace {

// Seed 1 with the answers below: a sunny day 1 and a cloudy day 2, each
// with the consolation dollar. Every figure was worked out by hand from
// the generator's draws and the rules (tests/e2e/pinned_days.py models
// them apart from the game's code).
const std::string kDayOne = "1\n4\n2\n25\n";
const std::string kTwoDayGame = "Ann\n2\n50\n" + kDayOne + "k" + kDayOne + "kn\nk";
// Piped, no key press is waited for.
const std::string kPipedGame = "Ann\n2\n50\n" + kDayOne + kDayOne + "n\n";

const std::vector<std::string> kDayOneLines = {
    "Day 1 of 2.",
    "Sunny: a fifth more sales.",
    "It's a known fact that lemonade tastes better in sun!",
    "You get $1.00. Cash $6.41.",
    "Stock: none.",
    "Quog's prices: sugar $1.24 a bag, lemons $0.20 each, water $0.24 a liter.",
    "How many 1 kg bags of sugar? (0 to 5, $1.24 a bag)",
    "1",
    "Bought 1 bag of sugar for $1.24. Cash $5.17.",
    "How many lemons? (0 to 25, $0.20 each)",
    "4",
    "Bought 4 lemons for $0.80. Cash $4.37.",
    "How many liters of water? (0 to 18, $0.24 a liter)",
    "2",
    "Bought 2 liters of water for $0.48. Cash $3.89.",
    "Enough for 8 glasses.",
    "Price of a glass, in cents (1 to 100)?",
    "25",
    "Price: 25 cents.",
    "Sold 8 glasses at 25 cents for $2.00. Cash $5.89.",
    "Press any key to continue.",
};

const std::vector<std::string> kDayTwoLines = {
    "Day 2 of 2.",
    "Cloudy: the usual sales.",
    "You get $1.00. Cash $6.89.",
    "Stock: 0.6 bags of sugar, enough for 0 glasses.",
    "Quog's prices: sugar $1.45 a bag, lemons $0.24 each, water $0.10 a liter.",
    "Market news: Drug water is trending now!!! Regular water is cheap!",
    "Bought 1 bag of sugar for $1.45. Cash $5.44.",
    "Bought 4 lemons for $0.96. Cash $4.48.",
    "Bought 2 liters of water for $0.20. Cash $4.28.",
    "Enough for 8 glasses.",
    "Sold 7 glasses at 25 cents for $1.75. Cash $6.03.",
    "You lose, you Gronk-Fizzle, sour offspring of a Lemon!!!",
    "Your goal was $50.00 and you made $6.03.",
    "Do you want to play again? (y or n)",
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Where `wanted` shows in `lines` in that order, each a whole line; the
// first that does not is reported.
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted,
                   std::size_t from = 0) {
    std::size_t at = from;
    for (const std::string& line : wanted) {
        while (at < lines.size() && lines[at] != line) ++at;
        ASSERT_LT(at, lines.size()) << "not said, or not in order: " << line;
        ++at;
    }
}

// Where `wanted` shows in `lines` as lines in a row, from the first place
// its first line does.
void expectInARow(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    auto first = std::find(lines.begin(), lines.end(), wanted.front());
    ASSERT_NE(first, lines.end()) << "not said: " << wanted.front();
    const auto count = static_cast<std::ptrdiff_t>(wanted.size());
    ASSERT_GE(lines.end() - first, count) << "said last: " << wanted.front();
    EXPECT_EQ(std::vector<std::string>(first, first + count), wanted);
}

// A picture's line: a character that draws (a bar, a slash, an underscore
// ...) or a run of two of them, or fewer letters than anything else.
bool looksDrawn(const std::string& line) {
    const std::string drawing = "|\\/_=~^#@<>[]{}`";
    int letters = 0, others = 0;
    char before = ' ';
    for (char c : line) {
        if (drawing.find(c) != std::string::npos) return true;
        if (c == before && std::string("-*().:").find(c) != std::string::npos) {
            if (c != '.' || line.find("...") == std::string::npos) return true;
        }
        if (std::isalnum(static_cast<unsigned char>(c))) {
            ++letters;
        } else if (c != ' ') {
            ++others;
        }
        before = c;
    }
    return letters <= others;
}

// A session whose game is told, on a terminal or with both ends piped.
struct ToldSession {
    explicit ToldSession(const std::string& keys, bool terminal = true)
        : session(keys, Session::kClock, terminal, terminal) {
        session.platform.told = true;
        installPlatform(session.platform);  // the console takes the told mode
    }
    int play() {
        RunOptions options;
        options.haveSeed = true;
        options.seed = 1;
        return session.runProgram(options);
    }
    const std::string& out() const { return session.platform.output; }
    Session session;
};

TEST(ToldGame, AWholeGameIsToldInPlainLinesWithEveryFactOfTheDay) {
    ToldSession s(kTwoDayGame);
    ASSERT_EQ(s.play(), 0);
    EXPECT_EQ(s.session.platform.unread(), "");
    const std::string& out = s.out();
    for (char c : out) {
        const auto byte = static_cast<unsigned char>(c);
        ASSERT_TRUE(byte >= 0x20 || c == '\n') << "control byte " << int(byte);
    }
    const std::vector<std::string> lines = linesOf(out);
    for (const std::string& line : lines) EXPECT_FALSE(looksDrawn(line)) << line;
    expectInOrder(lines, {"Squeezeborough, a product of Quog.", "What's your name?", "Ann",
                          "Yo Ann! For how many days would you like to play? (1 or more)", "2",
                          "You will play 2 days.",
                          "How much dough would you like to be rolling in after 2 days, in "
                          "dollars (more than 0)?",
                          "50", "Your goal is $50.00."});
    // Each fact of day 1 in turn: nothing between two of them but other facts.
    const auto dayOne = std::find(lines.begin(), lines.end(), "Day 1 of 2.") - lines.begin();
    expectInOrder(lines, kDayOneLines, static_cast<std::size_t>(dayOne));
    expectInOrder(lines, kDayTwoLines, static_cast<std::size_t>(dayOne));
    // The title once, and no wait but the key presses.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Squeezeborough, a product of Quog."), 1);
    EXPECT_EQ(s.session.platform.sleeps(), std::vector<int>{});
}

TEST(ToldGame, EachReadComesRightAfterItsQuestionLine) {
    for (bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "on a terminal" : "piped");
        ToldSession s(terminal ? kTwoDayGame : kPipedGame, terminal);
        ASSERT_EQ(s.play(), 0);
        const std::vector<std::size_t>& reads = s.session.platform.readOffsets;
        // Piped: no key press is waited for; the lines of answers are read.
        ASSERT_EQ(reads.size(), terminal ? 3u + 2 * 5 + 2 : 3u + 2 * 4 + 1);
        for (std::size_t at : reads) {
            const std::string before = s.out().substr(0, at);
            ASSERT_FALSE(before.empty());
            ASSERT_EQ(before.back(), '\n') << "the question is a whole line";
            const std::vector<std::string> lines = linesOf(before);
            const std::string& question = lines.back();
            const bool asks =
                question.find('?') != std::string::npos || question == "Press any key to continue.";
            EXPECT_TRUE(asks) << "the last line before a read: " << question;
        }
    }
}

TEST(ToldGame, APipedTranscriptHasTheToldLinesAndNoAnswers) {
    ToldSession s(kPipedGame, false);
    ASSERT_EQ(s.play(), 0);
    const std::vector<std::string> lines = linesOf(s.out());
    std::vector<std::string> said;
    for (const std::string& line : kDayOneLines)
        if (line != "1" && line != "4" && line != "2" && line != "25") said.push_back(line);
    expectInOrder(lines, said);
    EXPECT_EQ(s.session.platform.echoed, "");
}

// At every number question '?' says the state, then the question again.
struct StateAsked {
    const char* name;
    std::string keys;                // up to and with the '?'
    std::string question;            // the question asked twice
    std::vector<std::string> state;  // what '?' says in between
};

const std::vector<std::string> kDayOneState = {
    "Day 1 of 2.",
    "Stock: none.",
    "Cash $6.41.",
    "Today's prices: sugar $1.24 a bag, lemons $0.20 each, water $0.24 a liter.",
    "Your goal is $50.00 after 2 days.",
};

class ToldState : public ::testing::TestWithParam<StateAsked> {};

TEST_P(ToldState, QuestionMarkSaysTheStateAndAsksAgain) {
    const StateAsked& p = GetParam();
    ToldSession s(p.keys + "\n");
    s.play();  // the keys run out after the question comes again
    const std::vector<std::string> lines = linesOf(s.out());
    auto asked = std::find(lines.begin(), lines.end(), p.question);
    ASSERT_NE(asked, lines.end()) << s.out();
    std::vector<std::string> wanted = {p.keys.substr(p.keys.rfind('\n') + 1)};  // the echo
    wanted.insert(wanted.end(), p.state.begin(), p.state.end());
    wanted.push_back(p.question);
    const std::vector<std::string> after(asked + 1, lines.end());
    ASSERT_GE(after.size(), wanted.size());
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + wanted.size()), wanted);
}

INSTANTIATE_TEST_SUITE_P(
    ToldGame, ToldState,
    ::testing::Values(
        StateAsked{"Days",
                   "Ann\n?",
                   "Yo Ann! For how many days would you like to play? (1 or more)",
                   {"No game yet: first the number of days, then your goal."}},
        StateAsked{"Goal",
                   "Ann\n2\n?",
                   "How much dough would you like to be rolling in after 2 days, in dollars "
                   "(more than 0)?",
                   {"A game of 2 days; no goal yet."}},
        StateAsked{"Sugar", "Ann\n2\n50\n ?", "How many 1 kg bags of sugar? (0 to 5, $1.24 a bag)",
                   kDayOneState},
        StateAsked{"Lemons", "Ann\n2\n50\n0\n?", "How many lemons? (0 to 32, $0.20 each)",
                   kDayOneState},
        StateAsked{"Water", "Ann\n2\n50\n0\n0\n?",
                   "How many liters of water? (0 to 26, $0.24 a liter)", kDayOneState},
        StateAsked{"Price", "Ann\n2\n50\n0\n0\n0\n?", "Price of a glass, in cents (1 to 100)?",
                   kDayOneState}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToldGame, QuestionMarkIsAWrongAnswerWhenTheGameIsDrawn) {
    Session s("Ann\n2\n50\n0\n0\n0\n?\n");
    RunOptions options;
    options.haveSeed = true;
    options.seed = 1;
    s.runProgram(options);
    EXPECT_NE(s.platform.text.find("a letter!!!"), std::string::npos);
    EXPECT_EQ(s.platform.text.find("Stock:"), std::string::npos);
}

// Every refusal is a sentence, and the question follows it again.
struct Refusal {
    const char* name;
    std::string keys;
    std::string said;
    std::string question;
};

class ToldRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ToldRefusal, IsASentenceThenTheQuestionAgain) {
    const Refusal& p = GetParam();
    ToldSession s(p.keys);
    s.play();
    expectInARow(linesOf(s.out()), {p.said, p.question});
}

const std::string kSugarQuestion = "How many 1 kg bags of sugar? (0 to 5, $1.24 a bag)";
const std::string kPriceQuestion = "Price of a glass, in cents (1 to 100)?";

INSTANTIATE_TEST_SUITE_P(
    ToldGame, ToldRefusal,
    ::testing::Values(
        Refusal{"DaysNotANumber", "Ann\nmany\n", "Please enter a valid number!",
                "Yo Ann! For how many days would you like to play? (1 or more)"},
        Refusal{"GoalALetter", "Ann\n2\nlots\n", "You cannot roll in a letter, lol!",
                "How much dough would you like to be rolling in after 2 days, in dollars (more "
                "than 0)?"},
        Refusal{"GoalNothing", "Ann\n2\n0\n", "You cannot roll in a pile of no money, lol!",
                "How much dough would you like to be rolling in after 2 days, in dollars (more "
                "than 0)?"},
        Refusal{"SugarNotANumber", "Ann\n2\n50\nx\n", "Please enter a NUMBER.", kSugarQuestion},
        Refusal{"SugarNegative", "Ann\n2\n50\n-1\n", "You cannot buy a negative amount of sugar!",
                kSugarQuestion},
        Refusal{"SugarTooDear", "Ann\n2\n50\n6\n",
                "You cannot afford 6 bags of sugar, you peasant! They cost $7.44; you have $6.41.",
                kSugarQuestion},
        Refusal{"LemonsTooDear", "Ann\n2\n50\n0\n33\n",
                "You cannot afford 33 lemons, you peasant! They cost $6.60; you have $6.41.",
                "How many lemons? (0 to 32, $0.20 each)"},
        Refusal{"WaterTooDear", "Ann\n2\n50\n0\n0\n27\n",
                "You cannot afford 27 liters of water, you peasant! They cost $6.48; you have "
                "$6.41.",
                "How many liters of water? (0 to 26, $0.24 a liter)"},
        Refusal{"PriceALetter", "Ann\n2\n50\n0\n0\n0\nx\n", "Lemonade cannot cost a letter!!!",
                kPriceQuestion},
        Refusal{"PriceTooLow", "Ann\n2\n50\n0\n0\n0\n0\n",
                "Lemonade cannot cost that little, fool!", kPriceQuestion},
        Refusal{"PriceTooHigh", "Ann\n2\n50\n0\n0\n0\n101\n", "Lemonade cannot cost that much!!!",
                kPriceQuestion}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef SQUEEZE_NO_VTERM  // read back through the terminal emulator
// What a braille display shows of the answer's line, read back through a
// terminal: Backspace takes the character off as a terminal's own line
// editing does, so the line holds the answer that is taken.
TEST(ToldGame, TheAnswerLineShowsWhatBackspaceLeft) {
    ToldSession s("Ann\n2\n50\n12\b\n9\b\b\b2\n");  // 12 then Backspace; 9, three, 2
    s.play();
    const std::vector<std::string> lines = linesOf(s.out());
    expectInOrder(lines, {"Bought 1 bag of sugar for $1.24. Cash $5.17.",
                          "Bought 2 lemons for $0.40. Cash $4.77."});
    VtScreen terminal(60, 200);
    terminal.feed(s.out());
    std::vector<std::string> rows;
    for (int r = 0; r < terminal.rows(); ++r) rows.push_back(terminal.row(r));
    for (const auto& [question, shown] : {std::pair<std::string, std::string>{kSugarQuestion, "1"},
                                          {"How many lemons? (0 to 25, $0.20 each)", "2"}}) {
        auto at = std::find(rows.begin(), rows.end(), question);
        ASSERT_NE(at, rows.end()) << terminal.dump();
        ASSERT_NE(at + 1, rows.end());
        EXPECT_EQ(*(at + 1), shown) << question;
    }
}
#endif

TEST(ToldGame, NothingBoughtIsSaidToo) {
    ToldSession s("Ann\n2\n50\n0\n");
    s.play();
    EXPECT_NE(s.out().find("\nBought no sugar. Cash $6.41.\n"), std::string::npos) << s.out();
}

TEST(ToldGame, TheToldGameIsTheDrawnGame) {
    // The same seed and answers end with the same cash either way.
    static std::int64_t finalCash[2];
    static int which = 0;
    for (which = 0; which < 2; ++which) {
        Session s(kTwoDayGame);
        s.platform.told = which == 1;
        installPlatform(s.platform);
        RunOptions options;
        options.haveSeed = true;
        options.seed = 1;
        options.gameEnded = [](const GameState& state, GameResult) {
            finalCash[which] = state.totalCash;
        };
        ASSERT_EQ(s.runProgram(options), 0);
    }
    EXPECT_EQ(finalCash[0], 603);
    EXPECT_EQ(finalCash[1], 603);
}

// The day's event, as told with its effect on the cash.
struct EventTold {
    const char* name;
    int roll;
    std::int64_t cash;
    std::vector<std::string> said;
    bool bankrupt;
};

class ToldEvent : public ::testing::TestWithParam<EventTold> {};

TEST_P(ToldEvent, SaysTheJokeThenTheMoneyAndTheCash) {
    const EventTold& p = GetParam();
    ToldSession s("k");
    GameState state;
    state.additionalprofit = p.roll;
    state.totalCash = p.cash;
    EXPECT_EQ(s.session.run([&] { showEventScreen(state); }), p.bankrupt ? 0 : -1);
    expectInOrder(linesOf(s.out()), p.said);
}

INSTANTIATE_TEST_SUITE_P(
    ToldGame, ToldEvent,
    ::testing::Values(
        EventTold{"Burglary",
                  0,
                  641,
                  {"Alas! It seems that you have been burgled by some burglars! They stole $5 "
                   "from you!",
                   "A burglar took $5.00. Cash $1.41."},
                  false},
        EventTold{"BurglaryBankrupts",
                  0,
                  500,
                  {"A burglar took $5.00, and your cash of $5.00 cannot pay it.",
                   "You lose, you Gronk-Fizzle, sour offspring of a Lemon!!! You are too poor to "
                   "keep running your stand, lol!",
                   "Press any key to continue."},
                  true},
        EventTold{"Prize",
                  1,
                  641,
                  {"YIPPEE! You won the prize for the best squeezeborough! The LTG (Lemonade "
                   "Tasting Group) has given you $10 (lol), in bags of dimes.",
                   "You get $10.00. Cash $16.41."},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each weather: one short line with its effect on the sales, then its joke.
struct WeatherTold {
    const char* name;
    int roll;
    std::string picture;
};

class ToldWeather : public ::testing::TestWithParam<WeatherTold> {};

TEST_P(ToldWeather, IsOneShortLineWithItsEffect) {
    const WeatherTold& p = GetParam();
    ToldSession s("");
    GameState state;
    state.name = "Ann";
    state.day = 1;
    state.maxDays = 3;
    state.weather = p.roll;
    state.totalCash = 2500;
    ASSERT_EQ(s.session.run([&] { showWeatherScreen(state); }), -1);
    const std::vector<std::string> lines = linesOf(s.out());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Day 1 of 3.");
    EXPECT_EQ(lines[1], p.picture);
}

INSTANTIATE_TEST_SUITE_P(
    ToldGame, ToldWeather,
    ::testing::Values(WeatherTold{"Sunny", 50, "Sunny: a fifth more sales."},
                      WeatherTold{"Cloudy", 70, "Cloudy: the usual sales."},
                      WeatherTold{"Heatwave", 80, "A heatwave: half as many sales again."},
                      WeatherTold{"Rain", 90, "Rain: only half the usual sales."},
                      WeatherTold{"Snow", 95, "Snow: only a fifth of the usual sales."},
                      WeatherTold{"Meteor", 96, "A meteor: the usual sales, but a repair to pay."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToldGame, AMeteorSaysTheRepairAndTheCashLeft) {
    ToldSession s("");
    GameState state;
    state.day = 1;
    state.maxDays = 1;
    state.weather = 99;
    state.totalCash = 2500;
    ASSERT_EQ(s.session.run([&] { showWeatherScreen(state); }), -1);
    const std::vector<std::string> lines = linesOf(s.out());
    EXPECT_EQ(lines.back(), "The repair cost $20.00. Cash $5.00.");
}

// What a line leaves after the number a question takes is the next
// question's answer (the stream's way of reading numbers); told, the
// listener hears what was taken and for what, then what came of it.
struct LeftoverTold {
    const char* name;
    std::string keys;
    std::vector<std::string> said;  // in a row, from the first
};

class ToldLeftover : public ::testing::TestWithParam<LeftoverTold> {};

TEST_P(ToldLeftover, IsSaidAsItIsTaken) {
    const LeftoverTold& p = GetParam();
    ToldSession s(p.keys);
    s.play();
    expectInARow(linesOf(s.out()), p.said);
}

const std::string kDaysQuestion = "Yo Ann! For how many days would you like to play? (1 or more)";
const std::string kGoalQuestion =
    "How much dough would you like to be rolling in after 2 days, in dollars (more than 0)?";

INSTANTIATE_TEST_SUITE_P(
    ToldGame, ToldLeftover,
    ::testing::Values(
        LeftoverTold{
            "DaysLeaveTheGoal",
            "Ann\n2.5\n",
            {"2.5", "You will play 2 days.", kGoalQuestion,
             "The rest of your last line, .5, is taken for the goal.", "Your goal is $0.50."}},
        LeftoverTold{"TheWaterFromTheLemonsLine",
                     "Ann\n2\n50\n1\n4 2\n",
                     {"4 2", "Bought 4 lemons for $0.80. Cash $4.37.",
                      "How many liters of water? (0 to 18, $0.24 a liter)",
                      "The rest of your last line, 2, is taken for the water.",
                      "Bought 2 liters of water for $0.48. Cash $3.89."}},
        // A refusal drops nothing: the rest is the answer asked again.
        LeftoverTold{"ARefusalKeepsTheRest",
                     "Ann\n2\n50\n6 1\n",
                     {"You cannot afford 6 bags of sugar, you peasant! They cost $7.44; you have "
                      "$6.41.",
                      kSugarQuestion, "The rest of your last line, 1, is taken for the sugar.",
                      "Bought 1 bag of sugar for $1.24. Cash $5.17."}},
        // The price's fraction meets the next day's first question.
        LeftoverTold{
            "ThePriceLeavesAFractionForTheNextDay",
            "Ann\n2\n50\n1\n4\n2\n25.7\nk",
            {"How many 1 kg bags of sugar? (0 to 4, $1.45 a bag)",
             "The rest of your last line, .7, is taken for the sugar.", "Please enter a NUMBER.",
             "How many 1 kg bags of sugar? (0 to 4, $1.45 a bag)"}},
        LeftoverTold{"TheReplayAnswerLeavesTheDays",
                     "Ann\n2\n50\n" + kDayOne + "k" + kDayOne + "ky n\n",
                     {"y n", "A new game.", kDaysQuestion,
                      "The rest of your last line, n, is taken for the number of days.",
                      "Please enter a valid number!", kDaysQuestion}}),
    [](const auto& info) { return std::string(info.param.name); });

// Enter alone at a question, or '?' at a yes/no one: the question is said
// again (a yes/no one with what it stands on) and nothing is answered.
struct AskedAgain {
    const char* name;
    std::string keys;                 // up to the key that asks again, then Enter
    std::vector<std::string> before;  // the lines before that key's echo, last first asked
    std::string key;                  // its echo: "" for Enter alone
};

class ToldAskedAgain : public ::testing::TestWithParam<AskedAgain> {};

TEST_P(ToldAskedAgain, SaysTheQuestionAgain) {
    const AskedAgain& p = GetParam();
    ToldSession s(p.keys);
    s.play();
    std::vector<std::string> wanted = p.before;
    wanted.push_back(p.key);
    wanted.insert(wanted.end(), p.before.begin(), p.before.end());
    expectInARow(linesOf(s.out()), wanted);
}

const std::vector<std::string> kVerdict = {"Your goal was $50.00 and you made $6.03.",
                                           "Do you want to play again? (y or n)"};

INSTANTIATE_TEST_SUITE_P(
    ToldGame, ToldAskedAgain,
    ::testing::Values(AskedAgain{"EmptyEnterAtTheDays", "Ann\n\n", {kDaysQuestion}, ""},
                      AskedAgain{"EmptyEnterAtTheGoal", "Ann\n2\n\n", {kGoalQuestion}, ""},
                      AskedAgain{"EmptyEnterAtTheSugar", "Ann\n2\n50\n\n", {kSugarQuestion}, ""},
                      AskedAgain{
                          "EmptyEnterAtThePrice", "Ann\n2\n50\n0\n0\n0\n\n", {kPriceQuestion}, ""},
                      AskedAgain{"EmptyEnterAtTheVerdict",
                                 "Ann\n2\n50\n" + kDayOne + "k" + kDayOne + "k\n", kVerdict, ""},
                      AskedAgain{"QuestionMarkAtTheVerdict",
                                 "Ann\n2\n50\n" + kDayOne + "k" + kDayOne + "k?\n", kVerdict, "?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToldGame, QuestionMarkAtTheVerdictAnswersNothing) {
    // Then n is the answer: one game, and the run ends in order.
    ToldSession s("Ann\n2\n50\n" + kDayOne + "k" + kDayOne + "k?\nn\nk");
    EXPECT_EQ(s.play(), 0);
    const std::vector<std::string> lines = linesOf(s.out());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "A new game."), 0);
    expectInOrder(lines, {"?", kVerdict[1], "n", "No more games. Thanks for playing!",
                          "Press any key to continue."});
}

// The '?' that asks for a yes/no question again is no answer: the
// keyboard's watcher (the journal) never gets it, so the recording plays
// the same game drawn, where '?' would answer no.
std::vector<std::string> watchedLines;
TEST(ToldGame, QuestionMarkAtTheVerdictIsKeptFromTheJournal) {
    ToldSession s("Ann\n2\n50\n" + kDayOne + "k" + kDayOne + "k?\ny\n");
    watchedLines.clear();
    watchKeyboard([](KeyboardEvent event, std::string_view text) {
        if (event == KeyboardEvent::Line) watchedLines.emplace_back(text);
    });
    s.play();
    watchKeyboard(nullptr);
    EXPECT_EQ(watchedLines, (std::vector<std::string>{"Ann", "2", "50", "1", "4", "2", "25", "1",
                                                      "4", "2", "25", "y"}));
    expectInOrder(linesOf(s.out()), {"?", kVerdict[1], "y", "A new game."});
}

// '?' says the resume question again; "n" and the end of input (a closed
// window) each say what became of the cut-off game.
TEST(ToldGame, TheResumeQuestionIsSaidAgainAndEachAnswerToldAsKept) {
    const std::string where =
        "Ann's game was cut off on day 2 of 3, at the question: the price of a glass.";
    struct Case {
        std::string typed;
        ResumeAnswer answer;
        std::vector<std::string> told;  // after the question, '?' and the question again
    };
    const Case cases[] = {
        {"?\nn\n", ResumeAnswer::No, {"n", "Not taken up: that game is kept as a recording."}},
        {"?\n",
         ResumeAnswer::None,
         {"Not answered: that game is kept, and offered again at the next start."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ToldSession s(c.typed);
        CutOffPlace place;
        place.name = "Ann";
        place.day = 2;
        place.days = 3;
        place.question = "the price of a glass";
        ResumeAnswer answer = ResumeAnswer::Yes;
        EXPECT_EQ(s.session.run([&] { answer = askToResume(place); }), -1);
        EXPECT_EQ(answer, c.answer);
        std::vector<std::string> expected = {where, "Go on with it (y/n)?", "?", where,
                                             "Go on with it (y/n)?"};
        expected.insert(expected.end(), c.told.begin(), c.told.end());
        EXPECT_EQ(linesOf(s.out()), expected);
    }
}

TEST(ToldGame, AQuestionWithNothingAffordableSaysSoInWords) {
    ToldSession s("0\n");
    GameState state;
    state.totalCash = 120;
    state.costSugar = 182;
    EXPECT_EQ(s.session.run([&] { askPurchase(state, Good::Sugar); }), -1);
    expectInOrder(linesOf(s.out()),
                  {"How many 1 kg bags of sugar? (only 0: $1.82 a bag is more than your cash)", "0",
                   "Bought no sugar. Cash $1.20."});
}

// The end of input mid-game (Ctrl-D on an empty answer) is a way out too:
// the last line says what became of the game, kept by its journal or not.
TEST(ToldGame, TheEndOfInputSaysWhatBecameOfTheGame) {
    for (bool journal : {false, true}) {
        SCOPED_TRACE(journal ? "kept in a journal" : "no journal");
        ScratchFolder state;
        ScopedVariable stateVariable{kStateVariable, state.path()};
        ScopedVariable hallVariable{kHallVariable, state.in("hall.txt")};
        ToldSession s("Ann\n2\n50\n" + kDayOne + "k1\n");  // day 2, after the sugar
        RunOptions options;
        options.haveSeed = true;
        options.seed = 1;
        options.journal = journal;
        options.program = "test";
        EXPECT_EQ(s.session.runProgram(options), 0);
        closeJournal();
        const std::vector<std::string> lines = linesOf(s.out());
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "How many lemons? (0 to 22, $0.24 each)");
        EXPECT_EQ(lines.back(), journal ? "The game stops here, and is kept: start the game "
                                          "again to go on with it."
                                        : "The game stops here, and is not kept.");
    }
}

// --brief: each joke once a run, and no line that the next one says again
// (the price before the sales, the days before the goal's question). Seed
// 1 gives the consolation dollar on both days.
TEST(ToldGame, BriefTellsEachJokeOnceAndNothingTwiceInARow) {
    for (bool brief : {false, true}) {
        SCOPED_TRACE(brief ? "brief" : "in full");
        ToldSession s(kTwoDayGame);
        RunOptions options;
        options.haveSeed = true;
        options.seed = 1;
        options.brief = brief;
        ASSERT_EQ(s.session.runProgram(options), 0);
        const std::vector<std::string> lines = linesOf(s.out());
        const auto count = [&](const std::string& line) {
            return std::count(lines.begin(), lines.end(), line);
        };
        EXPECT_EQ(count("LOL! Your stand isn't good enough for an award, but at least you "
                        "weren't burgled! Here's a dollar so you don't go broke."),
                  brief ? 1 : 2);
        EXPECT_EQ(count("Price: 25 cents."), brief ? 0 : 2);
        EXPECT_EQ(count("You will play 2 days."), brief ? 0 : 1);
        EXPECT_EQ(count("Consolation: you get $1.00. Cash $6.89."), brief ? 1 : 0);
        EXPECT_EQ(count("You get $1.00. Cash $6.89."), brief ? 0 : 1);
        // What a day must still say.
        expectInOrder(lines, {"Day 2 of 2.", "Cloudy: the usual sales.",
                              "Stock: 0.6 bags of sugar, enough for 0 glasses.",
                              "Market news: Drug water is trending now!!! Regular water is cheap!",
                              "Price of a glass, in cents (1 to 100)?", "25",
                              "Sold 7 glasses at 25 cents for $1.75. Cash $6.03.",
                              "You lose, you Gronk-Fizzle, sour offspring of a Lemon!!!"});
    }
}

}  // namespace
