/*
 * Plays typed answers into the shop's purchase and price prompts and compares the whole screen
 * afterwards, along with the money and stock in the game state. The Shop fixture draws a day's
 * report and shop and keeps those rows; a test copies them, applies the expected writes and blanks
 * in order, and compares the result with the final screen or with one rebuilt at a wait. Order
 * counts, since later writes cover earlier ones. State that should show in the drawing must be set
 * before open, and open must come before a prompt is run. PricePrompt builds on Shop by playing
 * all three purchases first.
 */
#include "screens/purchase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console/colors.h"
#include "screens/report.h"
#include "support/harness.h"

namespace {

// The screen as 25 rows of 80 columns, blanks kept: what a prompt leaves
// behind is checked against the shop as drawn, changed only where it
// should be.
using Rows = std::vector<std::string>;

Rows rowsOf(VtScreen& screen) {
    Rows rows;
    for (int r = 0; r < 25; ++r) rows.push_back(screen.text(0, r, 80));
    return rows;
}

// Overwrites as many characters as the text has, so a row stays 80 long. Text running past column
// 80 would make the row longer and fail the comparison, and an x beyond the row's end throws.
void put(Rows& rows, int x, int y, const std::string& text) {
    rows[y].replace(x, text.size(), text);
}

// A count of 0 changes nothing, which the case tables use for a row that is left alone.
void blank(Rows& rows, int x, int y, int count) {
    put(rows, x, y, std::string(count, ' '));
}

// Compares row by row, so a failure names the rows that differ instead of showing the whole
// screen.
void expectRows(VtScreen& screen, const Rows& want) {
    Rows got = rowsOf(screen);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(got[r], want[r]) << "row " << r;
}

// Each good's own texts and cells.
struct GoodFacts {
    Good good;
    const char* name;
    // Written from column 4 on rows 18 and 19. The leading blanks of the lemon prompt are part of
    // the text and overwrite what was there.
    const char* ask[2];
    // The row of the stock figure at column 32. The purchase test also uses it as an index into
    // its small arrays of stocks.
    int stockRow;
    int stockColour;
};

const GoodFacts kSugar = {
    Good::Sugar, "sugar", {"How many 1kg bags of sugar", "would you like?"}, 4, 15};
const GoodFacts kLemons = {
    Good::Lemons, "lemons", {"    How many Lemons", "    would you like?"}, 2, 14};
const GoodFacts kWater = {
    Good::Water, "water", {"How many liters of water", "would you like?"}, 3, 9};

void putPrompt(Rows& rows, const GoodFacts& g) {
    put(rows, 4, 18, g.ask[0]);
    put(rows, 4, 19, g.ask[1]);
}

// A day's shop as the driver draws it, with prices that raise no warning.
class Shop : public ::testing::Test {
  protected:
    Shop() {
        state.day = 1;
        state.maxDays = 5;
        // Money is held in cents: 1000 is shown as 10.00.
        state.totalCash = 1000;
        state.costSugar = 150;
        state.costLemons = 25;
        state.costWater = 20;
    }

    // Types keys from now on and draws the day's report and shop.
    void open(const std::string& keys) {
        // A new session for each call lets a test open the shop several times in a loop. The state
        // is not reset here, so such a test sets again what an earlier round changed.
        s = std::make_unique<Session>(keys);
        s->platform.keepWindows = true;
        initScreen(fYELLOW, bBLACK);
        showDayReport(state);
        showShopPanel(state);
        // Taken after both drawings and before a prompt runs, so all later differences come from
        // the prompt under test.
        drawn = rowsOf(screen());
    }

    VtScreen& screen() { return s->screen(); }

    // The screen as it stood at the index-th wait or pause.
    std::unique_ptr<VtScreen> atEvent(std::size_t index) {
        // Feeds a new screen with the output up to the wait, leaving the session's own screen
        // alone. at() throws on an index with no event, so a missing wait shows up as a failure.
        auto at = std::make_unique<VtScreen>();
        at->feed(
            std::string_view(s->platform.output).substr(0, s->platform.events.at(index).offset));
        return at;
    }

