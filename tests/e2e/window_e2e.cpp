// The real binary in terminals of other sizes than 200 x 60: what the
// window shows at 80 x 24, the notice in a terminal too small, resizes, and
// what the shell's screen looks like after Ctrl-Z and after Ctrl-C, and a
// name as long as an answer can be.
//
// Two runs through the whole 13.7 s opening, and one with --quick.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/pty_game.h"

namespace {

constexpr long long kCalmStart = 1704067200;  // 2024-01-01 00:00:00 UTC
constexpr double kStep = 15;
constexpr char kCtrlC[] = "\x03";
constexpr char kCtrlD[] = "\x04";

constexpr int kNamePromptLength = sizeof kNamePrompt - 1;  // 60

// A shell session in progress when the game is started from it.
const std::vector<std::string> kShellRows = {
    "ann@kiosk:~$ ls",
    "lemons.txt  recipes",
    "ann@kiosk:~$ squeezeborough",
};

std::string shellText() {
    std::string text;
    for (const std::string& row : kShellRows) text += row + "\n";
    return text;
}

// The name prompt in an 80 x 24 terminal. The console buffer holds the
// done screen in rows 0 to 48 and the prompt in row 51; the window, 24
// rows tall and following the cursor, shows rows 28 to 51: the bottom 24
// of the 25 rows 27 to 51 that a classic 80 x 25 console window shows.
// Rows 28 to 35 are the end of the lemon and the second half of the title
// (the opening's own drawing), then the briefing as the opening writes it.
std::vector<std::string> namePromptAt80x24() {
    std::vector<std::string> rows = {
        R"(                                        '.      .')",
        R"(                                          '.\/.')",
        R"(                                _                                       _)",
        R"(                               | |__    ___   ___   ___   _   _   ____ | |__)",
        R"(                               |  _ \  / _ \ | '_) / _ \ | | | | / _  ||  _ \)",
        R"(                               | (_) )( (_) )| |  ( (_) )| |_| |( (_| || | | |)",
        R"(                               |____/  \___/ |_|   \___/  \____| \__  ||_| |_|)",
        R"(                                                                 (___/)",
        "",
        "",
    };
    for (std::string line : briefingLines()) {
        line.erase(line.find_last_not_of(' ') + 1);
        rows.push_back(line);
    }
    std::string prompt = kNamePrompt;
    prompt.pop_back();  // the terminal keeps no trailing blank
    rows.insert(rows.end(), {"", "", prompt});
    return rows;
}
const std::vector<std::string> kNamePromptAt80x24 = namePromptAt80x24();

std::vector<std::string> rows(const PtyGame& g) {
    std::vector<std::string> out;
    for (int r = 0; r < g.screen.rows(); ++r) out.push_back(g.screen.row(r));
    return out;
}

// The expected rows, then blank rows down to the bottom of the screen.
std::vector<std::string> padded(std::vector<std::string> expected, int height) {
    expected.resize(static_cast<std::size_t>(height));
    return expected;
}

std::string dumpScrollback(const PtyGame& g) {
    std::string out = "--- scrollback (" + std::to_string(g.screen.scrollback().size()) + ") ---\n";
    for (const std::string& line : g.screen.scrollback()) out += line + "\n";
    return out;
}

class Window : public ::testing::Test {
  protected:
    void TearDown() override { closeGame(g); }

    // Waits until the screen holds exactly these rows and the cursor
    // stands at (col, row).
    ::testing::AssertionResult showsExactly(const std::vector<std::string>& expected, int col,
                                            int row, double seconds = kStep) {
        if (waitUntil(
                g,
                [&] {
                    return rows(g) == expected && g.screen.cursorCol() == col &&
                           g.screen.cursorRow() == row;
                },
                seconds))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        failure << "cursor expected at (" << col << "," << row << ")\n";
        std::vector<std::string> actual = rows(g);
        for (std::size_t r = 0; r < expected.size() && r < actual.size(); ++r)
            if (actual[r] != expected[r])
                failure << "row " << r << ": \"" << actual[r] << "\", expected \"" << expected[r]
                        << "\"\n";
        return failure << screenDump(g);
    }

    ::testing::AssertionResult shows(int col, int row, const std::string& text,
                                     double seconds = kStep) {
        return showsAt(g, col, row, text, seconds);
    }

    // The shell's own screen as the game found it: the main screen, its
    // rows and cursor, the cursor shown and nothing pushed into the
    // scrollback.
    void expectShellScreen() {
        EXPECT_FALSE(g.screen.onAlternateScreen());
        EXPECT_TRUE(
            showsExactly(padded(kShellRows, g.rows), 0, static_cast<int>(kShellRows.size())));
        EXPECT_TRUE(g.screen.cursorVisible());
        EXPECT_TRUE(g.screen.scrollback().empty()) << dumpScrollback(g);
    }

