// The screens as plain lines, for a terminal that cannot place its cursor:
// what is written when the screen settles, and that no escape sequence
// ever is.
#include "buffer/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

// A buffer and what a line terminal has been given from it.
struct Lines {
    Screen s;
    LineView view;
    std::string out;

    Lines() { resetScreen(s); }
    // What one settle writes.
    std::string settle(Settle how) {
        out.clear();
        renderLines(s, view, out, how);
        return out;
    }
    void at(int x, int y, const std::string& text) {
        screenSetCursor(s, x, y);
        screenWrite(s, text);
    }
};

TEST(Lines, ChangedRowsGoOutWholeTopToBottomTrimmedWithOneBlankLineForAGap) {
    Lines l;
    l.at(4, 1, "first row   ");
    l.at(0, 2, "second");
    l.at(2, 6, "after a gap");
    l.at(0, 9, "");  // the cursor below, on a blank row
    // No blank line before the first, one for the rows 3 to 5, and none for
    // the blank rows at the end.
    EXPECT_EQ(l.settle(Settle::Wait), "    first row\nsecond\n\n  after a gap\n");
    // Only the row that changed comes again, whole.
    l.at(7, 2, "!");
    EXPECT_EQ(l.settle(Settle::Wait), "second !\n");
    EXPECT_EQ(l.settle(Settle::Wait), "") << "nothing changed";
}

TEST(Lines, AClearStartsANewScreenThatIsWrittenWhole) {
    Lines l;
    l.at(0, 0, "title");
    l.at(0, 1, "old");
    EXPECT_EQ(l.settle(Settle::Wait), "title\nold\n");
    screenClear(l.s);
    l.at(0, 0, "title");  // the same as before the clear: written again
    l.at(0, 1, "new");
    EXPECT_EQ(l.settle(Settle::Wait), "\ntitle\nnew\n");
}

TEST(Lines, TheRowBeingTypedOnStaysOpenForTheTyping) {
    Lines l;
    l.at(0, 0, "A question?");
    l.at(0, 2, "Your name? ");
    EXPECT_EQ(l.settle(Settle::Read), "A question?\n\nYour name? ");
    // The echo of each key, then a Backspace, then the Enter.
    screenWrite(l.s, "Sax");
    EXPECT_EQ(l.settle(Settle::Read), "Sax");
    screenWrite(l.s, "\b \b");
    EXPECT_EQ(l.settle(Settle::Read), "\b \b");
    screenWrite(l.s, "m\n");
    EXPECT_EQ(l.settle(Settle::Read), "m\n");
    EXPECT_EQ(l.settle(Settle::Read), "") << "the new row is open, and empty";
}

TEST(Lines, AWideCharacterIsErasedOverBothItsColumns) {
    Lines l;
    l.at(0, 0, "Name? ");
    l.settle(Settle::Read);
    screenWrite(l.s, "\xE5\xB1\xB1");  // U+5C71, two columns
    EXPECT_EQ(l.settle(Settle::Read), "\xE5\xB1\xB1");
    screenWrite(l.s, "\b \b\b \b");  // the line editor erases both cells
    EXPECT_EQ(l.settle(Settle::Read), "\b \b\b \b");
}

TEST(Lines, ARowChangingElsewhereEndsTheOpenLineFirst) {
    Lines l;
    l.at(0, 0, "Cash: 5");
    l.at(0, 3, "How many? ");
    EXPECT_EQ(l.settle(Settle::Read), "Cash: 5\n\nHow many? ");
    screenWrite(l.s, "2");
    l.settle(Settle::Read);
    // The game rewrites the cash and asks again on the same row.
    l.at(6, 0, "3");
    l.at(10, 3, " ");
    l.at(10, 3, "");
    // The answer and the blank before it go, the line ends, and the
    // question comes again under the new cash.
    EXPECT_EQ(l.settle(Settle::Read), "\b \b\b \b\nCash: 3\n\nHow many? ");
}

TEST(Lines, WithoutTheTerminalsOwnEchoTheTypingIsNotWrittenBack) {
    Lines l;
    l.view.echo = false;  // an editor's shell buffer shows the typing itself
    l.at(0, 0, "Your name? ");
    EXPECT_EQ(l.settle(Settle::Read), "Your name? ");
    screenWrite(l.s, "Sam\n");
    l.at(0, 2, "Hi Sam");
    // The Enter ended the line on the terminal already; the blank row comes
    // as a blank line.
    EXPECT_EQ(l.settle(Settle::Wait), "\nHi Sam\n");
}

