/*
 * Runs the opening screens on a scripted platform and checks what they wrote in two forms: as
 * terminal output replayed into a VtScreen, for cells, colours and the cursor, and as plain text,
 * for exact line lengths. Each recorded wait carries an offset into both streams, so the screen at
 * a given wait is rebuilt by feeding the output up to that offset. The first wait ends the request
 * picture, wait k + 1 ends row k of the table of loading frames, and what follows the last wait is
 * the done screen.
 */
#include "screens/opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/colors.h"
#include "console/console.h"
#include "support/game_text.h"
#include "support/harness.h"

namespace {

using Event = ScriptedPlatform::Event;

// Rows 0 to 37 hold the title block, so the loading line falls on row 38 and the status lines on
// rows 39 to 41.
constexpr int kTitleRows = 38;
// The 38 title rows, the loading line and three rows for status lines make 42, which is also the
// row the cursor rests on after a frame.
constexpr int kFrameRows = 42;

// The game's text[from, to), cut into its finished lines.
std::vector<std::string> plainLines(const std::string& text, std::size_t from, std::size_t to) {
    std::vector<std::string> lines;
    std::string line;
    // A line is kept once its newline is met, so "ab\ncd" gives just "ab", while two newlines in a
    // row give an empty line. Tests that count lines therefore count newlines.
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    return lines;
}

// A space counts as no mark whatever colour it was written in. Tests that care about the colour of
// blanks ask writtenFg instead.
bool inked(const VtScreen& screen, int col, int row) {
    return screen.text(col, row, 1) != " ";
}

// Every mark in rows [from, to) has the colour.
void expectInkColor(const VtScreen& screen, int from, int to, int color) {
    for (int r = from; r < to; ++r)
        for (int c = 0; c < screen.cols(); ++c) {
            // Blank cells are passed over, so padding in another colour does not fail the check.
            if (inked(screen, c, r)) {
                EXPECT_EQ(screen.fg(c, r), color) << "column " << c << ", row " << r;
            }
        }
}

// Brings a screen that has seen output[0, fed) up to output[0, offset), to
// look at it at each wait in turn.
void feedTo(VtScreen& screen, const std::string& output, std::size_t& fed, std::size_t offset) {
    // Offsets must come in rising order, since offset - fed is unsigned. With fed at 100 and
    // offset at 250 this feeds 150 characters; a smaller offset would wrap and feed all the rest
    // of the output.
    screen.feed(std::string_view(output).substr(fed, offset - fed));
    fed = offset;
}

// One line below the loading line: the count of spaces before the text, the text, and the colour
// number for both the text and the padding after it.
struct Status {
    int blanks;
    std::string text;
    int color;
};

// The status lines go on rows 39 and down in this order, and waitMs is how long the finished frame
// stays up.
struct FrameCase {
    std::vector<Status> status;
    int waitMs;
};

// The order matters, as row k is matched with wait k + 1. Rows that add a line repeat the lines
// above it, because the screen is cleared between frames: "lol" comes third, under the two lines
// of the frame before.
const std::vector<FrameCase> kExpectedFrames = {
    {{{45, "0%", 10}}, 300},
    {{{45, "1%", 10}}, 300},
    {{{45, "2%", 10}}, 300},
    {{{45, "3%", 10}}, 300},
    {{{45, "4%", 10}}, 300},
    {{{45, "5%", 10}}, 300},
    {{{45, "6%", 10}}, 300},
    {{{45, "7%", 10}}, 300},
    {{{45, "8%", 11}}, 300},
    {{{45, "9%", 10}}, 1000},
    {{{42, "-99999%", 12}}, 600},
    {{{42, "-99999%", 12}, {33, "Nein nein nein nein nein!!!!!", 12}}, 700},
    {{{42, "-99999%", 12}, {33, "Nein nein nein nein nein!!!!!", 12}, {44, "lol", 14}}, 200},
    {{{44, "10%", 10}}, 100},
    {{{44, "11%", 11}}, 100},
    {{{44, "12%", 10}}, 100},
    {{{44, "13%", 11}}, 100},
    {{{44, "14%", 10}}, 700},
    {{{44, "42%", 10}}, 800},
    {{{44, "420%", 12}}, 500},
    {{{44, "420%", 12}, {39, "Fine I'll stop...", 10}}, 500},
    {{{44, "43%", 11}}, 700},
    {{{44, "66%", 10}}, 700},
    {{{44, "69%", 11}}, 850},
    {{{44, "100%", 10}}, 850},
};

TEST(OpeningScreens, WaitsComeInOrderEachFollowedByAClear) {
    Session s;
    ASSERT_EQ(s.run(showOpeningScreens), -1);

    // The request picture's 2500 ms come first. The table's waits add up to 11200, which makes the
    // 13700 checked below.
    std::vector<int> expected = {2500};
    for (const FrameCase& frame : kExpectedFrames) expected.push_back(frame.waitMs);
    EXPECT_EQ(s.platform.sleeps(), expected);
    EXPECT_EQ(s.platform.sleptMs(), 13700);

    // After each wait the screen is cleared: the next frame (and the done
    // screen) starts at the top-left cell and nothing of the last one is left
    // below it. Without the clear it would start on row 20 or 42, and the
    // window would have scrolled down to follow it.
    const std::string& out = s.platform.output;
    VtScreen screen;
    std::size_t fed = 0;
    // Starts at 1 because wait 0 belongs to the request picture, which has no title.
    for (std::size_t i = 1; i < s.platform.events.size(); ++i) {
        const Event& event = s.platform.events[i];
        ASSERT_EQ(event.kind, Event::Sleep) << "wait " << i;
        feedTo(screen, out, fed, event.offset);
        // The title block opens with one empty row and its lettering begins on the next. Checking
        // both rows pins the top: a frame one row too low would leave row 1 empty as well.
        EXPECT_EQ(screen.row(0), "") << "at wait " << i;
        EXPECT_NE(screen.row(1), "") << "title at wait " << i;
        for (int r = kFrameRows; r < 60; ++r) EXPECT_EQ(screen.row(r), "") << "at wait " << i;
        EXPECT_EQ(screen.cursorRow(), kFrameRows) << "at wait " << i;
    }
    // The done screen stays: nothing clears it.
    VtScreen& done = s.screen();
    // The screen built up in the loop still stands at the last wait, so this compares the done
    // screen's title with that of the last loading frame.
    EXPECT_EQ(done.row(1), screen.row(1));
    // 38 title rows and 11 briefing lines, each ended by a newline, bring the cursor to row 49.
    EXPECT_EQ(done.cursorRow(), 49);
}

TEST(OpeningScreens, RequestPictureStartsOnTheCursorRowOfStartUp) {
    for (int startRow : {0, 7}) {
        SCOPED_TRACE("start row " + std::to_string(startRow));
        Session s;
        // The old output goes through the same platform before the run, which moves the cursor
        // down and gives the screens something to erase.
        for (int r = 0; r < startRow; ++r) writeText("a shell prompt and some old output\n");
        // Marks where the old lines end in the plain text. Without it, start row 7 would give 27
        // lines below instead of 20.
        const std::size_t before = s.platform.text.size();
        s.run(showOpeningScreens);
        const std::string& out = s.platform.output;
        ASSERT_FALSE(s.platform.events.empty());
        const Event& wait = s.platform.events.front();
        EXPECT_EQ(wait.ms, 2500);

        VtScreen screen;
        screen.feed(std::string_view(out).substr(0, wait.offset));
        for (int r = 0; r < startRow; ++r) EXPECT_EQ(screen.row(r), "") << "old row " << r;
        // Both start outside the 80 columns, so the first row measured replaces them.
        int first = 200, last = -1;
        for (int r = 0; r < 20; ++r) {
            int row = startRow + r;
            ASSERT_NE(screen.firstCol(row), -1) << "picture row " << r << " is empty";
            first = std::min(first, screen.firstCol(row));
            last = std::max(last, screen.lastCol(row));
            for (int c = 0; c < 80; ++c) {
                if (!inked(screen, c, row)) continue;
                EXPECT_EQ(screen.fg(c, row), 14) << "cell " << c << "," << r;
                EXPECT_EQ(screen.bg(c, row), 0) << "cell " << c << "," << r;
            }
        }
        EXPECT_EQ(first, 16);
        EXPECT_EQ(last, 65);
        EXPECT_EQ(screen.text(49, startRow + 1, 14), "Please turn on");
        EXPECT_EQ(screen.text(49, startRow + 2, 16), "fullscreen mode.");
        EXPECT_EQ(screen.row(startRow + 20), "");
        EXPECT_EQ(screen.cursorCol(), 0);
        EXPECT_EQ(screen.cursorRow(), startRow + 20);

        std::vector<std::string> lines = plainLines(s.platform.text, before, wait.textOffset);
        ASSERT_EQ(lines.size(), 20u);
        // The marks end at column 65, which takes 66 characters, so a line of 67 or 68 ends in
        // blanks. Those can't be seen on the replayed screen, hence the check on the plain text.
        for (std::size_t r = 0; r < lines.size(); ++r) {
            EXPECT_GE(lines[r].size(), 63u) << "row " << r;
            EXPECT_LE(lines[r].size(), 68u) << "row " << r;
        }
    }
}

TEST(OpeningScreens, RequestFigurePartsKeepToTheirPlaces) {
    Session s;
    s.run(showOpeningScreens);
    VtScreen screen;
    screen.feed(std::string_view(s.platform.output).substr(0, s.platform.events.front().offset));

    // A box of picture rows and columns, with all four edges included. Boxes may overlap: body and
    // raised hand share column 46 in rows 7 to 9.
    struct Part {
        const char* name;
        int top, bottom, left, right;
    };
    const Part parts[] = {
        {"speech bubble", 0, 4, 47, 65}, {"hair", 2, 6, 37, 47},   {"body", 7, 12, 36, 46},
        {"raised hand", 6, 9, 46, 51},   {"legs", 13, 19, 37, 46}, {"disc", 3, 13, 16, 35},
    };
    // Every mark belongs to some part of the figure.
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 80; ++c) {
            if (!inked(screen, c, r)) continue;
            bool placed = false;
            for (const Part& p : parts)
                placed |= r >= p.top && r <= p.bottom && c >= p.left && c <= p.right;
            EXPECT_TRUE(placed) << "stray mark at column " << c << ", row " << r;
        }
    // And every part reaches each edge of its place.
    for (const Part& p : parts) {
        // The check for stray marks would still pass if a part shrank or went missing. Asking for
        // a mark on all four edges makes the boxes tight.
        bool top = false, bottom = false, left = false, right = false;
        for (int c = p.left; c <= p.right; ++c) {
            top |= inked(screen, c, p.top);
            bottom |= inked(screen, c, p.bottom);
        }
        for (int r = p.top; r <= p.bottom; ++r) {
            left |= inked(screen, p.left, r);
            right |= inked(screen, p.right, r);
        }
        EXPECT_TRUE(top && bottom && left && right) << p.name;
    }
    // The disc has the columns left of the figure to itself.
    int discTop = -1, discBottom = -1;
    // Columns 16 to 35 stop just short of the body at column 36, so only the disc can be found
    // here. Rows run downward: the first hit sets the top and later ones keep moving the bottom.
    // With no hit both stay -1 and fail.
    for (int r = 0; r < 20; ++r)
        for (int c = 16; c <= 35; ++c)
            if (inked(screen, c, r)) {
                if (discTop < 0) discTop = r;
                discBottom = r;
            }
    EXPECT_EQ(discTop, 3);
    EXPECT_EQ(discBottom, 13);
    // The bubble has the top two rows to itself.
    EXPECT_GE(screen.firstCol(0), 47);
    EXPECT_GE(screen.firstCol(1), 47);
}

