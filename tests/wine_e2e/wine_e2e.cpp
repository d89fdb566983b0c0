// The Windows build under Wine, played the way the Linux binary is played
// in tests/e2e/, side by side with it: on a pseudo-terminal Wine draws the
// console on, both runs must show the same cells in the same colours at
// every prompt; from a file, both must write the same transcript.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/pty_game.h"
#include "files/safe_file.h"
#include "hall/store.h"
#include "journal/journal.h"
#include "support/scratch.h"

namespace {

// 2024-01-01 00:00:00 UTC: a prize and sun on day 1, a dollar and rain on day 2.
constexpr long long kCalmStart = 1704067200;
constexpr double kStep = 20;     // seconds allowed for the next screen
constexpr double kOpening = 45;  // the opening's 13.7 s of waits and Wine's start
constexpr char kEnter[] = "\r";
constexpr char kBackspace[] = "\x7f";
constexpr char kCtrlC[] = "\x03";
constexpr char kRightArrow[] = "\x1b[C";
constexpr char kPausePrompt[] = "Press any key to continue . . . ";
// What Wine's exit status is for a program ended by Ctrl-C: the low byte of
// STATUS_CONTROL_C_EXIT (0xC000013A), as Windows reports it.
constexpr int kCtrlCStatus = 0x3A;

Launcher windowsGame() {
    Launcher l;
    l.command = {WINE_PROGRAM, WINDOWS_EXE};
    l.environment = {
        std::string("WINEPREFIX=") + WINE_PREFIX, "WINEDEBUG=-all",
        // A folder of its own for its journals: a Linux game run
        // beside it holds its journal with flock, which Wine's
        // programs do not see.
        std::string(kStateVariable) + "=" + folderOf(scratchHallOfFame()) + "/wine-state"};
    // Wine takes a second or more to start: a running clock could give
    // the game a later second, and another seed, than the Linux run.
    l.frozenClock = true;
    return l;
}

Launcher linuxGame() {
    Launcher l;
    l.frozenClock = true;  // the same seed as the Windows run, however long it takes to start
    return l;
}

// Colours as console attributes: the terminal's default stands for the
// console's grey on black, which is what Wine leaves to the default.
int foreground(const VtScreen& s, int col, int row) {
    int fg = s.fg(col, row);
    return fg < 0 ? 7 : fg;
}
int background(const VtScreen& s, int col, int row) {
    int bg = s.bg(col, row);
    return bg < 0 ? 0 : bg;
}

// Empty when both screens show the same characters, the same colours
// (a blank's foreground does not show, so only its background counts)
// and the cursor at the same cell; otherwise the first differences.
std::string differences(const PtyGame& linuxRun, const PtyGame& windowsRun) {
    std::ostringstream out;
    int found = 0;
    const VtScreen& a = linuxRun.screen;
    const VtScreen& b = windowsRun.screen;
    for (int r = 0; r < kScreenRows && found < 8; ++r) {
        for (int c = 0; c < kScreenCols && found < 8; ++c) {
            std::string ca = a.text(c, r, 1);
            std::string cb = b.text(c, r, 1);
            bool blank = ca == " " && cb == " ";
            bool fgDiffers = !blank && foreground(a, c, r) != foreground(b, c, r);
            if (ca != cb || fgDiffers || background(a, c, r) != background(b, c, r)) {
                out << "(" << c << "," << r << "): Linux '" << ca << "' " << foreground(a, c, r)
                    << "/" << background(a, c, r) << ", Windows '" << cb << "' "
                    << foreground(b, c, r) << "/" << background(b, c, r) << "\n";
                ++found;
            }
        }
    }
    if (a.cursorCol() != b.cursorCol() || a.cursorRow() != b.cursorRow())
        out << "cursor: Linux (" << a.cursorCol() << "," << a.cursorRow() << "), Windows ("
            << b.cursorCol() << "," << b.cursorRow() << ")\n";
    return out.str();
}

class WineTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        linuxRun.launcher = linuxGame();
        windowsRun.launcher = windowsGame();
    }
    void TearDown() override {
        closeGame(linuxRun);
        closeGame(windowsRun);
    }

    // Both runs wait for input with text at (col, row) and have drawn all
    // they will draw; then their screens must be the same.
    ::testing::AssertionResult sameAt(int col, int row, const std::string& text,
                                      double seconds = kStep) {
        for (PtyGame* g : {&linuxRun, &windowsRun}) {
            if (!waitForText(*g, col, row, text, seconds))
                return ::testing::AssertionFailure()
                       << "\"" << text << "\" not at (" << col << "," << row << ") on "
                       << (g == &linuxRun ? "Linux" : "Windows") << "\n"
                       << screenDump(*g);
        }
        settle();
        std::string diff = differences(linuxRun, windowsRun);
        if (diff.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "at \"" << text << "\":\n"
                                             << diff << "Windows " << screenDump(windowsRun);
    }

    // Until neither run has written anything for a while.
    void settle() {
        std::size_t seen[2] = {0, 0};
        auto quietSince = std::chrono::steady_clock::now();
        auto deadline = quietSince + std::chrono::seconds(10);
        for (;;) {
            PtyGame* games[2] = {&linuxRun, &windowsRun};
            bool grew = false;
            for (int i = 0; i < 2; ++i) {
                waitUntil(
                    *games[i], [] { return false; }, 0.05);
                if (games[i]->output.size() != seen[i] || !games[i]->unfed.empty()) grew = true;
                seen[i] = games[i]->output.size();
            }
            auto now = std::chrono::steady_clock::now();
            if (grew) quietSince = now;
            if (now - quietSince > std::chrono::milliseconds(500) || now > deadline) return;
        }
    }

    void typeBoth(const std::string& keys) {
        typeKeys(linuxRun, keys);
        typeKeys(windowsRun, keys);
    }
    void answerBoth(const std::string& keys) { typeBoth(keys + kEnter); }

    PtyGame linuxRun;
    PtyGame windowsRun;
};

