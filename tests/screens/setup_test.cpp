/*
 * Puts the opening questions for name, days and goal to a scripted keyboard and checks the stored
 * answers, the text on screen and its colours. Each test opens a Session on the keys to be typed
 * and calls the questions inside s.run, which gives -1 when they return and 0 when the program
 * ends. Refused answers are checked by replaying the output up to the wait under the error
 * message, because the screen is cleared afterwards. The SetupDialogue tests ask several questions
 * in a row, where characters left unread by one are taken by the next.
 */
#include "screens/setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"
#include "support/harness.h"

namespace {

const std::string kDaysPrompt = "             Yo Sam! For how many days would you like to play? ";
const std::string kBadNumber = "                      Please enter a valid number!";
// Fits only a player called Sam with 5 days; tests with other values spell out their own prompt.
const std::string kGoalPrompt =
    "  How much dough would you like to be rolling in after 5 day(s), Sam ? $ ";
const std::string kLetter = "                     You cannot roll in a letter, lol!";
const std::string kNoMoney = "                   You cannot roll in a pile of no money, lol!";

// A row as read back from the screen: its trailing blank is not seen.
std::string shown(const std::string& prompt) {
    // For text of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // result is empty.
    return prompt.substr(0, prompt.find_last_not_of(' ') + 1);
}

// Fills in what the earlier questions would have stored, so that a later one can be tested by
// itself. askGoal prints maxDays in its prompt, while askDays overwrites it.
GameState player(const std::string& name, int maxDays = 0) {
    GameState state;
    state.name = name;
    state.maxDays = maxDays;
    return state;
}

// The screen as it stood at the i-th wait (the error message still up).
std::string screenAtWait(const Session& s, std::size_t i) {
    // seen goes up only on Sleep events, because && skips the increment for other kinds, so i
    // counts waits from 0 and not events.
    std::size_t seen = 0;
    for (const auto& e : s.platform.events)
        if (e.kind == ScriptedPlatform::Event::Sleep && seen++ == i)
            return screenTextAt(s.platform.output, e.offset);
    ADD_FAILURE() << "no wait number " << i;
    return "";
}

// Every cell of a row from first to last was written in fg (at the
// moment given, or now).
void expectColour(VtScreen& screen, int row, int first, int last, int fg,
                  const ScriptedPlatform::Event* moment = nullptr) {
    for (int col = first; col <= last; ++col)
        EXPECT_EQ(writtenFg(screen, col, row, moment), fg) << "cell " << col << "," << row;
}

TEST(AskName, AsksInTealUnderTheBriefingAndTakesTheWholeLine) {
    const struct {
        std::string typed;
        std::string name;
    } cases[] = {{"Sam\n", "Sam"}, {"Sam the Lemon Man\n", "Sam the Lemon Man"}, {"\n", ""}};
    for (const auto& c : cases) {
        Session s(c.typed + "7\n");
        initScreen(fYELLOW, bBLACK);
        GameState state;
        ASSERT_EQ(s.run([&] { askName(state); }), -1);
        EXPECT_EQ(state.name, c.name);
        EXPECT_EQ(s.platform.unread(), "7\n") << "the name takes its line and no more";

        const std::string prompt = "Yo homie! Welcome to the Squeezeborough. What's your name? ";
        VtScreen& screen = s.screen();
        EXPECT_EQ(screen.row(0), "");
        EXPECT_EQ(screen.row(1), "");
        EXPECT_EQ(screen.row(2), shown(prompt + c.name));
        // The last column is the end of prompt and name together: 59 + 3 - 1 = 61 for Sam. With no
        // name it is 58, the prompt's closing blank, which must be teal as well.
        expectColour(screen, 2, 0, static_cast<int>(prompt.size() + c.name.size()) - 1,
                     fBRIGHT_TEAL);
        EXPECT_EQ(currentAttribute(), fYELLOW) << "yellow again once the name is in";
    }
}

TEST(AskDays, PromptCarriesTheNameOnTheSecondRow) {
    const struct {
        std::string name;
        std::string line;
    } cases[] = {
        {"Sam", kDaysPrompt + "12"},
        {"", "             Yo ! For how many days would you like to play? 12"},
        {"Mary Lou", "             Yo Mary Lou! For how many days would you like to play? 12"},
    };
    for (const auto& c : cases) {
        Session s("12\n");
        initScreen(fYELLOW, bBLACK);
        GameState state = player(c.name);
        ASSERT_EQ(s.run([&] { askDays(state); }), -1);
        EXPECT_EQ(state.maxDays, 12);
        EXPECT_EQ(s.screen().dump(), "\n" + c.line + "\n");
        EXPECT_TRUE(s.platform.events.empty());
    }
}

TEST(AskDays, EmptyLinesWriteNothingAndKeepWaiting) {
    Session s("\n\n7\n");
    initScreen(fYELLOW, bBLACK);
    GameState state = player("Sam");
    ASSERT_EQ(s.run([&] { askDays(state); }), -1);
    EXPECT_EQ(state.maxDays, 7);
    EXPECT_TRUE(s.platform.events.empty());
    // Each bare Enter moves the cursor down a row: the prompt is on row 1, row 2 stays blank and
    // the 7 is echoed on row 3.
    EXPECT_EQ(s.screen().dump(), "\n" + shown(kDaysPrompt) + "\n\n7\n");
}

// The answers fail in different ways: 0 and -2 are numbers below 1, abc is no number, and
// 99999999999 is past the 2147483647 that a 32-bit int can hold.
TEST(AskDays, BadAnswerGivesOneErrorCycleThenThePromptAloneAgain) {
    for (const std::string bad : {"0", "-2", "abc", "99999999999"}) {
        Session s(bad + " 9\n4\n");  // the rest of a bad line goes with it
        s.platform.keepWindows = true;
        initScreen(fYELLOW, bBLACK);
        setForegroundColor(fBRIGHT_WHITE);  // as a lost game leaves it
        GameState state = player("Sam");
        ASSERT_EQ(s.run([&] { askDays(state); }), -1) << bad;
        EXPECT_EQ(state.maxDays, 4) << bad;
        // Stops the case unless there was exactly one wait, since the checks below read events[0].
        ASSERT_EQ(s.platform.sleeps(), std::vector<int>{2000}) << bad;

        EXPECT_EQ(screenAtWait(s, 0), "\n" + kDaysPrompt + bad + " 9\n" + kBadNumber + "\n") << bad;
        VtScreen before(60, 200);
        before.feed(std::string_view(s.platform.output).substr(0, s.platform.events[0].offset));
        const ScriptedPlatform::Event* wait = &s.platform.events[0];
        // Column 61, two short of the prompt's length of 63, is the question mark, so the blanks
        // at both ends are left out. The first prompt keeps the white set before the call; the
        // repeated one is yellow.
        expectColour(before, 1, 13, static_cast<int>(kDaysPrompt.size()) - 2, fBRIGHT_WHITE, wait);
        expectColour(before, 2, 22, 49, fBRIGHT_RED, wait);

        VtScreen& screen = s.screen();
        EXPECT_EQ(screen.dump(), "\n" + kDaysPrompt + "4\n") << bad;
        expectColour(screen, 1, 13, static_cast<int>(kDaysPrompt.size()) - 2, fYELLOW);
    }
}

TEST(AskDays, LongBadEntryLeavesItsTailForTheNextAttempt) {
    {
        // 85 letters: the first cycle drops 80, the tail fails again at once,
        // so this message follows the prompt on its own row.
        Session s(std::string(85, 'x') + "\n6\n");
        initScreen(fYELLOW, bBLACK);
        GameState state = player("Sam");
        ASSERT_EQ(s.run([&] { askDays(state); }), -1);
        EXPECT_EQ(state.maxDays, 6);
        EXPECT_EQ(s.platform.sleeps(), (std::vector<int>{2000, 2000}));
        // Five letters are still in the buffer after the first cycle, so no Enter is echoed
        // between the second prompt and this message.
        EXPECT_EQ(screenAtWait(s, 1), "\n" + kDaysPrompt + kBadNumber + "\n");
    }
    {
        // 80 letters and a number: the number is taken with no more typing.
        Session s(std::string(80, 'x') + "12\n");
        initScreen(fYELLOW, bBLACK);
        GameState state = player("Sam");
        ASSERT_EQ(s.run([&] { askDays(state); }), -1);
        EXPECT_EQ(state.maxDays, 12);
        EXPECT_EQ(s.platform.sleeps(), std::vector<int>{2000});
        // The 12 was echoed with the letters before the screen was cleared, so nothing stands
        // after the repeated prompt.
        EXPECT_EQ(s.screen().dump(), "\n" + shown(kDaysPrompt) + "\n");
    }
}

// The letters fail first and cost one wait; the repeated prompt then finds no input, and run gives
// 0 in place of -1.
TEST(AskDays, EndsTheProgramWhenInputRunsOut) {
    Session s("abc");
    initScreen(fYELLOW, bBLACK);
    GameState state = player("Sam");
    EXPECT_EQ(s.run([&] { askDays(state); }), 0);
    EXPECT_EQ(s.platform.sleeps(), std::vector<int>{2000});
}

// An empty name leaves two blanks before the question mark. The prompt is on row 0, as askGoal,
// unlike askDays, leaves no blank row above it.
TEST(AskGoal, PromptCarriesDaysAndName) {
    Session s("50\n");
    initScreen(fYELLOW, bBLACK);
    setForegroundColor(fBRIGHT_WHITE);
    GameState state = player("", 30);
    ASSERT_EQ(s.run([&] { askGoal(state); }), -1);
    EXPECT_EQ(state.incomeGoal, 50.0);
    const std::string prompt =
        "  How much dough would you like to be rolling in after 30 day(s),  ? $ ";
    EXPECT_EQ(s.screen().row(0), prompt + "50");
    expectColour(s.screen(), 0, 2, static_cast<int>(prompt.size()) - 2, fBRIGHT_WHITE);
    EXPECT_TRUE(s.platform.events.empty());
}

// 1e999 is too large for a double and is refused like a letter, while -0.0 can be read but is not
// greater than zero. Refused rows expect the 20 typed on the second line.
TEST(AskGoal, TakesOnlyAPositiveNumber) {
    const struct {
        std::string typed;
        std::string message;  // empty when the goal is taken
        double goal;
    } cases[] = {
        {"50", "", 50.0},       {"1e3", "", 1000.0},    {"0.01", "", 0.01},
        {"$50", kLetter, 20.0}, {"abc", kLetter, 20.0}, {"1e999", kLetter, 20.0},
        {"0", kNoMoney, 20.0},  {"-5", kNoMoney, 20.0}, {"-0.0", kNoMoney, 20.0},
    };
    for (const auto& c : cases) {
        Session s(c.typed + "\n20\n");
        s.platform.keepWindows = true;
        initScreen(fYELLOW, bBLACK);
        setForegroundColor(fBRIGHT_WHITE);
        GameState state = player("Sam", 5);
        ASSERT_EQ(s.run([&] { askGoal(state); }), -1) << c.typed;
        EXPECT_EQ(state.incomeGoal, c.goal) << c.typed;
        if (c.message.empty()) {
            EXPECT_TRUE(s.platform.events.empty()) << c.typed;
            EXPECT_EQ(keyboard().peek(), '\n') << "the rest of the line stays";
            continue;
        }
        ASSERT_EQ(s.platform.sleeps(), std::vector<int>{2000}) << c.typed;
        // The answer's Enter and the message's own line break leave a blank row.
        EXPECT_EQ(screenAtWait(s, 0), kGoalPrompt + c.typed + "\n\n" + c.message + "\n") << c.typed;
        VtScreen before(60, 200);
        before.feed(std::string_view(s.platform.output).substr(0, s.platform.events[0].offset));
        const int first = static_cast<int>(c.message.find_first_not_of(' '));
        expectColour(before, 2, first, static_cast<int>(c.message.size()) - 1, fBRIGHT_RED,
                     &s.platform.events[0]);

        // Only the goal comes back, on the top row, in yellow.
        VtScreen& screen = s.screen();
        EXPECT_EQ(screen.dump(), kGoalPrompt + "20\n") << c.typed;
        expectColour(screen, 0, 2, static_cast<int>(kGoalPrompt.size()) - 2, fYELLOW);
        EXPECT_EQ(currentAttribute(), fYELLOW);
    }
}

// Reading the days stops at the first character that cannot belong to a whole number, so askDays
// takes 5 and leaves abc for askGoal.
TEST(SetupDialogue, DaysTypedAs5abcLeaveTheLettersForTheGoal) {
    Session s("5abc\n50\n");
    initScreen(fYELLOW, bBLACK);
    GameState state = player("Sam");
    ASSERT_EQ(s.run([&] {
        askDays(state);
        askGoal(state);
    }),
              -1);
    EXPECT_EQ(state.maxDays, 5);
    EXPECT_EQ(state.incomeGoal, 50.0);
    EXPECT_EQ(s.platform.sleeps(), std::vector<int>{2000});
    // The goal prompt fails at once on abc, without a key typed at it.
    EXPECT_EQ(screenAtWait(s, 0),
              "\n" + kDaysPrompt + "5abc\n" + shown(kGoalPrompt) + "\n" + kLetter + "\n");
    // The clear after the error takes the days row away too, which puts the repeated goal prompt
    // on row 0.
    EXPECT_EQ(s.screen().dump(), kGoalPrompt + "50\n");
}

// The whole-number read stops at the point, and the .7 that remains is a valid positive goal, so
// there is no error and no wait.
TEST(SetupDialogue, DaysTypedAs3Point7GiveAGoalOfPoint7FromTheSameLine) {
    Session s("3.7\n");
    initScreen(fYELLOW, bBLACK);
    GameState state = player("Sam");
    ASSERT_EQ(s.run([&] {
        askDays(state);
        askGoal(state);
    }),
              -1);
    EXPECT_EQ(state.maxDays, 3);
    EXPECT_EQ(state.incomeGoal, 0.7);
    EXPECT_TRUE(s.platform.events.empty());
    EXPECT_EQ(s.platform.unread(), "");
    const std::string goalPrompt =
        "  How much dough would you like to be rolling in after 3 day(s), Sam ? $";
    EXPECT_EQ(s.screen().dump(), "\n" + kDaysPrompt + "3.7\n" + goalPrompt + "\n");
}

TEST(SetupDialogue, FirstGameAsksInYellowAfterTheName) {
    Session s("Sam\n5\n50\n");
    initScreen(fYELLOW, bBLACK);
    GameState state;
    ASSERT_EQ(s.run([&] {
        askName(state);
        askDays(state);
        askGoal(state);
    }),
              -1);
    VtScreen& screen = s.screen();
    EXPECT_EQ(screen.row(2), "Yo homie! Welcome to the Squeezeborough. What's your name? Sam");
    EXPECT_EQ(screen.row(3), "");
    EXPECT_EQ(screen.row(4), kDaysPrompt + "5");
    EXPECT_EQ(screen.row(5), kGoalPrompt + "50");
    // The last column is the prompt's full length, 63, which takes in the closing blank and the
    // first typed character, so the echo must be yellow too.
    expectColour(screen, 4, 13, static_cast<int>(kDaysPrompt.size()), fYELLOW);
    expectColour(screen, 5, 2, static_cast<int>(kGoalPrompt.size()), fYELLOW);
}

}  // namespace