TEST(Lines, TheEndFinishesTheOpenLine) {
    Lines l;
    l.at(0, 0, "Press any key to continue . . . ");
    EXPECT_EQ(l.settle(Settle::Read), "Press any key to continue . . . ");
    EXPECT_EQ(l.settle(Settle::End), "\n");
}

// The script of a two-day game, a bad answer at each setup prompt, then
// no replay.
const std::string kGame = "Sam\nx\n2\nabc\n100\n1\n4\n2\n50\n 0\n4\n2\n50\n n\n ";

std::string gameInLines(bool echo = true, bool quick = false) {
    Session s(kGame);
    s.platform.lines = true;
    s.platform.lineView.echo = echo;
    RunOptions options;
    options.quick = quick;
    EXPECT_EQ(s.runProgram(options), 0);
    EXPECT_EQ(s.platform.unread(), "");
    return s.platform.output;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    lines.push_back(text.substr(at));
    return lines;
}

TEST(LinesGame, AWholeGameInLinesHasNoEscapeSequenceAndNoRunOfBlankLines) {
    const std::string out = gameInLines();
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find("\n\n\n"), std::string::npos);
    for (const std::string& line : splitLines(out))
        EXPECT_TRUE(line.empty() || line.back() != ' ' || line.find('\b') != std::string::npos ||
                    line.rfind("Press any key", 0) != std::string::npos ||
                    line.find("? ") != std::string::npos)
            << "trailing blanks in '" << line << "'";
}

TEST(LinesGame, TheScreensComeInTheirOrderWithThePlayersAnswersOnTheirLines) {
    const std::string out = gameInLines();
    const std::vector<std::string> lines = splitLines(out);
    // Lines of the game, each found after the one before it.
    const std::vector<std::string> expected = {
        "Please turn on",
        "fullscreen mode.",
        std::string(40, ' ') + "is loading...",
        std::string(45, ' ') + "9%",  // the one loading frame shown a second
        std::string(31, ' ') + "is finally done loading... :P",
        std::string(14, ' ') + "P.S. Lemonade cannot cost more than $1.00!!!",
        "Yo homie! Welcome to the Squeezeborough. What's your name? Sam",
        "             Yo Sam! For how many days would you like to play? x",
        std::string(22, ' ') + "Please enter a valid number!",
        "             Yo Sam! For how many days would you like to play? 2",
        "  How much dough would you like to be rolling in after 2 day(s), Sam ? $ abc",
        std::string(21, ' ') + "You cannot roll in a letter, lol!",
        "  How much dough would you like to be rolling in after 2 day(s), Sam ? $ 100",
        "--------------- DAY 1 / 2---------------",
        "Sales for the day:",
        "Press any key to continue . . .",
        "--------------- DAY 2 / 2---------------",
        "      Do you want to play again (y/n)? n",
        "Press any key to continue . . .",
    };
    std::size_t at = 0;
    for (const std::string& want : expected) {
        bool found = false;
        for (; at < lines.size() && !found; ++at) found = lines[at].find(want) != std::string::npos;
        EXPECT_TRUE(found) << "'" << want << "' missing or out of order";
    }
    // Frames held less than a second are never written.
    EXPECT_EQ(out.find("-99999%"), std::string::npos);
    EXPECT_EQ(out.find(std::string(45, ' ') + "0%"), std::string::npos);
}

// --quick takes the time out of the waits, not the screens: the same
// lines come, the weather and event pictures among them.
TEST(LinesGame, QuickWritesTheSameLines) {
    const std::string quick = gameInLines(true, true);
    EXPECT_NE(quick.find("It's cloudy today!"), std::string::npos) << "the first day's weather";
    EXPECT_EQ(quick, gameInLines());
}

TEST(LinesGame, WithoutTheEchoTheAnswersAreLeftToTheTerminal) {
    const std::string out = gameInLines(false);
    EXPECT_NE(out.find("What's your name? \n"), std::string::npos) << out.substr(0, 200);
    EXPECT_EQ(out.find("name? Sam"), std::string::npos);
}

}  // namespace