// A whole two-day game, the name typed ahead during the opening, a
// Backspace, two days of trade, the verdict and the replay declined: at
// every prompt the console Wine draws shows what the Linux terminal shows.
TEST_F(WineTerminal, TwoDayGameShowsTheSameCellsAsLinux) {
    startGame(linuxRun, fakeTimeAt(kCalmStart));
    startGame(windowsRun, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(waitForText(windowsRun, 49, 1, "Please turn on", kOpening))
        << screenDump(windowsRun);
    // Wine's console takes keys one by one and lets the terminal echo
    // none; it sets the terminal so while the game starts, and a key typed
    // before that would be echoed by the terminal itself.
    ASSERT_TRUE(waitUntil(
        windowsRun, [&] { return (currentModes(windowsRun).c_lflag & (ICANON | ECHO)) == 0; }, 5));

    // Typed during the opening's waits: kept, and shown only by the prompt.
    typeBoth(std::string("Zed") + kEnter);
    bool shownEarly = false;
    ASSERT_TRUE(waitUntil(
        windowsRun,
        [&] {
            shownEarly = shownEarly || (screenContains(windowsRun, "Zed") &&
                                        !screenContains(windowsRun, "What's your name?"));
            return windowsRun.screen.text(31, 38, 29) == "is finally done loading... :P";
        },
        kOpening))
        << screenDump(windowsRun);
    EXPECT_FALSE(shownEarly) << "keys typed during the opening were shown";

    const std::string days = daysPrompt("Zed");
    ASSERT_TRUE(sameAt(kDaysCol, kDaysRow, days, kOpening));
    EXPECT_TRUE(waitForText(windowsRun, 59, kNameRow, "Zed", 1));
    typeBoth("29");
    ASSERT_TRUE(sameAt(kDaysCol + static_cast<int>(days.size()), kDaysRow, "29"));
    typeBoth(kBackspace);
    ASSERT_TRUE(sameAt(kDaysCol + static_cast<int>(days.size()), kDaysRow, "2 "));
    typeBoth(kEnter);
    const std::string goal = std::string(kGoalCol, ' ') + goalPrompt("Zed", "2");
    ASSERT_TRUE(sameAt(0, kGoalRow, goal));
    // Ctrl-U takes back the whole answer.
    typeBoth("77\x15");
    ASSERT_TRUE(sameAt(static_cast<int>(goal.size()), kGoalRow, "  "));
    answerBoth("1");

    // Day 1: the weather and the prize pass on their own; the shop.
    ASSERT_TRUE(sameAt(4, 18, "How many 1kg bags of sugar", 30));
    answerBoth("1");
    ASSERT_TRUE(sameAt(8, 18, "How many Lemons"));
    answerBoth("1");
    ASSERT_TRUE(sameAt(4, 18, "How many liters of water"));
    answerBoth("1");
    ASSERT_TRUE(sameAt(43, 0, "How much is a glass of your "));
    answerBoth("10");
    ASSERT_TRUE(sameAt(0, 16, kPausePrompt));
    // An arrow key is one key press, all of its bytes.
    typeBoth(kRightArrow);

    // Day 2: no shopping.
    ASSERT_TRUE(sameAt(4, 18, "How many 1kg bags of sugar", 30));
    for (int i = 0; i < 3; ++i) answerBoth("0");
    ASSERT_TRUE(sameAt(43, 0, "How much is a glass of your "));
    answerBoth("10");
    ASSERT_TRUE(sameAt(0, 16, kPausePrompt));
    typeBoth("x");

    ASSERT_TRUE(sameAt(18, 27, "Yay! You win, you business-loving tycoon!"));
    answerBoth("n");
    ASSERT_TRUE(sameAt(0, 31, kPausePrompt));
    typeBoth("q");
    int status = waitForEnd(windowsRun, kStep);
    ASSERT_NE(status, -1) << "the Windows game did not end\n" << screenDump(windowsRun);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(sameModes(currentModes(windowsRun), windowsRun.shellModes));
}

// Ctrl-C in the middle of the opening: the game ends as Windows ends a
// program stopped that way, and the terminal's modes come back.
TEST(WineCtrlC, EndsTheGameAndGivesTheConsoleBack) {
    PtyGame g;
    g.launcher = windowsGame();
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(waitForText(g, 45, 39, "0%", kOpening)) << screenDump(g);
    typeKeys(g, kCtrlC);
    int status = waitForEnd(g, kStep);
    EXPECT_NE(status, -1) << "the game did not end\n" << screenDump(g);
    if (status != -1) {
        EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), kCtrlCStatus);
    }
    EXPECT_TRUE(sameModes(currentModes(g), g.shellModes));
    closeGame(g);
}

