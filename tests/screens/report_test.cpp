/*
 * Drives the day report, the shop panel and the market warnings and reads back the terminal screen
 * they leave, row by row and cell by cell. The fixture clears the console and fills a GameState
 * with calm prices; a test changes the fields it cares about, calls the drawing functions and
 * compares the text and colours of s.screen(). The shop panel tests draw the report first, since
 * the panel continues on the same screen below and beside it. The warnings are checked alone,
 * through a table of prices and the rows each should fill, with every other row among the first 30
 * required to be blank.
 */
#include "screens/report.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "console/colors.h"
#include "support/harness.h"

namespace {

// A freshly cleared day screen, as the event screens leave it.
class DayScreen : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the session already exists when initScreen
    // writes to the console.
    DayScreen() {
        initScreen(fYELLOW, bBLACK);
        state.day = 3;
        state.maxDays = 10;
        // Prices that raise no market warning.
        state.costSugar = 150;
        // The cases at the end of the file put the quiet ranges at 15 to 75 for lemons, 12 to 50
        // for water and 110 to 380 for sugar. Keep all three prices inside them, or warning text
        // can appear in rows that the panel tests compare whole.
        state.costLemons = 25;
        state.costWater = 20;
    }

    Session s;
    GameState state;
};

using DayReport = DayScreen;
using ShopPanel = DayScreen;

TEST_F(DayReport, WritesRowsZeroToSevenWithTheValuesAtColumn32) {
    state.numLemons = 12;
    state.numWater = 0.5;
    state.numSugar = 123.4;
    // Cash is held in cents, so 1025 must show as $10.25.
    state.totalCash = 1025;
    // Deliberately different from the 2 that the report works out, so that a report which stored
    // its own figure here would be noticed below.
    state.maxGlasses = 77;
    showDayReport(state);
    VtScreen& screen = s.screen();

    EXPECT_EQ(screen.row(0), "--------------- DAY 3 / 10---------------");
    EXPECT_EQ(screen.row(1), " Your current inventory:");
    EXPECT_EQ(screen.row(2), "        Number of Lemons:       12.00");
    EXPECT_EQ(screen.row(3), "        Liters of Water:        0.50");
    EXPECT_EQ(screen.row(4), "        Bags of Sugar:          123.40");
    EXPECT_EQ(screen.row(5), "        Total Cash:             $10.25");
    // 12 lemons make 24 glasses, 0.5 liters 2, 123.4 bags 2468.
    EXPECT_EQ(screen.row(6), " Max # Glasses You Can Sell:    2");
    EXPECT_EQ(screen.row(7), std::string(40, '-'));
    EXPECT_EQ(screen.row(8), "");
    // The report ends at the start of row 8, which is the row the shop panel's expected text
    // begins with.
    EXPECT_EQ(screen.cursorCol(), 0);
    EXPECT_EQ(screen.cursorRow(), 8);
    // Only shown: the glasses to sell are stored after the purchases.
    EXPECT_EQ(state.maxGlasses, 77);
    // Real tabs bring the values to column 32.
    EXPECT_NE(s.platform.text.find("\tNumber of Lemons:\t"), std::string::npos);
    // Tab stops lie every eight columns and the labels start at 8. "Number of Lemons:" has 17
    // characters and ends at 25, so one tab reaches 32; "Bags of Sugar:" has 14, ends at 22 and
    // needs two, by way of 24.
    EXPECT_NE(s.platform.text.find("\tBags of Sugar:\t\t"), std::string::npos);

    struct Cell {
        int col, row, fg;
    };
    // Values are sampled at their first and last cells, so a colour that starts late or stops
    // early is caught. In the cash row the dollar sign at 32 has a colour of its own, and the
    // amount runs from 33 to 37.
    const Cell colours[] = {
        {0, 0, 15}, {20, 0, 15}, {40, 0, 15},               // header
        {1, 1, 13}, {23, 1, 13},                            // inventory title
        {8, 2, 15}, {32, 2, 14}, {36, 2, 14},               // lemons
        {8, 3, 15}, {32, 3, 9},  {35, 3, 9},                // water
        {8, 4, 15}, {32, 4, 15}, {37, 4, 15},               // sugar
        {8, 5, 10}, {32, 5, 10}, {33, 5, 11}, {37, 5, 11},  // cash
        {1, 6, 15}, {32, 6, 14},                            // glasses
        {0, 7, 10}, {39, 7, 10},                            // rule
    };
    for (const Cell& c : colours)
        EXPECT_EQ(screen.fg(c.col, c.row), c.fg) << "at (" << c.col << ", " << c.row << ")";
}