    PtyGame g;
};

// At 80 x 24: the opening plays on the alternate screen and pushes nothing
// into the scrollback; the name prompt stands on the last row under the
// end of the briefing. Ctrl-Z with half a name typed gives the shell its
// screen and modes; `fg` brings back the game's screen, cursor and the
// half-typed name, which then takes its last letter. Ctrl-C gives the
// shell its screen back as it was.
TEST_F(Window, At80x24TheOpeningEndsOnTheLastRowAndCtrlZAndCtrlCGiveTheShellItsScreen) {
    g.cols = 80;
    g.rows = 24;
    g.shellText = shellText();
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(shows(49, 1, "Please turn on"));
    EXPECT_TRUE(g.screen.onAlternateScreen());
    ASSERT_GT(findGame(g), 0);

    ASSERT_TRUE(shows(0, 23, kNamePrompt, kOpeningLimit));
    EXPECT_TRUE(showsExactly(kNamePromptAt80x24, kNamePromptLength, 23));
    EXPECT_TRUE(g.screen.scrollback().empty()) << dumpScrollback(g);
    EXPECT_TRUE(g.screen.onAlternateScreen());
    EXPECT_EQ(g.screen.fg(0, 23), 11);   // the prompt, bright teal
    EXPECT_EQ(g.screen.fg(0, 12), 10);   // the briefing, bright green
    EXPECT_EQ(g.screen.fg(31, 3), 14);   // the title, yellow
    EXPECT_EQ(g.screen.bg(31, 3), 0);    // on black
    EXPECT_EQ(g.screen.fg(14, 20), 10);  // the P.S.

    typeKeys(g, "Ze");
    std::vector<std::string> halfTyped = kNamePromptAt80x24;
    halfTyped[23] += " Ze";
    ASSERT_TRUE(showsExactly(halfTyped, kNamePromptLength + 2, 23));

    ASSERT_TRUE(stopWithCtrlZ(g, kStep));
    EXPECT_TRUE(sameModes(currentModes(g), g.shellModes));
    shellTakesTerminal(g);
    ASSERT_NE(terminalForeground(g), g.job);
    expectShellScreen();

    shellContinuesGame(g);
    ASSERT_EQ(terminalForeground(g), g.job);
    EXPECT_TRUE(showsExactly(halfTyped, kNamePromptLength + 2, 23));
    EXPECT_TRUE(g.screen.onAlternateScreen());
    EXPECT_TRUE(waitUntil(
        g, [&] { return inGameModes(currentModes(g)); }, kStep));
    EXPECT_EQ(g.screen.fg(kNamePromptLength, 23), 11);

    // The name is the half typed before the stop and the rest typed after.
    typeKeys(g, "d\r");
    ASSERT_TRUE(shows(13, 23, "Yo Zed! For how many days would you like to play? "));
    EXPECT_EQ(g.screen.row(21), std::string(kNamePrompt) + "Zed");
    EXPECT_TRUE(g.screen.scrollback().empty()) << dumpScrollback(g);

    typeKeys(g, kCtrlC);
    int status = waitForEnd(g, kStep);
    ASSERT_NE(status, -1) << "the game did not end\n" << screenDump(g);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(sameModes(currentModes(g), g.shellModes));
    expectShellScreen();
}

// Started at 60 x 20, the game shows only the notice, wrapped at blanks,
// and starts nothing until the terminal is large enough; the notice
// follows a resize that is still too small. Then at 200 x 60 the opening
// starts and takes its full time, though the terminal shrinks to 80 x 24
// and grows back during its waits. At the name prompt a shrink to 80 x 24
// shows the window the buffer's rules give, and growing back to 200 x 60
// shows the screen as it was before.
TEST_F(Window, TooSmallShowsTheNoticeUntilEnlargedAndResizesRepaint) {
    g.cols = 60;
    g.rows = 20;
    g.shellText = shellText();
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(showsExactly(padded({"Squeezeborough needs a terminal of at least 80x24; this one",
                                     "is 60x20. Enlarge it to go on."},
                                    20),
                             30, 1));
    EXPECT_TRUE(g.screen.onAlternateScreen());
    ASSERT_GT(findGame(g), 0);
    // Nothing of the opening while the notice is up.
    EXPECT_FALSE(waitUntil(
        g, [&] { return g.output.find("Please turn on") != std::string::npos; }, 1.0));

    resizeTerminal(g, 70, 22);
    ASSERT_TRUE(showsExactly(
        padded({"Squeezeborough needs a terminal of at least 80x24; this one is 70x22.",
                "Enlarge it to go on."},
               22),
        20, 1));
    EXPECT_EQ(g.output.find("Please turn on"), std::string::npos);

    resizeTerminal(g, 200, 60);
    auto enlarged = std::chrono::steady_clock::now();
    ASSERT_TRUE(shows(49, 1, "Please turn on"));
    EXPECT_EQ(g.screen.fg(49, 1), 14);
    EXPECT_FALSE(screenContains(g, "Enlarge it"));

    // Each loading frame is 42 rows with the loading line in row 38: at
    // 80 x 24 the window shows rows 19 to 42, the cursor in row 42.
    ASSERT_TRUE(shows(40, 38, "is loading...", kOpeningLimit));
    resizeTerminal(g, 80, 24);
    ASSERT_TRUE(shows(40, 19, "is loading..."));
    EXPECT_EQ(g.screen.fg(40, 19), 15);
    EXPECT_EQ(g.screen.row(23), "");
    resizeTerminal(g, 200, 60);

    ASSERT_TRUE(shows(0, kNameRow, kNamePrompt, kOpeningLimit));
    double opening =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - enlarged).count();
    EXPECT_GE(opening, 13.7);
    ASSERT_TRUE(waitUntil(
        g, [&] { return g.screen.cursorCol() == kNamePromptLength; }, kStep));
    const std::vector<std::string> at200x60 = rows(g);
    EXPECT_EQ(at200x60[48], "              P.S. Lemonade cannot cost more than $1.00!!!");