std::string tempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/squeeze_wine_" + std::to_string(getpid()) +
           "_" + name;
}

std::string withUnixLineEnds(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// A one-day game from a file, answers with Unix and with Windows line
// ends: the Windows transcript is the Linux one with CR LF line ends. And
// with no input at all, the game ends at the first read.
TEST(WinePiped, SameTranscriptAsLinux) {
    const std::string answers = tempPath("answers.txt");
    const std::string crlfAnswers = tempPath("answers_crlf.txt");
    std::ofstream(answers) << "Zed\n1\n1\n1\n1\n1\n10\nn\n";
    std::ofstream(crlfAnswers) << "Zed\r\n1\r\n1\r\n1\r\n1\r\n1\r\n10\r\nn\r\n";
    const std::string linuxOut = tempPath("linux.txt");
    const std::string windowsOut = tempPath("windows.txt");
    const std::string crlfOut = tempPath("windows_crlf.txt");

    const std::string start = fakeTimeAt(kCalmStart);
    int linuxStatus = -1, crlfStatus = -1;
    std::thread linuxThread(
        [&] { linuxStatus = runWithFiles(start, answers, linuxOut, 90, linuxGame()); });
    std::thread crlfThread(
        [&] { crlfStatus = runWithFiles(start, crlfAnswers, crlfOut, 90, windowsGame()); });
    int emptyStatus = -1;
    const std::string emptyOut = tempPath("windows_empty.txt");
    std::thread emptyThread(
        [&] { emptyStatus = runWithFiles(start, "/dev/null", emptyOut, 60, windowsGame()); });
    int windowsStatus = runWithFiles(start, answers, windowsOut, 90, windowsGame());
    linuxThread.join();
    crlfThread.join();
    emptyThread.join();
    std::string emptyText = readFile(emptyOut);
    std::remove(emptyOut.c_str());
    std::string linuxText = readFile(linuxOut);
    std::string windowsText = readFile(windowsOut);
    std::string crlfText = readFile(crlfOut);
    for (const std::string& path : {answers, crlfAnswers, linuxOut, windowsOut, crlfOut})
        std::remove(path.c_str());

    for (int status : {linuxStatus, windowsStatus, crlfStatus, emptyStatus}) {
        ASSERT_NE(status, -1) << "a run did not end";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ASSERT_NE(linuxText.find("Yay! You win"), std::string::npos) << linuxText;
    EXPECT_EQ(windowsText.find('\x1b'), std::string::npos) << "escape sequences in piped output";
    // Every line break is CR LF, never a bare LF.
    std::size_t lf = 0, crlf = 0;
    for (std::size_t i = 0; i < windowsText.size(); ++i) {
        if (windowsText[i] != '\n') continue;
        ++lf;
        if (i > 0 && windowsText[i - 1] == '\r') ++crlf;
    }
    EXPECT_GT(lf, 0u);
    EXPECT_EQ(crlf, lf);
    EXPECT_EQ(withUnixLineEnds(windowsText), linuxText);
    EXPECT_EQ(crlfText, windowsText) << "answers with CR LF line ends are read differently";
    // With nothing to read the game ends at its first read, the name prompt.
    std::size_t prompt = emptyText.find("What's your name? ");
    ASSERT_NE(prompt, std::string::npos) << emptyText;
    EXPECT_EQ(emptyText.find_first_not_of(" \r\n", prompt + 18), std::string::npos)
        << "written after the first read: " << emptyText.substr(prompt);
}

// --help under Wine gives the Windows console's keys and names the .exe.
TEST(WineHelp, GivesTheWindowsConsolesKeys) {
    const std::string out = tempPath("help.txt");
    Launcher launcher = windowsGame();
    launcher.arguments = {"--help"};
    int status = runWithFiles(fakeTimeAt(kCalmStart), "/dev/null", out, 60, launcher);
    std::string help = withUnixLineEnds(readFile(out));
    std::remove(out.c_str());
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(help.rfind("Usage: squeezeborough [OPTION]...\n", 0), 0u) << help;
    for (const char* text : {"Esc\nor Ctrl-U the whole answer", "Ctrl-Z or Ctrl-D ends the game",
                             "squeezeborough.exe < answers.txt", "%LOCALAPPDATA%", "--quick",
                             "--seed=N", "--hall-of-fame"})
        EXPECT_NE(help.find(text), std::string::npos) << "no \"" << text << "\" in\n" << help;
    for (const char* text : {"suspends", "man 6"})
        EXPECT_EQ(help.find(text), std::string::npos) << "\"" << text << "\" in\n" << help;
}

// A game played from files under Wine records its result through the
// Windows calls, in the same file format, and --hall-of-fame reads it back.
TEST(WineHallOfFame, AGameIsRecordedAndReadBack) {
    ScratchFolder folder;
    const std::string hall = folder.in("hall-of-fame.txt");
    writeWhole(folder.in("answers"), "Zed\n1\n1\n1\n1\n1\n10\nn\n");
    Launcher launcher = windowsGame();
    launcher.environment.push_back(std::string(kHallVariable) + "=" + hall);
    launcher.errorPath = folder.in("err");
    launcher.arguments = {"--quick"};
    int status =
        runWithFiles(fakeTimeAt(kCalmStart), folder.in("answers"), folder.in("out"), 90, launcher);
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readWhole(folder.in("err")), "");
    // $9.06 to start, $16.83 after the day (tests/e2e/hall_e2e.cpp).
    EXPECT_EQ(readWhole(hall),
              "squeezeborough hall of fame, version 1\n"
              "2024-01-01T00:00:00Z\twin\t1\t1\t1\t9.06\t16.83\t1704067200\t1\tZed\n");

    launcher.arguments = {"--hall-of-fame"};
    status = runWithFiles(fakeTimeAt(kCalmStart), "/dev/null", folder.in("out"), 90, launcher);
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << readWhole(folder.in("err"));
    std::string shown = readWhole(folder.in("out"));
    EXPECT_NE(shown.find("    1  Zed                   +$7.77  win          1/1  2024-01-01  "
                         "1704067200/1\r\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("squeezeborough.exe --seed SEED"), std::string::npos) << shown;
}

// --daily under Wine: at two clocks of one UTC day the same game as the
// Linux binary's (the seed comes from the date by integer steps alone),
// the next day another; each run with a statistics file of its own.
TEST(WineDaily, TheSameGameAsLinuxAllDayAndAnotherTheNext) {
    ScratchFolder folder;
    constexpr long long kDay = 1797552000;  // 2026-12-18T00:00:00Z
    std::string answers = "Ann\n";
    for (int day = 0; day < 5; ++day) answers += "0\n0\n0\n10\n";
    writeWhole(folder.in("answers"), answers + "n\n");
    struct Run {
        std::string name;
        Launcher launcher;
        long long at;
        std::string out;
    };
    std::vector<Run> runs = {{"linux", linuxGame(), kDay + 5, ""},
                             {"windows", windowsGame(), kDay + 86000, ""},
                             {"windows-next", windowsGame(), kDay + 86400, ""}};
    std::vector<std::thread> threads;
    for (Run& run : runs) {
        run.launcher.arguments = {"--daily", "--quick"};
        run.launcher.environment.push_back(std::string(kHallVariable) + "=" +
                                           folder.in(run.name + "-hall.txt"));
        run.launcher.environment.push_back("SQUEEZEBOROUGH_STATISTICS=" +
                                           folder.in(run.name + "-statistics.txt"));
        run.launcher.environment.push_back("SQUEEZEBOROUGH_SETTINGS=" + folder.in("none"));
        threads.emplace_back([&run, &folder] {
            int status = runWithFiles(fakeTimeAt(run.at), folder.in("answers"), folder.in(run.name),
                                      90, run.launcher);
            if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                run.out = withUnixLineEnds(readWhole(folder.in(run.name)));
        });
    }
    for (std::thread& thread : threads) thread.join();
    auto firstDay = [](const std::string& out) {
        std::size_t from = out.find("DAY 1 /");
        std::size_t to = out.find("How many 1kg bags of sugar", from);
        return from == std::string::npos || to == std::string::npos ? std::string()
                                                                    : out.substr(from, to - from);
    };
    for (const Run& run : runs) ASSERT_NE(firstDay(run.out), "") << run.name << ":\n" << run.out;
    EXPECT_EQ(firstDay(runs[1].out), firstDay(runs[0].out));
    EXPECT_NE(runs[1].out.find("Today's game, 2026-12-18"), std::string::npos);
    EXPECT_NE(firstDay(runs[2].out), firstDay(runs[0].out));
    EXPECT_NE(runs[2].out.find("Today's game, 2026-12-19"), std::string::npos);
}

// The game told for a screen reader (--screen-reader), from files: the
// same lines as the Linux binary's, with CR LF line ends, and no escape
// sequence. Seed 1's figures: tests/told_game_test.cpp.
TEST(WineTold, FromFilesTheSameLinesAsLinux) {
    const std::string answers = tempPath("told_answers.txt");
    std::ofstream(answers) << "Ann\n2\n50\n1\n4\n2\n25\n1\n4\n2\n25\nn\n";
    const std::string linuxOut = tempPath("told_linux.txt");
    const std::string windowsOut = tempPath("told_windows.txt");
    Launcher windows = windowsGame();
    windows.arguments = {"--screen-reader", "--seed=1"};
    Launcher linux = linuxGame();
    linux.arguments = windows.arguments;
    const std::string start = fakeTimeAt(kCalmStart);
    int linuxStatus = -1;
    std::thread linuxThread(
        [&] { linuxStatus = runWithFiles(start, answers, linuxOut, 60, linux); });
    int windowsStatus = runWithFiles(start, answers, windowsOut, 90, windows);
    linuxThread.join();
    std::string linuxText = readFile(linuxOut);
    std::string windowsText = readFile(windowsOut);
    for (const std::string& path : {answers, linuxOut, windowsOut}) std::remove(path.c_str());
    for (int status : {linuxStatus, windowsStatus}) {
        ASSERT_NE(status, -1) << "a run did not end";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_NE(linuxText.find("\nBought 1 bag of sugar for $1.24. Cash $5.17.\n"), std::string::npos)
        << linuxText;
    EXPECT_EQ(windowsText.find('\x1b'), std::string::npos);
    EXPECT_EQ(withUnixLineEnds(windowsText), linuxText);
}

// The told game of seed 1, the .exe on a terminal of 80 x 24.
void startToldOnTheConsole(PtyGame& g) {
    g.rows = 24;
    g.cols = 80;
    g.launcher = windowsGame();
    g.launcher.arguments = {"--screen-reader", "--seed=1"};
    startGame(g, fakeTimeAt(kCalmStart));
}

// On the console Wine draws on a terminal of 80 x 24, the told game writes
// its lines on the player's own console: whenever the game waits, the
// question is the line just above the cursor, and the answer is echoed.
TEST(WineTold, OnTheConsoleEachQuestionIsTheLineBeforeTheCursor) {
    PtyGame g;
    startToldOnTheConsole(g);
    const std::pair<std::string, std::string> steps[] = {
        {"What's your name?", "Ann\r"},
        {"Yo Ann! For how many days would you like to play? (1 or more)", "1\r"},
        {"How much dough would you like to be rolling in after 1 day, in dollars (more than 0)?",
         "50\r"},
        {"How many 1 kg bags of sugar? (0 to 5, $1.24 a bag)", "1\r"},
        {"How many lemons? (0 to 25, $0.20 each)", "4\r"},
        {"How many liters of water? (0 to 18, $0.24 a liter)", "2\r"},
        {"Price of a glass, in cents (1 to 100)?", "25\r"},
        {"Press any key to continue.", "k"},
        {"Do you want to play again? (y or n)", "n\r"},
    };
    // The lines above the cursor, a line the console wrapped joined again.
    const auto linesAboveCursor = [&g] {
        std::string text = "\n";
        for (int r = 0; r < g.screen.cursorRow(); ++r) {
            std::string row = g.screen.row(r);
            row.erase(row.find_last_not_of(' ') + 1);
            text += row;
            if (static_cast<int>(row.size()) < g.cols) text += '\n';
        }
        return text;
    };
    for (const auto& [question, keys] : steps) {
        const bool asked = waitUntil(
            g,
            [&] {
                // Wine puts the terminal in raw mode only at the first read:
                // keys typed before then the terminal would echo itself.
                const std::string text = linesAboveCursor();
                const std::string line = "\n" + question + "\n";
                return g.screen.cursorCol() == 0 && (currentModes(g).c_lflag & ECHO) == 0 &&
                       text.size() >= line.size() &&
                       text.compare(text.size() - line.size(), line.size(), line) == 0;
            },
            question == "What's your name?" ? kOpening : kStep);
        ASSERT_TRUE(asked) << "waiting for: " << question << "\n" << screenDump(g);
        if (question == steps[1].first) {  // the name came back once, plainly
            EXPECT_NE(linesAboveCursor().find("\nWhat's your name?\nAnn\nYo Ann!"),
                      std::string::npos)
                << screenDump(g);
        }
        if (question == "Price of a glass, in cents (1 to 100)?") {
            EXPECT_TRUE(screenContains(g, "Bought 2 liters of water for $0.48. Cash $3.89."))
                << screenDump(g);
        }
        typeKeys(g, keys);
    }
    ASSERT_TRUE(waitUntil(
        g, [&] { return screenContains(g, "Press any key to continue."); }, kStep));
    EXPECT_TRUE(screenContains(g, "Sold 8 glasses at 25 cents for $2.00. Cash $5.89."))
        << screenDump(g);
    expectCleanEnd(g, "k", kStep);
    closeGame(g);
}

// Ctrl-C at a told question: the console's control handler says what
// became of the game (kept by its journal, offered at the next start),
// then the game ends as Windows ends a program stopped that way.
TEST(WineTold, CtrlCSaysTheGameIsKept) {
    PtyGame g;
    startToldOnTheConsole(g);
    // Asked, and the console reads keys raw: Ctrl-C is then a key event.
    ASSERT_TRUE(waitUntil(
        g,
        [&] {
            return screenContains(g, "What's your name?") && (currentModes(g).c_lflag & ECHO) == 0;
        },
        kOpening))
        << screenDump(g);
    // Once the name is taken there is a game to keep.
    typeKeys(g, "Ann\r");
    ASSERT_TRUE(waitUntil(
        g, [&] { return screenContains(g, "For how many days would you like to play?"); }, kStep))
        << screenDump(g);
    typeKeys(g, kCtrlC);
    const int status = waitForEnd(g, kStep);
    ASSERT_NE(status, -1) << "the game did not end\n" << screenDump(g);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kCtrlCStatus) << "status " << status;
    EXPECT_TRUE(waitUntil(
        g,
        [&] {
            return screenContains(
                g, "The game stops here, and is kept: start the game again to go on with it.");
        },
        kStep))
        << screenDump(g);
    closeGame(g);
}

}  // namespace

namespace {

// Waits for text anywhere on the screen.
::testing::AssertionResult showsSomewhere(PtyGame& g, const std::string& text, double seconds) {
    if (waitUntil(
            g, [&] { return screenContains(g, text); }, seconds))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\"\n" << screenDump(g);
}

// The Windows build keeps its journal through the Windows calls: a game
// whose process is ended (as by closing its console window, or the task
// manager) is offered at the next start and resumed at the question it
// stood at, then plays on to its end and its result.
TEST(WineResume, AGameCutOffByEndingItsProcessIsResumed) {
    ScratchFolder folder;
    const std::string hall = folder.in("hall-of-fame.txt");
    Launcher launcher = windowsGame();
    launcher.arguments = {"--quick"};
    launcher.environment.push_back(std::string(kHallVariable) + "=" + hall);
    launcher.environment.push_back(std::string(kStateVariable) + "=" + folder.in("state"));
    {
        PtyGame g;
        g.launcher = launcher;
        startGame(g, fakeTimeAt(kCalmStart));
        ASSERT_TRUE(showsSomewhere(g, "What's your name?", kOpening));
        typeKeys(g, std::string("Zed") + kEnter);
        ASSERT_TRUE(showsSomewhere(g, "For how many days", kStep));
        typeKeys(g, std::string("1") + kEnter);
        ASSERT_TRUE(showsSomewhere(g, "How much dough", kStep));
        typeKeys(g, std::string("1") + kEnter);
        ASSERT_TRUE(showsSomewhere(g, "How many 1kg bags of sugar", kStep));
        typeKeys(g, std::string("1") + kEnter);
        ASSERT_TRUE(showsSomewhere(g, "How many Lemons", kStep));
        kill(g.game, SIGKILL);
        EXPECT_NE(waitForEnd(g, kStep), -1);
        closeGame(g);
    }
    PtyGame g;
    g.launcher = launcher;
    startGame(g, fakeTimeAt(kCalmStart));
    ASSERT_TRUE(showsSomewhere(g, "Go on with it (y/n)?", kOpening));
    EXPECT_TRUE(screenContains(g, "Zed's game was cut off on day 1 of 1")) << screenDump(g);
    EXPECT_TRUE(screenContains(g, "how many lemons to buy")) << screenDump(g);
    typeKeys(g, std::string("y") + kEnter);
    ASSERT_TRUE(showsSomewhere(g, "How many Lemons", kStep));
    EXPECT_TRUE(screenContains(g, "Sugar ;       $1.88")) << screenDump(g);
    typeKeys(g, std::string("1") + kEnter + "1" + kEnter + "10" + kEnter);
    ASSERT_TRUE(showsSomewhere(g, "Press any key to continue", kStep));
    typeKeys(g, " ");
    ASSERT_TRUE(showsSomewhere(g, "play again (y/n)?", kStep));
    typeKeys(g, std::string("n") + kEnter);
    ASSERT_TRUE(showsSomewhere(g, "Press any key to continue", kStep));
    typeKeys(g, " ");
    int status = waitForEnd(g, kStep);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    closeGame(g);
    // The same result as the game played from a file unbroken
    // (WineHallOfFame.AGameIsRecordedAndReadBack): $9.06 to $16.83, with
    // the run of the journal it was kept in.
    EXPECT_TRUE(std::regex_search(
        readWhole(hall),
        std::regex("\twin\t1\t1\t1\t9\\.06\t16\\.83\t1704067200\t1\t[0-9]{12}-[0-9]+\tZed\n")))
        << readWhole(hall);
}

}  // namespace