TEST(OpeningScreens, EveryLoadingFrameFollowsItsTableRow) {
    Session s;
    // Set before the run, because the colours of blanks are later looked up with writtenFg at a
    // recorded wait.
    s.platform.keepWindows = true;
    s.run(showOpeningScreens);
    const std::string& out = s.platform.output;
    // Stops the test here on a wrong count, as the loop indexes the waits up to the table's size.
    ASSERT_EQ(s.platform.events.size(), kExpectedFrames.size() + 1);

    VtScreen screen;
    std::size_t fed = 0;
    std::vector<std::string> title;  // rows 0-37 of the first frame
    for (std::size_t k = 0; k < kExpectedFrames.size(); ++k) {
        const FrameCase& want = kExpectedFrames[k];
        const int number = static_cast<int>(k) + 1;
        SCOPED_TRACE("frame " + std::to_string(number));
        const Event& wait = s.platform.events[k + 1];
        // The text between the previous wait and this one is exactly one frame. For k = 0 the
        // previous wait is the request picture's.
        const std::size_t start = s.platform.events[k].textOffset;
        EXPECT_EQ(wait.ms, want.waitMs);

        feedTo(screen, out, fed, wait.offset);
        for (int r = 0; r < kTitleRows; ++r) {
            if (k == 0)
                title.push_back(screen.row(r));
            else
                EXPECT_EQ(screen.row(r), title[r]) << "title row " << r;
        }
        // row() leaves trailing blanks off, so this sees 53 characters of a line that is written
        // 78 wide. The colour at column 77 and the plain text further down cover the padding.
        EXPECT_EQ(screen.row(38), std::string(40, ' ') + "is loading...");
        EXPECT_EQ(writtenFg(screen, 40, 38, &wait), 15);
        EXPECT_EQ(writtenFg(screen, 77, 38, &wait), 15);

        const int count = static_cast<int>(want.status.size());
        for (int i = 0; i < count; ++i) {
            const Status& line = want.status[i];
            EXPECT_EQ(screen.row(39 + i), std::string(line.blanks, ' ') + line.text);
            EXPECT_EQ(writtenFg(screen, line.blanks, 39 + i, &wait), line.color) << "status " << i;
            EXPECT_EQ(writtenFg(screen, 77, 39 + i, &wait), line.color)
                << "padding of status " << i;
        }
        // Rows left over under the status lines are written as blanks in the colour of the last
        // status line. Frame 21 has two, the last in colour 10, so row 41 is blank in colour 10.
        const int lastColor = want.status.back().color;
        for (int r = 39 + count; r < kFrameRows; ++r) {
            EXPECT_EQ(screen.row(r), "");
            EXPECT_EQ(writtenFg(screen, 0, r, &wait), lastColor) << "blank row " << r;
            EXPECT_EQ(writtenFg(screen, 77, r, &wait), lastColor) << "blank row " << r;
        }
        for (int r = kFrameRows; r < 60; ++r) EXPECT_EQ(screen.row(r), "") << "row " << r;
        EXPECT_EQ(screen.cursorCol(), 0);
        EXPECT_EQ(screen.cursorRow(), kFrameRows);

        // Exactly 42 lines: the title block, then four full-width lines.
        std::vector<std::string> lines = plainLines(s.platform.text, start, wait.textOffset);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kFrameRows));
        for (int r = 0; r < kTitleRows; ++r) {
            EXPECT_GE(lines[r].size(), 72u) << "title row " << r;
            EXPECT_LE(lines[r].size(), 78u) << "title row " << r;
        }
        int blankLines = 0;
        for (int r = kTitleRows; r < kFrameRows; ++r) {
            EXPECT_EQ(lines[r].size(), 78u) << "row " << r;
            if (lines[r] == std::string(78, ' ')) ++blankLines;
        }
        // Three rows are there for status lines, so the blank ones number 3 less the lines used:
        // none in frame 13 with three lines, one in frames 12 and 21 with two, and two in the
        // others.
        EXPECT_EQ(blankLines, number == 13 ? 0 : number == 12 || number == 21 ? 1 : 2);
    }
}