    resizeTerminal(g, 80, 24);
    EXPECT_TRUE(showsExactly(kNamePromptAt80x24, kNamePromptLength, 23));
    EXPECT_EQ(g.screen.fg(0, 23), 11);

    resizeTerminal(g, 200, 60);
    EXPECT_TRUE(showsExactly(at200x60, kNamePromptLength, kNameRow));
    EXPECT_EQ(g.screen.fg(0, kNameRow), 11);
    EXPECT_EQ(g.screen.fg(49, 38), 10);
    EXPECT_EQ(g.screen.fg(20, 2), 14);

    // Ctrl-D on the empty name ends the game; the shell's screen is back.
    ASSERT_NO_FATAL_FAILURE(expectCleanEnd(g, kCtrlD, kStep));
    expectShellScreen();
}

// At 80 x 24 with a name as long as an answer can be (255 characters),
// --quick: each prompt stays one row of the buffer, and the window,
// following the cursor sideways, shows the end of that row: the days
// question whole and what is typed after it; for the goal, the end of the
// question after the name and what is typed.
TEST_F(Window, At80x24ALongNameKeepsTheQuestionAndTheAnswerInView) {
    g.cols = 80;
    g.rows = 24;
    g.launcher.arguments = {"--quick"};
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(shows(0, 23, kNamePrompt, kOpeningLimit));
    std::string name;
    for (int i = 0; i < 255; ++i) name += static_cast<char>('a' + i % 26);
    // What the buffer's row holds, and the 80 columns that end at the cursor.
    auto endOf = [](const std::string& row) { return row.substr(row.size() - 79); };

    typeKeys(g, name + "\r");
    const std::string days =
        std::string(13, ' ') + "Yo " + name + "! For how many days would you like to play? ";
    ASSERT_TRUE(shows(0, 23, endOf(days)));
    EXPECT_EQ(g.screen.cursorCol(), 79);
    EXPECT_NE(g.screen.row(23).find("! For how many days would you like to play?"),
              std::string::npos);

    typeKeys(g, "12");
    ASSERT_TRUE(shows(0, 23, endOf(days + "12")));
    EXPECT_EQ(g.screen.cursorCol(), 79);
    EXPECT_EQ(g.screen.row(23).substr(33), "! For how many days would you like to play? 12");

    typeKeys(g, "\r");
    const std::string goal =
        "  How much dough would you like to be rolling in after 12 day(s), " + name + " ? $ ";
    ASSERT_TRUE(shows(0, 23, endOf(goal)));
    typeKeys(g, "50");
    ASSERT_TRUE(shows(0, 23, endOf(goal + "50")));
    EXPECT_EQ(g.screen.row(23).substr(72), " ? $ 50");
    EXPECT_EQ(g.screen.cursorCol(), 79);
    EXPECT_TRUE(g.screen.scrollback().empty()) << dumpScrollback(g);
    // Enter, and Ctrl-D at the first purchase ends the game.
    ASSERT_NO_FATAL_FAILURE(expectCleanEnd(g, std::string("\r") + kCtrlD, kStep));
}

}  // namespace