// Each text() call reads one cell beyond the value, and that cell must be blank: an amount of 5
// cents has to end after "0.05", with no further digit.
TEST_F(DayReport, ZeroStockAndSmallCashKeepFourCharacters) {
    state.totalCash = 5;
    showDayReport(state);
    VtScreen& screen = s.screen();
    EXPECT_EQ(screen.text(32, 2, 5), "0.00 ");
    EXPECT_EQ(screen.text(33, 5, 5), "0.05 ");
    EXPECT_EQ(screen.text(32, 6, 2), "0 ");
}

// With three-digit days the header has 44 characters and fills columns 0 to 43. The warnings title
// starts at 43, so it replaces the last dash; columns 42 and 43 therefore show the two colours
// side by side.
TEST_F(ShopPanel, LongHeaderRunsUnderTheWarningsTitle) {
    state.day = 100;
    state.maxDays = 100;
    showDayReport(state);
    showShopPanel(state);
    std::string header = "--------------- DAY 100 / 100---------------";
    ASSERT_EQ(header.size(), 44u);
    EXPECT_EQ(s.screen().row(0), header.substr(0, 43) + "GLOBAL MARKET WARNINGS!!!");
    EXPECT_EQ(s.screen().fg(42, 0), 15);
    EXPECT_EQ(s.screen().fg(43, 0), 14);
}

TEST_F(ShopPanel, DrawsTheSignBoardCounterAndQuogUnderTheReport) {
    showDayReport(state);
    showShopPanel(state);
    VtScreen& screen = s.screen();

    const char* expected[] = {
        "",
        " _______________________________",
        "|                               |",
        "|                               |",
        "|         Quog's Shop           |",
        "|                               |",
        "| Sugar ;       $1.50           |",
        "| Lemons;       $0.25           |",
        "| Water ;       $0.20           |",
        R"(|_______________________________|                                       \|/)",
        R"( |                             |                       Hi. I'm Quog.   (o_o))",
        R"( |                             |                      This is my shop. /|||\)",
        R"( |                             |                                      //|||\\)",
        R"( |                             |                                      o ||| o)",
        R"( |_____________________________|                                       _| |_)",
    };
    // expected[0] is row 8 and expected[14] is row 22, so a line added to the drawing must also
    // move the upper bound and the blank row checked after it.
    for (int r = 8; r <= 22; ++r) EXPECT_EQ(screen.row(r), expected[r - 8]) << "row " << r;
    EXPECT_EQ(screen.row(23), "");

    // The name and the prices stand out in yellow on the white board.
    for (int col = 0; col <= 32; ++col) {
        bool name = col >= 4 && col <= 20;  // six blanks, then the name
        EXPECT_EQ(writtenFg(screen, col, 12), name ? 14 : 15) << "sign name row, column " << col;
    }
    for (int r = 14; r <= 16; ++r) {
        EXPECT_EQ(writtenFg(screen, 0, r), 15);
        // Columns 2 and 8 are the ends of the label, semicolon included; 16 is the dollar sign,
        // and 17 and 20 are the ends of the amount.
        for (int col : {2, 8, 16, 17, 20})
            EXPECT_EQ(writtenFg(screen, col, r), 14) << col << "," << r;
        EXPECT_EQ(writtenFg(screen, 32, r), 15);
    }
    // Counter, greeting and Quog are all bright white.
    for (int r = 17; r <= 22; ++r)
        for (int col = 0; col <= 76; ++col)
            if (screen.text(col, r, 1) != " ") {
                // Blank cells are skipped because no foreground shows in them. Column 76 is the
                // right edge of Quog's widest rows.
                EXPECT_EQ(screen.fg(col, r), 15) << col << "," << r;
            }
}