TEST(OpeningScreens, TitleBlockSplitsTheNameRoundALabelledLemon) {
    Session s;
    s.run(showOpeningScreens);
    VtScreen screen;
    screen.feed(std::string_view(s.platform.output).substr(0, s.platform.events[1].offset));

    // These rows set the pieces apart: the upper lettering fills rows 1 to 6, the lemon 8 to 29
    // and the lower lettering 30 to 35.
    for (int r : {0, 7, 36, 37}) EXPECT_EQ(screen.row(r), "") << "row " << r;
    expectInkColor(screen, 0, kTitleRows, 14);

    // The two halves of the name, six rows each, from their columns.
    const std::string lettering = "_|/\\()[]'\" ";
    for (auto [top, column] : {std::pair{1, 20}, std::pair{30, 31}}) {
        // The leftmost mark over the six rows is compared, since single rows of the lettering may
        // start further right.
        int first = 200;
        for (int r = top; r < top + 6; ++r) {
            ASSERT_NE(screen.firstCol(r), -1) << "title row " << r;
            first = std::min(first, screen.firstCol(r));
            EXPECT_LE(screen.lastCol(r), 77) << "title row " << r;
            for (char ch : screen.row(r))
                EXPECT_NE(lettering.find(ch), std::string::npos) << "'" << ch << "' in row " << r;
        }
        EXPECT_EQ(first, column) << "half from row " << top;
    }

    // The lemon: pointed at both ends, widest in rows 17-22.
    EXPECT_EQ(screen.firstCol(8), 43);
    EXPECT_EQ(screen.lastCol(8), 45);
    EXPECT_EQ(screen.firstCol(29), 42);
    EXPECT_EQ(screen.lastCol(29), 47);
    const std::string outline = "/\\|.'";
    int dots = 0;
    for (int r = 8; r <= 29; ++r) {
        int left = screen.firstCol(r), right = screen.lastCol(r);
        if (r >= 17 && r <= 22) {
            EXPECT_EQ(left, 31) << "row " << r;
            EXPECT_EQ(right, 58) << "row " << r;
        } else {
            EXPECT_GT(left, 31) << "row " << r;
            EXPECT_LT(right, 58) << "row " << r;
        }
        EXPECT_NE(outline.find(screen.text(left, r, 1)[0]), std::string::npos) << "row " << r;
        EXPECT_NE(outline.find(screen.text(right, r, 1)[0]), std::string::npos) << "row " << r;
        // Inside the outline only dots, bar the label.
        for (int c = left + 2; c <= right - 2; ++c) {
            // The loop leaves out two cells at both ends of the row for the outline, and this
            // skips the label's box, which is checked on its own below.
            if (r >= 17 && r <= 20 && c >= 36 && c <= 47) continue;
            std::string cell = screen.text(c, r, 1);
            if (cell == ".") {
                ++dots;
            } else if (r > 8 && r < 29) {
                // The tips are exempt because outline marks close them. Row 29 runs from column 42
                // to 47, so columns 44 and 45 are looked at there and may hold such marks.
                EXPECT_EQ(cell, " ") << "inside the lemon at " << c << "," << r;
            }
        }
    }
    // An empty lemon would pass the loop above, so a least number of dots is asked for.
    EXPECT_GE(dots, 30);

    // The label, with its words at their columns.
    std::string top = screen.text(36, 17, 12);
    EXPECT_NE(top.find('_'), std::string::npos);
    EXPECT_EQ(top.find_first_not_of("_ "), std::string::npos) << top;
    EXPECT_EQ(screen.text(38, 18, 7), "product");
    EXPECT_EQ(screen.text(40, 19, 3), "of.");
    EXPECT_EQ(screen.text(40, 20, 4), "Quog");
    EXPECT_EQ(screen.text(39, 20, 1), "_");
    EXPECT_EQ(screen.text(44, 20, 1), "_");
    for (int r = 18; r <= 20; ++r) {
        EXPECT_TRUE(inked(screen, 36, r)) << "label's left edge, row " << r;
        EXPECT_TRUE(inked(screen, 47, r)) << "label's right edge, row " << r;
    }
}