    std::unique_ptr<Session> s;
    GameState state;
    Rows drawn;
};

// ---- failed reads and negative amounts ------------------------------------

struct FailedReadCase {
    const GoodFacts* good;
    // Lengths of the runs of blanks written after the wait: from column 4 on rows 22 and 23, and
    // from column 16 on row 20, where the answer was typed.
    int blanks22, blanks23, blanksAnswer;
};

// GoogleTest finds this by its name and argument type and prints the good's name for a failing
// case, in place of the raw bytes of the struct.
void PrintTo(const FailedReadCase& c, std::ostream* os) {
    *os << c.good->name;
}

class FailedRead : public Shop, public ::testing::WithParamInterface<FailedReadCase> {};

TEST_P(FailedRead, ShowsItsMessageForTwoSecondsThenBlanksIt) {
    const FailedReadCase& c = GetParam();
    // Not zero, so that a failed read which cleared the stock would be noticed.
    state.numSugar = 2;
    // One bad line and nothing after it: the prompt asks again, finds no input and the run ends
    // with 0, leaving the screen as it was after the blanking.
    open("abcdefghijkl\n");
    EXPECT_EQ(s->run([&] { askPurchase(state, c.good->good); }), 0);  // input ran out
    EXPECT_EQ(s->platform.sleeps(), std::vector<int>{2000});

    auto shown = atEvent(0);
    EXPECT_EQ(shown->text(4, 22, 22), "Please enter a NUMBER.");
    EXPECT_EQ(shown->fg(4, 22), 12);
    EXPECT_EQ(shown->fg(25, 22), 12);
    EXPECT_EQ(shown->text(16, 20, 12), "abcdefghijkl");
    EXPECT_EQ(shown->fg(16, 20), 11);
    std::string ask = c.good->ask[0];
    EXPECT_EQ(shown->text(4, 18, static_cast<int>(ask.size())), ask);
    // Written in yellow, the blanks before the words too.
    EXPECT_EQ(writtenFg(*shown, 4, 18, &s->platform.events.at(0)), 14);
    EXPECT_EQ(writtenFg(*shown, 4, 19, &s->platform.events.at(0)), 14);

    // The blanks leave the tail of a long answer and break the counter's edge.
    Rows want = drawn;
    putPrompt(want, *c.good);
    put(want, 16, 20, "abcdefghijkl");
    put(want, 4, 22, "Please enter a NUMBER.");
    // The message is 22 characters long, columns 4 to 25. The 22 blanks for sugar cover just that,
    // while the 23 for lemons and water also clear column 26.
    blank(want, 4, 22, c.blanks22);
    blank(want, 4, 23, c.blanks23);
    blank(want, 16, 20, c.blanksAnswer);
    expectRows(screen(), want);
    // The twelve letters fill columns 16 to 27 and the 9 blanks end at column 24, so the last
    // three letters stay.
    EXPECT_EQ(screen().text(25, 20, 3), "jkl");
    EXPECT_EQ(state.totalCash, 1000);
    EXPECT_EQ(state.numSugar, 2);
}

INSTANTIATE_TEST_SUITE_P(EachGood, FailedRead,
                         ::testing::Values(FailedReadCase{&kSugar, 22, 0, 9},
                                           FailedReadCase{&kLemons, 23, 25, 9},
                                           FailedReadCase{&kWater, 23, 25, 9}));

TEST_F(Shop, NumbersBeyondTheIntRangeAreFailedReads) {
    // One above the largest int, one below the smallest, and one far outside. The 0 typed after
    // them is accepted, which ends the prompt normally with -1.
    for (const char* typed : {"2147483648", "-2147483649", "99999999999"}) {
        SCOPED_TRACE(typed);
        open(std::string(typed) + "\n0\n");
        EXPECT_EQ(s->run([&] { askPurchase(state, Good::Lemons); }), -1);
        EXPECT_EQ(s->platform.sleeps(), std::vector<int>{2000});
        EXPECT_EQ(atEvent(0)->text(4, 22, 22), "Please enter a NUMBER.");
        EXPECT_EQ(state.buyLemons, 0);
        // The failed read must use up all the digits of its line, or the rest would be taken as
        // the next answer.
        EXPECT_EQ(s->platform.unread(), "");
    }
}

struct NegativeCase {
    const GoodFacts* good;
    const char* lines[2];
    // Only water uses this: its 7 blanks are written over the answer before the wait, so of
    // "-12345678" just "78" is still seen during it.
    int answerBlanksFirst;  // before the wait
    int blanks22, blanks23, blanksAnswer;
};

void PrintTo(const NegativeCase& c, std::ostream* os) {
    *os << c.good->name;
}

class NegativeAmount : public Shop, public ::testing::WithParamInterface<NegativeCase> {};

TEST_P(NegativeAmount, ScoldsForTwoSecondsThenBlanksTheScolding) {
    const NegativeCase& c = GetParam();
    open("-12345678\n");
    EXPECT_EQ(s->run([&] { askPurchase(state, c.good->good); }), 0);
    EXPECT_EQ(s->platform.sleeps(), std::vector<int>{2000});

    Rows want = drawn;
    // The steps follow the order on the screen: prompt, answer, scolding, then the early blanks.
    // The same rows are carried on past the wait for the second comparison.
    putPrompt(want, *c.good);
    put(want, 16, 20, "-12345678");
    put(want, 4, 22, c.lines[0]);
    put(want, 4, 23, c.lines[1]);
    blank(want, 16, 20, c.answerBlanksFirst);
    auto shown = atEvent(0);
    expectRows(*shown, want);
    EXPECT_EQ(shown->fg(4, 22), 12);
    EXPECT_EQ(shown->fg(4, 23), 12);

    blank(want, 4, 22, c.blanks22);
    blank(want, 4, 23, c.blanks23);
    blank(want, 16, 20, c.blanksAnswer);
    expectRows(screen(), want);
    EXPECT_EQ(state.totalCash, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    EachGood, NegativeAmount,
    ::testing::Values(
        NegativeCase{&kSugar, {"You cannot buy a", "negative amount of sugar!"}, 0, 23, 25, 9},
        NegativeCase{
            &kLemons, {"Fool! You cannot buy a", "negative amount of lemons!"}, 0, 24, 26, 9},
        NegativeCase{
            &kWater, {"You cannot buy a negative", "amount of water, you dolt!"}, 7, 25, 26, 7}));

// ---- refusals ----------------------------------------------------------------

struct RefusalCase {
    const GoodFacts* good;
    const char* line;
    int answerBlanks;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.good->name;
}

class Refusal : public Shop, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, TurnsTheAmountAwayAtOnceBesideQuog) {
    const RefusalCase& c = GetParam();
    // 100 cents can't pay for 1000 of any good at the fixture's prices, the cheapest being water
    // at 20.
    state.totalCash = 100;
    open("1000\n");
    // After a refusal the prompt asks again, and with no more input the run ends with 0.
    EXPECT_EQ(s->run([&] { askPurchase(state, c.good->good); }), 0);
    EXPECT_TRUE(s->platform.events.empty());  // no wait, no pause