TEST_F(ShopPanel, QuogStandsAtTheRightOfTheCounterAndSaysHello) {
    showDayReport(state);
    showShopPanel(state);
    VtScreen& screen = s.screen();
    EXPECT_EQ(screen.text(55, 18, 13), "Hi. I'm Quog.");
    EXPECT_EQ(screen.text(54, 19, 16), "This is my shop.");
    // Drawn columns of each of his rows: hair, face, shoulders, arms, hands, feet.
    struct Span {
        int row, first, last;
    };
    const Span quog[] = {{17, 72, 74}, {18, 71, 75}, {19, 71, 75},
                         {20, 70, 76}, {21, 70, 76}, {22, 71, 75}};
    // Three checks fix both edges of a row: the last drawn column, a blank just left of the
    // figure, and a drawn cell at its first column. In row 19 the greeting fills 54 to 69, so
    // column 70 is the only gap before his shoulder at 71.
    for (const Span& q : quog) {
        EXPECT_EQ(screen.lastCol(q.row), q.last) << "row " << q.row;
        EXPECT_EQ(screen.text(q.first - 1, q.row, 1), " ") << "row " << q.row;
        EXPECT_NE(screen.text(q.first, q.row, 1), " ") << "row " << q.row;
    }
    EXPECT_EQ(screen.text(70, 21, 7), "o ||| o");  // hands at 70 and 76, body at 72 to 74
}

// Which rows the warnings take for each kind of day.
struct WarningsCase {
    // Shown on failure and also turned into the test's name, so it must stay unique once spaces
    // and punctuation are dropped.
    const char* what;
    // Prices in cents, not amounts in stock.
    int lemons, water, sugar;
    std::map<int, std::string> rows;  // row -> text at column 43 (title rows implied)
};

using Group = std::vector<std::string>;
const Group kCheapLemons = {"Lemons banned in NK!!!", "Lemons are cheap!"};
// The only group of three lines; it pushes whatever follows one row further down than cheap lemons
// do.
const Group kDearLemons = {"Aliens are abducting", "lemon farmers!", "Lemons are expensive!"};
const Group kCheapWater = {"Drug water is trending now!!!", "Regular water is cheap!"};
const Group kDearWater = {"Drug Water hitmen raid rivers!", "Water is expensive!"};
const Group kCheapSugar = {"Kids eat snow instead of sugar!", "Actual sugar is cheap!"};
const Group kDearSugar = {"Scientists try to make girls!", "Sugar is now expensive!"};

// Each group's lines from its first row down.
std::map<int, std::string> rows(std::initializer_list<std::pair<int, Group>> groups) {
    // For example {2, kCheapLemons} and {7, kCheapSugar} give the keys 2, 3, 7 and 8; rows between
    // the groups get no key and so are expected blank.
    std::map<int, std::string> out;
    for (const auto& [first, lines] : groups)
        for (std::size_t i = 0; i < lines.size(); ++i) out[first + static_cast<int>(i)] = lines[i];
    return out;
}

// GoogleTest finds this overload through the parameter's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const WarningsCase& c, std::ostream* os) {
    *os << c.what;
}

// DayScreen already derives from testing::Test, so only the parameter interface is added, and each
// case starts from the fixture's cleared screen.
class MarketWarnings : public DayScreen, public ::testing::WithParamInterface<WarningsCase> {};