TEST(OpeningScreens, DoneScreenBriefsInBrightGreenUnderTheTitle) {
    Session s;
    s.run(showOpeningScreens);
    const std::string& out = s.platform.output;
    // All text after the last wait belongs to the done screen.
    const std::size_t start = s.platform.events.back().textOffset;

    VtScreen first;  // the first loading frame, for its title block
    first.feed(std::string_view(out).substr(0, s.platform.events[1].offset));
    VtScreen& screen = s.screen();
    for (int r = 0; r < kTitleRows; ++r) EXPECT_EQ(screen.row(r), first.row(r)) << "row " << r;
    expectInkColor(screen, 0, kTitleRows, 14);

    const std::vector<std::string>& briefing = briefingLines();
    std::vector<std::string> lines = plainLines(s.platform.text, start, s.platform.text.size());
    ASSERT_EQ(lines.size(), kTitleRows + briefing.size());
    // The first two briefing lines are padded to 78 characters and the rest are written as they
    // stand. The subtraction is unsigned, so these two must be no longer than 78.
    EXPECT_EQ(lines[kTitleRows], briefing[0] + std::string(78 - briefing[0].size(), ' '));
    EXPECT_EQ(lines[kTitleRows + 1], briefing[1] + std::string(78 - briefing[1].size(), ' '));
    for (std::size_t i = 2; i < briefing.size(); ++i)
        EXPECT_EQ(lines[kTitleRows + i], briefing[i]) << "briefing line " << i;

    for (std::size_t i = 0; i < briefing.size(); ++i) {
        std::string shown = briefing[i];
        // Matches row(), which drops trailing blanks. For a line of blanks alone find_last_not_of
        // gives npos, and npos + 1 is 0, so the whole line is erased.
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(screen.row(kTitleRows + static_cast<int>(i)), shown) << "briefing line " << i;
    }
    expectInkColor(screen, kTitleRows, kTitleRows + 11, 10);
    EXPECT_EQ(screen.row(50), "");
    EXPECT_EQ(screen.cursorCol(), 0);
    EXPECT_EQ(screen.cursorRow(), 49);
    // The colour is left set after the last line, so text written next starts out in bright green.
    EXPECT_EQ(currentAttribute(), fBRIGHT_GREEN);
}

TEST(OpeningScreens, KeysTypedMeanwhileAreLeftForTheFirstPrompt) {
    Session s("Lemony Snicket\n");
    EXPECT_EQ(s.run(showOpeningScreens), -1);
    // The screens wait by sleeping and read no keys, so the whole typed line must still be there
    // for the first prompt.
    EXPECT_EQ(s.platform.unread(), "Lemony Snicket\n");
    for (const Event& event : s.platform.events) EXPECT_EQ(event.kind, Event::Sleep);
}

}  // namespace
