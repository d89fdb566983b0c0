// The game told for a screen reader (--screen-reader): whole games played
// by a scripted player, read back as the lines a listener hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "console/startup.h"
#include "driver.h"
#include "rules/state.h"
#include "screens/weather.h"
#include "support/harness.h"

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
    const std::vector<std::string> lines = linesOf(s.out());
    auto said = std::find(lines.begin(), lines.end(), p.said);
    ASSERT_NE(said, lines.end()) << s.out();
    ASSERT_NE(said + 1, lines.end());
    EXPECT_EQ(*(said + 1), p.question);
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
                "You cannot afford 6 kg of Sugar, you peasant! They cost $7.44; you have $6.41.",
                kSugarQuestion},
        Refusal{"PriceALetter", "Ann\n2\n50\n0\n0\n0\nx\n", "Lemonade cannot cost a letter!!!",
                kPriceQuestion},
        Refusal{"PriceTooLow", "Ann\n2\n50\n0\n0\n0\n0\n",
                "Lemonade cannot cost that little, fool!", kPriceQuestion},
        Refusal{"PriceTooHigh", "Ann\n2\n50\n0\n0\n0\n101\n", "Lemonade cannot cost that much!!!",
                kPriceQuestion}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToldGame, BackspaceErasesNothingAndTheConfirmationSaysWhatWasTaken) {
    ToldSession s("Ann\n2\n50\n3\b1\n");  // 3, Backspace, 1
    s.play();
    EXPECT_EQ(s.out().find('\b'), std::string::npos);
    EXPECT_NE(s.out().find("\n31\nBought 1 bag of sugar for $1.24. Cash $5.17.\n"),
              std::string::npos)
        << s.out();
}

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

}  // namespace
