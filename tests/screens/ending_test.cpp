/*
 * Checks the two ways a game ends: showVerdict, which compares the cash with the goal, draws a win
 * or lose screen and asks about a replay, and Lose, which draws the same gravestone and ends the
 * run after a key. Each test scripts the keys in a Session, runs the ending and then looks at the
 * result twice, as cells on the emulated screen and as raw written lines. The raw lines are needed
 * for padding, since trailing blanks do not show in a screen row. Both views count rows from the
 * top-left corner, so drawing must begin there.
 */
#include "screens/ending.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"
#include "support/harness.h"

namespace {

// Screen rows of the win screen, drawn from the top-left corner.
constexpr int kGlassTop = 0, kGlassRows = 17;
// The rows stack without gaps: 17 of glass and 5 of banner put the blank band at 22, and its 5
// rows put the message at 27. A change in the height of one part moves all the constants below it.
constexpr int kBannerTop = 17, kBannerRows = 5;
constexpr int kWinBlankTop = 22;
constexpr int kWinMessageRow = 27;
constexpr int kWinGoalRow = 29;
// Screen rows of the lose screen and of the bankruptcy screen.
constexpr int kGraveRows = 15;
constexpr int kLoseBlankTop = 15;
constexpr int kLoseMessageRow = 18;
constexpr int kLoseGoalRow = 20;

const std::string kWinMessage =
    "                  Yay! You win, you business-loving tycoon!       ";
const std::string kVerdictLoseMessage =
    "  You lose, you Gronk-Fizzle, sour offspring of a Lemon!!!";
const std::string kQuestion = "      Do you want to play again (y/n)? ";

// The goal is in dollars and the cash in cents, so stateWith(50, 5000) sits exactly on the goal.
GameState stateWith(double goal, std::int64_t cents) {
    GameState state;
    state.incomeGoal = goal;
    state.totalCash = cents;
    return state;
}

// Runs the verdict on a fresh yellow screen, as the driver leaves it.
bool runVerdict(Session& s, GameState& state) {
    initScreen(fYELLOW, bBLACK);
    bool again = false;
    // The -1 goes with an ending that hands control back, unlike Lose, for which the same call is
    // expected to give 0. The answer travels out through the captured variable.
    EXPECT_EQ(s.run([&] { again = showVerdict(state); }), -1);
    return again;
}

// The lines the program wrote, escape sequences taken out, split at '\n'.
std::vector<std::string> writtenLines(const std::string& output) {
    // Matches an escape, a bracket, parameters and one closing letter, which covers colour and
    // cursor sequences. Text placed by a cursor move therefore joins the line being written, and
    // an index equals a screen row only while rows are ended by '\n'.
    static const std::regex escape("\x1b\\[[0-9;?]*[A-Za-z]");
    std::string text = std::regex_replace(output, escape, "");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // The piece after the last '\n' counts as a line too, so a prompt without a line end is kept
    // and empty output gives one empty line.
    lines.push_back(text.substr(start));
    return lines;
}

// Smallest first and largest last drawn column over rows [top, top + count).
std::pair<int, int> columnSpan(VtScreen& screen, int top, int count) {
    // Rows with nothing drawn are skipped. If all are blank the result stays {1000, -1}, which
    // cannot match a real span.
    int first = 1000, last = -1;
    for (int r = top; r < top + count; ++r) {
        if (screen.firstCol(r) < 0) continue;
        first = std::min(first, screen.firstCol(r));
        last = std::max(last, screen.lastCol(r));
    }
    return {first, last};
}

// Every cell written on a row, blanks included, up to column `width`.
void expectRowColour(VtScreen& screen, int row, int width, int colour) {
    // ASSERT_EQ leaves only this helper at the first wrong cell, so a bad row reports once and the
    // calling test goes on.
    for (int c = 0; c < width; ++c)
        ASSERT_EQ(writtenFg(screen, c, row), colour) << "row " << row << " column " << c;
}

TEST(EndingVerdict, GoalTestIsExactInCents) {
    struct Case {
        double goal;
        std::int64_t cents;
        bool wins;
    };
    // Reaching the goal exactly wins only if the double holds it exactly, as 50 does. The double
    // nearest 0.10 is slightly above it, so 10 cents lose, although multiplying by 100 in double
    // arithmetic would round to exactly 10 and win.
    const Case cases[] = {
        {20.10, 2010, false},  // 20.10 as a double is a hair above 20.1
        {20.10, 2011, true},  {0.10, 10, false}, {0.10, 11, true},
        {50, 5000, true},     {50, 4999, false}, {1234567, 123456700, true},
    };
    for (const Case& c : cases) {
        Session s("n\n");
        GameState state = stateWith(c.goal, c.cents);
        runVerdict(s, state);
        VtScreen& screen = s.screen();
        int messageRow = c.wins ? kWinMessageRow : kLoseMessageRow;
        std::string expected = c.wins ? "Yay! You win" : "You lose";
        EXPECT_NE(screen.row(messageRow).find(expected), std::string::npos)
            << c.goal << " against " << c.cents << " cents\n"
            << screen.dump();
    }
}

TEST(EndingVerdict, WinScreenLayoutAndColours) {
    Session s("n\n");
    GameState state = stateWith(50, 6237);
    runVerdict(s, state);
    VtScreen& screen = s.screen();

    // The glass: 17 rows within columns 27 to 45, the straw's top at the far right.
    EXPECT_EQ(columnSpan(screen, kGlassTop, kGlassRows), std::make_pair(27, 45));
    // columnSpan passes over blank rows, so a gap in the picture has to be looked for separately.
    for (int r = kGlassTop; r < kGlassTop + kGlassRows; ++r)
        EXPECT_GE(screen.firstCol(r), 0) << "glass row " << r << " is blank";
    EXPECT_EQ(screen.lastCol(kGlassTop), 45);
    EXPECT_GT(screen.lastCol(kGlassTop), screen.lastCol(kGlassTop + 10));  // leans out
    // The banner: five rows within columns 12 to 62, starting right under the glass.
    EXPECT_EQ(columnSpan(screen, kBannerTop, kBannerRows), std::make_pair(12, 62));
    for (int r = kBannerTop; r < kBannerTop + kBannerRows; ++r)
        EXPECT_GE(screen.firstCol(r), 12) << "banner row " << r;
    EXPECT_EQ(screen.firstCol(kBannerTop), 12);
    for (int r = kWinBlankTop; r < kWinMessageRow; ++r) EXPECT_EQ(screen.row(r), "");

    // The trailing blanks of kWinMessage are absent here because a screen row is read without
    // them; the written line further down is compared in full.
    EXPECT_EQ(screen.row(kWinMessageRow),
              "                  Yay! You win, you business-loving tycoon!");
    EXPECT_EQ(screen.row(kWinMessageRow + 1), "");
    EXPECT_EQ(screen.row(kWinGoalRow), "     Your goal was $50 and you made $ 62.37");
    // The n at the end is the typed answer, shown after the question.
    EXPECT_EQ(screen.row(kWinGoalRow + 1), kQuestion + "n");

    // All in yellow, the blank band and the question included.
    for (int r = 0; r <= kWinGoalRow; ++r) {
        // The blank band has no drawn column to measure, so its written width of 68 is given
        // directly.
        int width = r >= kWinBlankTop && r < kWinMessageRow ? 68 : screen.lastCol(r) + 1;
        expectRowColour(screen, r, width, 14);
    }
    expectRowColour(screen, kWinGoalRow + 1, static_cast<int>(kQuestion.size()), 14);

    const std::vector<std::string> lines = writtenLines(s.platform.text);
    for (int r = kWinBlankTop; r < kWinMessageRow; ++r)
        EXPECT_EQ(lines[r], std::string(68, ' ')) << "blank row " << r;
    EXPECT_EQ(lines[kWinMessageRow], kWinMessage);
    EXPECT_EQ(lines[kWinMessageRow + 1], "");
}

// The gravestone, shared by the verdict's loss and by bankruptcy.
// `start`: where in the text the picture begins.
void expectGravestone(Session& s, std::size_t start = 0) {
    VtScreen& screen = s.screen();
    EXPECT_EQ(columnSpan(screen, 0, kGraveRows), std::make_pair(8, 44));
    // The bird, perched on the stone.
    EXPECT_EQ(columnSpan(screen, 0, 3), std::make_pair(23, 27));
    // The stone: left edge 16, right edge 35 or 36, marks past it on two rows.
    EXPECT_EQ(columnSpan(screen, 3, 10).first, 16);
    for (int r = 3; r < 13; ++r) {
        EXPECT_GE(screen.firstCol(r), 16) << "stone row " << r;
        // Rows 10 and 11 carry the marks that stick out to column 39, and row 3 is left out of the
        // check on the right edge.
        if (r == 10 || r == 11) {
            EXPECT_EQ(screen.lastCol(r), 39) << "stone row " << r;
        } else if (r > 3) {
            EXPECT_TRUE(screen.lastCol(r) == 35 || screen.lastCol(r) == 36) << "stone row " << r;
        }
    }
    // Flowers on both sides of the foot, grass under everything.
    std::string flowers = screen.row(13);
    // Column 16 is the stone's left edge and 36 its furthest right edge, so these two slices lie
    // outside it. The second substr throws if the row is shorter than 37 characters.
    EXPECT_NE(flowers.substr(0, 16).find('*'), std::string::npos);
    EXPECT_NE(flowers.substr(37).find('*'), std::string::npos);
    EXPECT_EQ(screen.firstCol(14), 9);
    EXPECT_EQ(screen.lastCol(14), 44);

    // Three colours follow one another: 7 for the bird, stone and flowers, 10 for the grass and 15
    // for the blank rows, where it stays on for the messages. The width of 46 is the shortest
    // length allowed for a written picture row, so padding is included.
    for (int r = 0; r < 14; ++r) expectRowColour(screen, r, 46, 7);
    expectRowColour(screen, 14, 46, 10);
    for (int r = kLoseBlankTop; r < kLoseBlankTop + 3; ++r) {
        EXPECT_EQ(screen.row(r), "");
        expectRowColour(screen, r, 50, 15);
    }

    const std::vector<std::string> lines = writtenLines(s.platform.text.substr(start));
    // The drawing ends at column 44, so lengths of 46 to 50 mean that the rows are padded with
    // blanks, which only the written text can show.
    for (int r = 0; r < kGraveRows; ++r) {
        EXPECT_GE(lines[r].size(), 46u) << "gravestone row " << r;
        EXPECT_LE(lines[r].size(), 50u) << "gravestone row " << r;
    }
    for (int r = kLoseBlankTop; r < kLoseBlankTop + 3; ++r)
        EXPECT_EQ(lines[r], std::string(50, ' ')) << "blank row " << r;
}

TEST(EndingVerdict, LoseScreenLayoutAndColours) {
    Session s("n\n");
    // The smallest kind of loss: 2010 cents against a goal of 20.10, whose double is slightly
    // higher. The goal line still shows 20.1 on both sides.
    GameState state = stateWith(20.10, 2010);
    runVerdict(s, state);
    expectGravestone(s);

    VtScreen& screen = s.screen();
    EXPECT_EQ(screen.row(kLoseMessageRow), kVerdictLoseMessage);
    EXPECT_EQ(screen.row(kLoseMessageRow + 1), "");
    EXPECT_EQ(screen.row(kLoseGoalRow), "     Your goal was $20.1 and you made $ 20.1");
    EXPECT_EQ(screen.row(kLoseGoalRow + 1), kQuestion + "n");
    for (int r = kLoseMessageRow; r <= kLoseGoalRow + 1; ++r)
        expectRowColour(screen, r, screen.lastCol(r) + 1, 15);
    EXPECT_EQ(writtenLines(s.platform.text)[kLoseMessageRow], kVerdictLoseMessage);
}

TEST(EndingVerdict, GoalLineUsesTheGeneralFormat) {
    struct Case {
        double goal;
        std::int64_t cents;
        int row;
        std::string line;
    };
    // Numbers are shown with six significant digits and no trailing zeros: 1050 cents print as
    // 10.5, and 1,234,567.89 dollars as 1.23457e+06. The row in each case depends on whether the
    // cash reaches the goal.
    const Case cases[] = {
        {50, 6237, kWinGoalRow, "     Your goal was $50 and you made $ 62.37"},
        {10, 1050, kWinGoalRow, "     Your goal was $10 and you made $ 10.5"},
        {1234567, 5000, kLoseGoalRow, "     Your goal was $1.23457e+06 and you made $ 50"},
        {20.10, 2010, kLoseGoalRow, "     Your goal was $20.1 and you made $ 20.1"},
        {0.5, 0, kLoseGoalRow, "     Your goal was $0.5 and you made $ 0"},
        {5, 123456789, kWinGoalRow, "     Your goal was $5 and you made $ 1.23457e+06"},
    };
    for (const Case& c : cases) {
        Session s("n\n");
        GameState state = stateWith(c.goal, c.cents);
        runVerdict(s, state);
        EXPECT_EQ(s.screen().row(c.row), c.line);
    }
}

TEST(EndingVerdict, ReplayAnswers) {
    struct Case {
        std::string keys;
        bool again;
    };
    // Only the whole word y or yes counts, in any mix of cases, so ye, yeah and yes! mean no.
    const Case cases[] = {
        {"y\n", true},   {"Y\n", true},     {"yes\n", true},    {"Yes\n", true},
        {"YES\n", true}, {"yEs\n", true},   {"  \n y\n", true},  // blanks and empty lines skipped
        {"ye\n", false}, {"yeah\n", false}, {"n\n", false},     {"no\n", false},
        {"1\n", false},  {"yes!\n", false}, {"", false},  // end of input: an empty answer
    };
    for (const Case& c : cases) {
        Session s(c.keys);
        GameState state = stateWith(50, 6237);
        EXPECT_EQ(runVerdict(s, state), c.again) << "answer '" << c.keys << "'";
        VtScreen& screen = s.screen();
        // A yes clears the screen and puts the cursor in the top-left corner for the next game,
        // while any other answer leaves the result on view.
        if (c.again) {
            EXPECT_EQ(screen.dump(), "") << "answer '" << c.keys << "' leaves the screen";
            EXPECT_EQ(screen.cursorCol(), 0);
            EXPECT_EQ(screen.cursorRow(), 0);
        } else {
            EXPECT_EQ(screen.row(kWinGoalRow), "     Your goal was $50 and you made $ 62.37")
                << "answer '" << c.keys << "' cleared the screen";
        }
    }
}

TEST(EndingVerdict, ReplayTakesOneWordAndLeavesTheRest) {
    Session s("y n\n");
    GameState state = stateWith(50, 6237);
    EXPECT_TRUE(runVerdict(s, state));
    // The blank before the n is still there, so reading stops right after the first word and the
    // next prompt finds the rest of the line.
    std::string rest;
    std::getline(keyboard(), rest);
    EXPECT_EQ(rest, " n");
}

TEST(EndingVerdict, ColourLeftStandingFollowsTheOutcome) {
    struct Case {
        std::int64_t cents;
        int colour;
    };
    // One cent decides between winning and losing. The y clears the screen, so the new text lands
    // at the top left and shows which colour the ending left on.
    for (const Case& c : {Case{5000, 14}, Case{4999, 15}}) {
        Session s("y\n");
        GameState state = stateWith(50, c.cents);
        ASSERT_TRUE(runVerdict(s, state));
        writeText("Days?");
        EXPECT_EQ(s.screen().fg(0, 0), c.colour) << c.cents << " cents";
        EXPECT_EQ(currentAttribute(), c.colour);
    }
}

TEST(EndingLose, ShowsTheGravestoneAndEndsAfterAKey) {
    Session s("x");
    initScreen(fYELLOW, bBLACK);
    // Something already on the screen, away from the picture: Lose must not
    // clear it.
    setCoord(100, 58);
    writeText("earlier");
    setCoord(0, 0);
    // Taken after the earlier text and the move back to the corner, so that the written lines from
    // here on begin with row 0 of the picture.
    const std::size_t start = s.platform.text.size();
    // A result of 0 instead of -1 tells that Lose ended the run itself.
    EXPECT_EQ(s.run([] { Lose(GameState{}); }), 0);
    expectGravestone(s, start);

    const std::vector<std::string> messages = {
        "   You lose, you Gronk-Fizzle, sour offspring of a Lemon!!!",
        "       You are too poor to keep running your stand, lol! ",
        "  Since you are so unlucky, we will not even let you play again!",
        "   If you really want to play again, then rerun the program!!!",
    };
    const std::vector<std::string> lines = writtenLines(s.platform.text.substr(start));
    VtScreen& screen = s.screen();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[kLoseMessageRow + i], messages[i]);
        expectRowColour(screen, kLoseMessageRow + i, static_cast<int>(messages[i].size()), 15);
    }

    // One key press, taken after the last line is on the screen; nothing cleared.
    ASSERT_EQ(s.platform.events.size(), 1u);
    EXPECT_EQ(s.platform.events[0].kind, ScriptedPlatform::Event::Pause);
    // Rebuilds the screen from the output up to the moment of the pause; a message written only
    // after the key press would be missing from it.
    std::string atPause = screenTextAt(s.platform.output, s.platform.events[0].offset);
    EXPECT_NE(atPause.find(messages[3]), std::string::npos);
    EXPECT_EQ(s.platform.unread(), "");
    EXPECT_EQ(screen.text(100, 58, 7), "earlier") << "Lose cleared the screen";
}

TEST(EndingLose, SharesThePictureWithTheVerdictsLoss) {
    Session bankrupt;
    initScreen(fYELLOW, bBLACK);
    bankrupt.run([] { Lose(GameState{}); });
    Session verdict("n\n");
    GameState state = stateWith(50, 10);
    runVerdict(verdict, state);
    const std::vector<std::string> a = writtenLines(bankrupt.platform.text);
    const std::vector<std::string> b = writtenLines(verdict.platform.text);
    // Compares characters only, since writtenLines drops the colour sequences. The loop covers the
    // 15 picture rows and the 3 blank ones, and stops where the two endings begin to differ in
    // their messages.
    for (int r = 0; r < kLoseMessageRow; ++r) EXPECT_EQ(a[r], b[r]) << "row " << r;
}

}  // namespace
