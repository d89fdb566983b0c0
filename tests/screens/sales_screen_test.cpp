/*
 * Runs the sales screen against a scripted platform that records each wait and pause together with
 * its offset in the output. A test builds a day, fixes the random draw where the result depends on
 * it, runs the screen and rebuilds what was visible at a recorded offset. That detour is needed
 * because the screen clears itself before it returns, so its final state shows nothing of the
 * stand, the count or the income. The last tests watch side effects instead: how many random draws
 * are used, and when cash and stock change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/colors.h"
#include "console/console.h"
#include "console/startup.h"
#include "rules/random.h"
#include "screens/sales.h"
#include "support/harness.h"

namespace {

constexpr int kCloudy = 60;    // sales unchanged
constexpr int kSunny = 30;     // sales times 1.2
constexpr int kHeatwave = 75;  // sales times 1.5

// A day at the counter: price and weather as given, and exactly the stock
// for maxGlasses glasses.
GameState dayAtTheStand(int price, std::int64_t maxGlasses, int weather) {
    // A lemon makes 2 glasses, a liter of water 4 and a bag of sugar 20, so 40 glasses need 20
    // lemons, 10 liters and 2 bags. The casts keep fractions for odd counts: 7 glasses take 3.5
    // lemons.
    GameState state;
    state.price = price;
    state.maxGlasses = maxGlasses;
    state.weather = weather;
    state.numLemons = static_cast<double>(maxGlasses) / 2;
    state.numWater = static_cast<double>(maxGlasses) / 4;
    state.numSugar = static_cast<double>(maxGlasses) / 20;
    state.totalCash = 700;
    return state;
}

// The one pause of the screen; fails the test when there is none.
ScriptedPlatform::Event pauseOf(const ScriptedPlatform& platform) {
    for (const auto& e : platform.events)
        if (e.kind == ScriptedPlatform::Event::Pause) return e;
    // A function that returns a value cannot use the ASSERT macros, so the failure is recorded and
    // the caller carries on with a zeroed event.
    ADD_FAILURE() << "the screen never paused";
    return {ScriptedPlatform::Event::Pause, 0, 0, 0};
}

// Runs the screen on a yellow-on-black console with one key for its pause.
void runSalesScreen(Session& s, GameState& state) {
    // The session must exist before this call, and its keys must hold one for the pause.
    initScreen(fYELLOW, bBLACK);
    EXPECT_EQ(s.run([&] { showSalesScreen(state); }), -1);
}

TEST(SalesScreen, DrawsTheStandInBlueWithTheSignAndNameInYellow) {
    Session s("x");
    s.platform.keepWindows = true;
    // With no glasses to sell the count stops at 0, and the stand is all there is to look at.
    GameState state = dayAtTheStand(25, 0, kCloudy);
    runSalesScreen(s, state);
    const ScriptedPlatform::Event pause = pauseOf(s.platform);
    // Read at the pause, because the screen is blank again once the call returns.
    auto screen = screenAt(s.platform.output, pause.offset);

    // clang-format off
    const std::vector<std::string> stand = {
        "______________________",
        "|      |      |      |",
        "|      | OPEN |      |",
        "|      |______|      |",
        "|====================|",
        " |                 |",
        " | SQUEEZEBOROUGH  |",
        " |     25 cents    |",  // the price sits on the board
        " |_________________|",
    };
    // clang-format on
    for (int row = 0; row < 9; ++row)
        EXPECT_EQ(screen->text(0, row, 22), stand[row] + std::string(22 - stand[row].size(), ' '))
            << "row " << row;
    // Joining the three rows lets one comparison require all of them to be empty.
    EXPECT_EQ(screen->row(9) + screen->row(10) + screen->row(11), "");

    struct Span {
        int row, first, last, fg;
    };
    // Spans include blanks, not just characters. On row 2 the yellow covers a blank on either side
    // of OPEN, columns 8 to 13; on row 6 the name fills 3 to 16 and its yellow runs one blank
    // further, to 17.
    const Span colours[] = {
        {0, 0, 21, fBRIGHT_BLUE}, {1, 0, 21, fBRIGHT_BLUE},  {2, 0, 7, fBRIGHT_BLUE},
        {2, 8, 13, fYELLOW},      {2, 14, 21, fBRIGHT_BLUE}, {3, 0, 21, fBRIGHT_BLUE},
        {4, 0, 21, fBRIGHT_BLUE}, {5, 0, 19, fBRIGHT_BLUE},  {6, 0, 2, fBRIGHT_BLUE},
        {6, 3, 17, fYELLOW},      {6, 18, 19, fBRIGHT_BLUE}, {7, 0, 6, fBRIGHT_BLUE},
        {7, 7, 14, fBRIGHT_RED},  {7, 15, 19, fBRIGHT_BLUE}, {8, 0, 19, fBRIGHT_BLUE},
    };
    for (const Span& span : colours)
        for (int col = span.first; col <= span.last; ++col)
            EXPECT_EQ(writtenFg(*screen, col, span.row, &pause), span.fg)
                << "cell " << col << "," << span.row;
}

TEST(SalesScreen, WritesThePriceInRedFromColumnSeven) {
    const struct {
        int price;
        std::string text;
    } cases[] = {{25, "25 cents"}, {100, "100 cents"}, {1, "1 cents"}};
    for (const auto& c : cases) {
        Session s("x");
        s.platform.keepWindows = true;
        GameState state = dayAtTheStand(c.price, 0, kCloudy);
        runSalesScreen(s, state);
        const ScriptedPlatform::Event pause = pauseOf(s.platform);
        auto screen = screenAt(s.platform.output, pause.offset);
        const int last = 7 + static_cast<int>(c.text.size()) - 1;
        EXPECT_EQ(screen->text(7, 7, static_cast<int>(c.text.size())), c.text) << c.price;
        for (int col = 7; col <= last; ++col)
            EXPECT_EQ(writtenFg(*screen, col, 7, &pause), fBRIGHT_RED) << c.price;
        // The board's right edge has to stay at column 19 whatever the price's width. "25 cents"
        // ends at 14 and leaves 4 blanks before it; "100 cents" ends at 15 and leaves 3.
        EXPECT_EQ(screen->text(last + 1, 7, 19 - last), std::string(18 - last, ' ') + "|")
            << c.price;
    }
}

TEST(SalesScreen, CountsEveryGlassUpAtAQuarterSecondEach) {
    Session s("x");
    GameState state = dayAtTheStand(1, 10, kCloudy);  // a price of 1 cent sells the whole stock
    runSalesScreen(s, state);
    ASSERT_EQ(state.numSales, 10);

    std::vector<ScriptedPlatform::Event> counts;
    for (const auto& e : s.platform.events)
        if (e.kind == ScriptedPlatform::Event::Sleep) counts.push_back(e);
    // Zero is shown and waited on as well, hence one wait more than the ten glasses.
    ASSERT_EQ(counts.size(), 11u);  // 0, 1, ..., 10
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(counts[i].ms, 250);
        auto screen = screenAt(s.platform.output, counts[i].offset);
        EXPECT_EQ(screen->row(12), "Sales for the day:    " + std::to_string(i));
        EXPECT_EQ(screen->fg(0, 12), fYELLOW);
        // The label and its four blanks take 22 columns, so the number starts at column 22.
        EXPECT_EQ(screen->fg(22, 12), fBRIGHT_TEAL);
        EXPECT_EQ(screen->row(14), "") << "the income waits for the count";
    }
    EXPECT_EQ(s.platform.sleptMs(), 2750);
}

TEST(SalesScreen, CountTakesOneWaitMoreThanTheGlassesSold) {
    const struct {
        std::int64_t maxGlasses;
        std::int64_t sold;
    } cases[] = {{0, 0}, {1, 1}, {40, 40}, {100, 100}};
    for (const auto& c : cases) {
        Session s("x");
        GameState state = dayAtTheStand(2, c.maxGlasses, kCloudy);
        runSalesScreen(s, state);
        EXPECT_EQ(state.numSales, c.sold);
        // The parentheses matter: they build sold + 1 entries of 250, whereas braces would build a
        // list of two numbers.
        EXPECT_EQ(s.platform.sleeps(), std::vector<int>(static_cast<std::size_t>(c.sold + 1), 250));
        auto screen = screenAt(s.platform.output, pauseOf(s.platform).offset);
        EXPECT_EQ(screen->row(12), "Sales for the day:    " + std::to_string(c.sold));
    }
}

TEST(SalesScreen, ShowsTheIncomeInDollarsWithoutTrailingZeros) {
    // Income is kept in cents and shown in dollars with at most six significant digits, so 1234567
    // cents appear as $12345.7 and a million dollars as $1e+06. In the sunny case 38 times 1.2 is
    // 45.6, cut to 45 and then limited by the stock of 40, which at 25 cents makes 1000.
    const struct {
        int price;
        std::int64_t maxGlasses;
        int weather;
        int randNum;
        std::int64_t income;
        std::string shown;
    } cases[] = {
        {25, 0, kCloudy, 50, 0, "$0"},
        {1, 5, kCloudy, 50, 5, "$0.05"},
        {25, 7, kCloudy, 50, 175, "$1.75"},  // 100 % at a mood of 50
        {25, 40, kCloudy, 80, 950, "$9.5"},  // 96 % of 40 is 38
        {25, 40, kSunny, 80, 1000, "$10"},   // 38 sunny is 45, capped at 40
        {3, 50, kCloudy, 50, 150, "$1.5"},
        {99, 10101, kHeatwave, 50, 999999, "$9999.99"},
        {1, 1234567, kCloudy, 50, 1234567, "$12345.7"},
        {100, 1000000, kHeatwave, 50, 100000000, "$1e+06"},
    };
    for (const auto& c : cases) {
        Session s("x");
        GameState state = dayAtTheStand(c.price, c.maxGlasses, c.weather);
        // Must come before the run, since the screen takes its draw while it runs.
        seedSalesDraw(c.randNum);
        runSalesScreen(s, state);
        EXPECT_EQ(state.income, c.income) << c.shown;
        // 700 is the cash that dayAtTheStand starts with.
        EXPECT_EQ(state.totalCash, 700 + c.income) << c.shown;

        auto screen = screenAt(s.platform.output, pauseOf(s.platform).offset);
        EXPECT_EQ(screen->row(14), "Income for the day:   " + c.shown);
        EXPECT_EQ(screen->fg(0, 14), fYELLOW) << c.shown;
        for (int col = 22; col < 22 + static_cast<int>(c.shown.size()); ++col)
            EXPECT_EQ(screen->fg(col, 14), fBRIGHT_TEAL) << c.shown;
    }
}

TEST(SalesScreen, PausesInYellowUnderTheIncomeAndLeavesABlankScreen) {
    Session s("x");
    GameState state = dayAtTheStand(25, 40, kCloudy);
    seedSalesDraw(80);
    runSalesScreen(s, state);

    ASSERT_FALSE(s.platform.events.empty());
    // Taking the last event, not the first pause, also proves that no wait follows the key.
    const auto last = s.platform.events.back();
    EXPECT_EQ(last.kind, ScriptedPlatform::Event::Pause) << "the pause comes after every count";
    auto screen = screenAt(s.platform.output, last.offset);
    EXPECT_EQ(screen->row(14), "Income for the day:   $9.5");
    EXPECT_EQ(screen->row(15), "");
    EXPECT_EQ(screen->firstCol(16), 0);
    EXPECT_EQ(screen->fg(0, 16), fYELLOW);
    EXPECT_EQ(screen->row(17), "") << "the prompt is the screen's last line";

    // After the key the console is blank with the cursor at the top left, and the single scripted
    // key has been used up.
    EXPECT_EQ(s.screen().dump(), "");
    EXPECT_EQ(s.screen().cursorRow(), 0);
    EXPECT_EQ(s.screen().cursorCol(), 0);
    EXPECT_EQ(s.platform.unread(), "");
}

TEST(SalesScreen, TakesOneDrawForTheDay) {
    Session s("x");
    GameState state = dayAtTheStand(25, 40, kCloudy);
    seedRandom(1234);
    runSalesScreen(s, state);
    // The screen should have used the first number after the seed, so the next one must be the
    // second, at index 1. An extra draw in the screen would shift this and every later random
    // event.
    EXPECT_EQ(nextRandom(), drawsAfterSeed(1234, 2)[1]);
}

// Sees the stock as it stands when the player is asked for a key.
struct StockAtPause : ScriptedPlatform {
    using ScriptedPlatform::ScriptedPlatform;
    // Must be set before the screen runs, because waitKey reads through it.
    const GameState* state = nullptr;
    std::vector<double> seen;
    std::int64_t cashSeen = 0;
    // Takes its snapshot first and then lets the base class serve the key, so the script works as
    // usual.
    int waitKey() override {
        seen = {state->numLemons, state->numWater, state->numSugar};
        cashSeen = state->totalCash;
        return ScriptedPlatform::waitKey();
    }
};

TEST(SalesScreen, TakesTheIngredientsOnlyAfterThePauseAndClear) {
    // Installed directly rather than through a Session, so that the overridden waitKey is the one
    // called.
    StockAtPause platform("x");
    installPlatform(platform);
    initScreen(fYELLOW, bBLACK);
    GameState state;
    state.price = 2;  // all three glasses sell
    state.weather = kCloudy;
    state.numLemons = 3;
    state.numWater = 1;
    state.numSugar = 1;
    state.maxGlasses = 3;
    state.totalCash = 500;
    platform.state = &state;
    showSalesScreen(state);

    EXPECT_EQ(platform.seen, (std::vector<double>{3, 1, 1}));
    // Three glasses at 2 cents add 6 to the starting 500.
    EXPECT_EQ(platform.cashSeen, 506) << "the income is banked before the count";
    // Three glasses use 1.5 lemons, 0.75 liters and 0.15 bags, which is what is missing from the
    // 3, 1 and 1 seen at the pause.
    EXPECT_EQ(state.numLemons, 1.5);
    EXPECT_EQ(state.numWater, 0.25);
    EXPECT_EQ(state.numSugar, 0.85);
    platform.draw();
    EXPECT_EQ(screenTextAt(platform.output, platform.output.size()), "");
}

}  // namespace