    Rows want = drawn;
    putPrompt(want, *c.good);
    put(want, 16, 20, "1000");
    // Quog's greeting is blanked on rows 18 to 21 before the refusal is written, so the text must
    // be put after the blanks. The water line has 29 characters and runs past its 26 blanks.
    const int refusalBlanks[] = {26, 26, 27, 27};
    for (int i = 0; i < 4; ++i) blank(want, 43, 18 + i, refusalBlanks[i]);
    put(want, 43, 18, "You cannot afford 1000");
    put(want, 43, 19, c.line);
    blank(want, 16, 20, c.answerBlanks);
    expectRows(screen(), want);
    EXPECT_EQ(screen().fg(43, 18), 12);
    EXPECT_EQ(screen().fg(43, 19), 12);

    EXPECT_EQ(state.totalCash, 100);
    EXPECT_EQ(state.numSugar + state.numLemons + state.numWater, 0);
    EXPECT_EQ(screen().text(33, 5, 4), "1.00");
}

INSTANTIATE_TEST_SUITE_P(EachGood, Refusal,
                         ::testing::Values(RefusalCase{&kSugar, "kg of Sugar, you peasant!", 20},
                                           RefusalCase{&kLemons, "lemons, you peasant!", 15},
                                           RefusalCase{&kWater, "liters of water, you peasant!",
                                                       15}));

// The 26 blanks on row 19 cover columns 43 to 68. The greeting's full stop stands in column 69, so
// it stays behind the 25 characters of the refusal.
TEST_F(Shop, SugarRefusalLeavesOnlyTheGreetingsFullStop) {
    state.totalCash = 100;
    open("1\n");
    s->run([&] { askPurchase(state, Good::Sugar); });
    EXPECT_EQ(screen().text(43, 18, 28), "You cannot afford 1         ");
    EXPECT_EQ(screen().text(43, 19, 27), "kg of Sugar, you peasant! .");
}

TEST_F(Shop, CashExactlyCoversOneBagButNotACentMore) {
    struct {
        int price;
        bool bought;
    } cases[] = {{150, true}, {151, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        // The bought case leaves no cash and one bag, so the second case starts from a fresh
        // state.
        state = GameState{};
        state.totalCash = 150;
        state.costSugar = c.price;
        open("1\n");
        int status = s->run([&] { askPurchase(state, Good::Sugar); });
        // The cost is stored before it is compared with the cash, so it is there after a refusal
        // too.
        EXPECT_EQ(state.totalCost, c.price);
        if (c.bought) {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(state.totalCash, 0);
            EXPECT_EQ(state.numSugar, 1);
            EXPECT_EQ(screen().text(33, 5, 5), "0.00 ");
            EXPECT_EQ(screen().text(32, 4, 5), "1.00 ");
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(state.totalCash, 150);
            EXPECT_EQ(screen().text(43, 18, 20), "You cannot afford 1 ");
            EXPECT_EQ(screen().text(43, 19, 25), "kg of Sugar, you peasant!");
            EXPECT_EQ(screen().text(33, 5, 5), "1.50 ");
        }
    }
}

TEST_F(Shop, SecondRefusalLeavesNoDigitOfTheFirst) {
    state.totalCash = 100;
    // 50 bags cost 7500 cents against 100 in cash, so this is refused as well. The row is blanked
    // before the new text, or the last two digits of 1000 would show after 50.
    open("1000\n50\n");
    s->run([&] { askPurchase(state, Good::Sugar); });
    EXPECT_EQ(screen().text(43, 18, 26), "You cannot afford 50      ");
    EXPECT_TRUE(s->platform.events.empty());
}

TEST_F(Shop, CostsTooBigForIntAreRefusedNotWrapped) {
    // 42949673 lemons at 100 cents cost 4294967300 cents, which a 32-bit
    // product would wrap round to 4.
    struct {
        int price;
        const char* amount;
        std::int64_t cost;
    } cases[] = {{100, "42949673", 4294967300LL}, {399, "2147483647", 856845975153LL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        // More than the 4 cents of a wrapped product, so a wrapped cost would be accepted and the
        // test would fail. The amounts themselves fit an int and pass the read.
        state.totalCash = 500;
        state.costLemons = c.price;
        open(std::string(c.amount) + "\n");
        EXPECT_EQ(s->run([&] { askPurchase(state, Good::Lemons); }), 0);
        EXPECT_EQ(state.totalCost, c.cost);
        EXPECT_EQ(state.totalCash, 500);
        EXPECT_EQ(state.numLemons, 0);
        EXPECT_EQ(screen().text(43, 18, 18 + std::string(c.amount).size()),
                  std::string("You cannot afford ") + c.amount);
    }
}

// ---- purchases -----------------------------------------------------------------

struct PurchaseCase {
    const GoodFacts* good;
    int amount;
    // The prompt blanks run from column 4 on both prompt rows, the answer blanks from column 16 on
    // row 20.
    int promptBlanks, answerBlanks;
    // Blanks from column 43 on rows 18 to 21, over Quog's greeting.
    int greetingBlanks[4];
};

void PrintTo(const PurchaseCase& c, std::ostream* os) {
    *os << c.amount << " " << c.good->name;
}

class Purchase : public Shop, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchase, PaysAddsToStockAndRewritesTheCells) {
    const PurchaseCase& c = GetParam();
    state.numLemons = 4;
    state.numWater = 2;
    state.numSugar = 1;
    open(std::to_string(c.amount) + "\n");
    EXPECT_EQ(s->run([&] { askPurchase(state, c.good->good); }), -1);
    EXPECT_TRUE(s->platform.events.empty());

    // Lemons are on row 2, water on row 3 and sugar on row 4; the first two places are fillers so
    // that stockRow can be the index.
    const double before[] = {0, 0, 4, 2, 1};  // by stock row
    int price = c.good->good == Good::Sugar ? 150 : c.good->good == Good::Lemons ? 25 : 20;
    // Three bags of sugar cost 450, which leaves 550 and a cash cell of 5.50. An amount of 0 is
    // accepted as well: nothing changes hands, but the cells are still rewritten.
    std::int64_t cash = 1000 - std::int64_t{c.amount} * price;
    EXPECT_EQ(state.totalCost, std::int64_t{c.amount} * price);
    EXPECT_EQ(state.totalCash, cash);
    const double stocks[] = {0, 0, state.numLemons, state.numWater, state.numSugar};
    EXPECT_EQ(stocks[c.good->stockRow], before[c.good->stockRow] + c.amount);

    Rows want = drawn;
    putPrompt(want, *c.good);
    put(want, 16, 20, std::to_string(c.amount));
    char text[16];
    std::snprintf(text, sizeof text, "%4.2f", before[c.good->stockRow] + c.amount);
    put(want, 32, c.good->stockRow, text);
    // The cash is blanked before it is written because it can get shorter: 5.50 over 10.00 would
    // otherwise read 5.500.
    blank(want, 33, 5, 5);
    std::snprintf(text, sizeof text, "%4.2f", cash / 100.0);
    put(want, 33, 5, text);
    blank(want, 4, 18, c.promptBlanks);
    blank(want, 4, 19, c.promptBlanks);
    blank(want, 16, 20, c.answerBlanks);
    for (int i = 0; i < 4; ++i) blank(want, 43, 18 + i, c.greetingBlanks[i]);
    expectRows(screen(), want);
    EXPECT_EQ(screen().fg(32, c.good->stockRow), c.good->stockColour);
    EXPECT_EQ(screen().fg(33, 5), 11);
}

INSTANTIATE_TEST_SUITE_P(
    EachGood, Purchase,
    ::testing::Values(PurchaseCase{&kSugar, 3, 26, 8, {27, 27, 28, 28}},
                      PurchaseCase{&kSugar, 0, 26, 8, {27, 27, 28, 28}},
                      PurchaseCase{&kLemons, 12, 26, 8, {27, 27, 28, 29}},
                      PurchaseCase{&kLemons, 0, 26, 8, {27, 27, 28, 29}},
                      // The water prompt and its answer stay up until the sales screen.
                      PurchaseCase{&kWater, 40, 0, 0, {0, 0, 0, 0}},
                      PurchaseCase{&kWater, 0, 0, 0, {0, 0, 0, 0}}));

TEST_F(Shop, SugarPurchaseTakesQuogsLeftHandAndArmStroke) {
    open("1\n");
    s->run([&] { askPurchase(state, Good::Sugar); });
    // The blanks are 27 wide on rows 18 and 19, ending at column 69, but 28 wide on rows 20 and
    // 21. Those reach column 70, the first column of Quog checked below.
    for (int r = 18; r <= 21; ++r) EXPECT_EQ(screen().text(43, r, 27), std::string(27, ' '));
    EXPECT_EQ(screen().text(70, 20, 7), R"( /|||\\)");
    EXPECT_EQ(screen().text(70, 21, 7), "  ||| o");
    EXPECT_EQ(screen().text(70, 18, 7), " (o_o) ");
}

TEST_F(Shop, ShorterCashLeavesNoTrailingDigit) {
    // 10.25 less 1.00 is 9.25, one character shorter; the fifth character checked is where the old
    // 5 stood.
    state.totalCash = 1025;
    state.costSugar = 100;
    open("1\n");
    s->run([&] { askPurchase(state, Good::Sugar); });
    EXPECT_EQ(screen().text(33, 5, 5), "9.25 ");
}

TEST_F(Shop, TrailingCharactersFeedTheNextPrompt) {
    state.totalCash = 5000;
    // The sugar read stops after 12 and leaves "abc" in the input. The lemon prompt fails on that,
    // shows its message for two seconds and then takes the 3.
    open("12abc\n3\n");
    EXPECT_EQ(s->run([&] {
        askPurchase(state, Good::Sugar);
        askPurchase(state, Good::Lemons);
    }),
              -1);
    EXPECT_EQ(state.numSugar, 12);
    EXPECT_EQ(state.numLemons, 3);
    EXPECT_EQ(state.totalCash, 5000 - 12 * 150 - 3 * 25);
    EXPECT_EQ(s->platform.sleeps(), std::vector<int>{2000});
    auto shown = atEvent(0);
    EXPECT_EQ(shown->text(4, 22, 22), "Please enter a NUMBER.");
    EXPECT_EQ(shown->text(4, 18, 19), "    How many Lemons");
    EXPECT_EQ(s->platform.unread(), "");
}

TEST_F(Shop, CheckStockStoresAndShowsTheGlassesTheStockAllows) {
    // Drawn before the stock is set, so the stock cells keep their old figures and the glasses
    // cell is the one change expected.
    open("");
    state.numLemons = 5;  // 10 glasses
    state.numWater = 2;   // 8
    state.numSugar = 1;   // 20
    checkStock(state);
    // The scarcest good decides: of 10, 8 and 20 glasses the water's 8 is the least.
    EXPECT_EQ(state.maxGlasses, 8);
    Rows want = drawn;
    put(want, 32, 6, "8");
    expectRows(screen(), want);
    EXPECT_EQ(screen().fg(32, 6), 14);
}

// ---- the price prompt ---------------------------------------------------------------

// The whole day up to the price prompt, with every warning up, a refusal
// beside Quog and the water prompt left in the counter.
class PricePrompt : public Shop {
  protected:
    void openPricePrompt(const std::string& priceKeys) {
        state.costLemons = 10;
        state.costWater = 5;
        state.costSugar = 100;
        state.totalCash = 500;
        // 1000 bags of sugar are refused against 500 in cash. Then 2 bags for 200, 4 lemons for 40
        // and 3 liters for 15 are bought, and the price keys come last.
        open("1000\n2\n4\n3\n" + priceKeys);
        // A failed ASSERT returns from this helper alone; the test that called it goes on, with
        // beforePrice still empty.
        ASSERT_EQ(s->run([&] {
            askPurchase(state, Good::Sugar);
            askPurchase(state, Good::Lemons);
            askPurchase(state, Good::Water);
            checkStock(state);
        }),
                  -1);
        beforePrice = rowsOf(screen());
        // The count of events so far is also the index of the next one, which is how the fault
        // test finds the wait of its message.
        waitsBefore = s->platform.events.size();
    }

    // The screen once the blanking pass has run and the prompt is up.
    Rows blankedWithPrompt() const {
        Rows want = beforePrice;
        // Covers rows 0 to 23 and columns 43 to 73, so row 24 and the columns from 74 on keep what
        // they had. The prompt must be put after this.
        for (int r = 0; r < 24; ++r) blank(want, 43, r, 31);
        put(want, 43, 0, "How much is a glass of your ");
        put(want, 43, 1, "worthless lemonade worth ");
        put(want, 43, 2, "in cents?");
        return want;
    }

    Rows beforePrice;
    std::size_t waitsBefore = 0;
};

TEST_F(PricePrompt, WipesTheRightHalfOnceAndTakesThePrice) {
    openPricePrompt("25\n");
    // Makes sure there is something to wipe and something to keep before the prompt runs.
    EXPECT_EQ(beforePrice[18].substr(4, 24), "How many liters of water");
    EXPECT_EQ(beforePrice[2].substr(43, 22), "Lemons banned in NK!!!");
    EXPECT_EQ(s->run([&] { askPrice(state); }), -1);
    EXPECT_EQ(state.price, 25);
    // The wiping leaves its position in the state: the column it starts from and the row just
    // below the last one wiped.
    EXPECT_EQ(state.x, 43);
    EXPECT_EQ(state.y, 24);
    EXPECT_EQ(s->platform.events.size(), waitsBefore);

    Rows want = blankedWithPrompt();
    put(want, 43, 3, "25");
    expectRows(screen(), want);
    for (int r = 0; r <= 3; ++r) EXPECT_EQ(screen().fg(43, r), 10) << "row " << r;
    // Only Quog's right-most columns survive; the water prompt stays.
    EXPECT_EQ(screen().text(74, 18, 3), "o) ");
    EXPECT_EQ(screen().text(4, 18, 24), "How many liters of water");
    EXPECT_EQ(screen().text(4, 19, 15), "would you like?");
    EXPECT_EQ(screen().text(16, 20, 1), "3");
}

struct PriceFaultCase {
    const char* typed;
    const char* second;
    // Blanks for the second message line on row 6. They may be more than its text needs: 19 for
    // the 12 characters of "that much!!!".
    int blanks;
};

void PrintTo(const PriceFaultCase& c, std::ostream* os) {
    *os << '"' << c.typed << '"';
}

class PriceFault : public PricePrompt, public ::testing::WithParamInterface<PriceFaultCase> {};

TEST_P(PriceFault, ExplainsForTwoSecondsThenAsksAgain) {
    const PriceFaultCase& c = GetParam();
    // The second answer, 100, is the highest price accepted, so it checks the upper limit as well
    // as the repeat of the question.
    openPricePrompt(std::string(c.typed) + "\n100\n");
    EXPECT_EQ(s->run([&] { askPrice(state); }), -1);
    EXPECT_EQ(state.price, 100);
    ASSERT_EQ(s->platform.events.size(), waitsBefore + 1);
    EXPECT_EQ(s->platform.events.back().ms, 2000);

    Rows want = blankedWithPrompt();
    put(want, 43, 3, c.typed);
    put(want, 43, 5, "Lemonade cannot cost");
    put(want, 43, 6, c.second);
    auto shown = atEvent(waitsBefore);
    expectRows(*shown, want);
    EXPECT_EQ(shown->fg(43, 5), 12);
    EXPECT_EQ(shown->fg(43, 6), 12);

    // The blanking pass is not repeated: a long answer leaves its tail.
    blank(want, 43, 3, 10);
    blank(want, 43, 5, 20);
    blank(want, 43, 6, c.blanks);
    // The 10 blanks end at column 52, so the eleventh digit of 99999999999 stays in column 53, and
    // the row then reads 100, seven blanks and a 9.
    put(want, 43, 3, "100");
    expectRows(screen(), want);
}

// A number too big for the read gets the same message as a letter. 0 and 101 lie just outside the
// accepted range of 1 to 100.
INSTANTIATE_TEST_SUITE_P(Each, PriceFault,
                         ::testing::Values(PriceFaultCase{"x", "a letter!!!", 18},
                                           PriceFaultCase{"99999999999", "a letter!!!", 18},
                                           PriceFaultCase{"0", "that little, fool!", 18},
                                           PriceFaultCase{"-5", "that little, fool!", 18},
                                           PriceFaultCase{"101", "that much!!!", 19}));

TEST_F(PricePrompt, TakesOneCentAtOnce) {
    // The lowest price accepted, next to the 0 that is turned away above; no wait is added.
    openPricePrompt("1\n");
    EXPECT_EQ(s->run([&] { askPrice(state); }), -1);
    EXPECT_EQ(state.price, 1);
    EXPECT_EQ(s->platform.events.size(), waitsBefore);
}

}  // namespace