TEST_P(MarketWarnings, TakeTheRowsOfTheirGroups) {
    const WarningsCase& c = GetParam();
    state.costLemons = c.lemons;
    state.costWater = c.water;
    state.costSugar = c.sugar;
    showMarketWarnings(state);
    VtScreen& screen = s.screen();

    std::map<int, std::string> want = c.rows;
    // The title and its rule are expected in every case, even when no price raises a warning.
    want[0] = "GLOBAL MARKET WARNINGS!!!";
    want[1] = std::string(25, '-');
    // Looking up every row, not just the wanted ones, catches a group drawn in the wrong place or
    // one that should not be there.
    for (int r = 0; r < 30; ++r) {
        auto found = want.find(r);
        std::string text = found == want.end() ? "" : found->second;
        EXPECT_EQ(screen.row(r), text.empty() ? "" : std::string(43, ' ') + text)
            << c.what << ", row " << r;
        if (!text.empty()) {
            EXPECT_EQ(screen.fg(43, r), 14) << c.what << ", row " << r;
        }
    }
    // The call is also expected to leave the warnings' column in the state.
    EXPECT_EQ(state.x, 43);
}

// Single-price cases sit on both sides of each limit: lemons warn at 14 and 76 but not at 15 or
// 75. In the combinations lemons start on row 2, water on row 4 plus the lemon lines, and sugar on
// row 5 plus the lemon lines, plus 4 more if water warns. With everything dear that gives 2, 4 + 3
// = 7 and 5 + 3 + 4 = 12.
INSTANTIATE_TEST_SUITE_P(
    EveryLayout, MarketWarnings,
    ::testing::Values(WarningsCase{"none", 20, 20, 150, {}},
                      WarningsCase{"lemons at 14", 14, 20, 150, rows({{2, kCheapLemons}})},
                      WarningsCase{"lemons at 15", 15, 20, 150, {}},
                      WarningsCase{"lemons at 75", 75, 20, 150, {}},
                      WarningsCase{"lemons at 76", 76, 20, 150, rows({{2, kDearLemons}})},
                      WarningsCase{"water at 11", 20, 11, 150, rows({{4, kCheapWater}})},
                      WarningsCase{"water at 12", 20, 12, 150, {}},
                      WarningsCase{"water at 50", 20, 50, 150, {}},
                      WarningsCase{"water at 51", 20, 51, 150, rows({{4, kDearWater}})},
                      WarningsCase{"sugar at 109", 20, 20, 109, rows({{5, kCheapSugar}})},
                      WarningsCase{"sugar at 110", 20, 20, 110, {}},
                      WarningsCase{"sugar at 380", 20, 20, 380, {}},
                      WarningsCase{"sugar at 381", 20, 20, 381, rows({{5, kDearSugar}})},
                      WarningsCase{"water and sugar", 20, 5, 100,
                                   rows({{4, kCheapWater}, {9, kCheapSugar}})},
                      WarningsCase{"cheap lemons and water", 10, 11, 150,
                                   rows({{2, kCheapLemons}, {6, kCheapWater}})},
                      WarningsCase{"cheap lemons and sugar", 10, 20, 100,
                                   rows({{2, kCheapLemons}, {7, kCheapSugar}})},
                      WarningsCase{"cheap lemons, dear sugar", 10, 20, 399,
                                   rows({{2, kCheapLemons}, {7, kDearSugar}})},
                      WarningsCase{"everything cheap", 10, 5, 100,
                                   rows({{2, kCheapLemons}, {6, kCheapWater}, {11, kCheapSugar}})},
                      WarningsCase{"dear lemons and water", 89, 11, 150,
                                   rows({{2, kDearLemons}, {7, kCheapWater}})},
                      WarningsCase{"dear lemons and sugar", 89, 20, 399,
                                   rows({{2, kDearLemons}, {8, kDearSugar}})},
                      WarningsCase{"dear lemons, cheap water and sugar", 80, 8, 105,
                                   rows({{2, kDearLemons}, {7, kCheapWater}, {12, kCheapSugar}})},
                      WarningsCase{"everything dear", 89, 59, 399,
                                   rows({{2, kDearLemons}, {7, kDearWater}, {12, kDearSugar}})}),
    [](const ::testing::TestParamInfo<WarningsCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "lemons at
        // 14" becomes "lemonsat14".
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
