#include "screens/purchase.h"

#include <cstdint>
#include <string>

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"
#include "rules/sales.h"
#include "screens/format.h"
#include "screens/report.h"

namespace {

// The purchase prompts live in the shop's counter; the refusals beside it,
// where Quog stands.
constexpr int kPromptCol = 4, kPromptRow = 18;
constexpr int kAnswerCol = 16, kAnswerRow = 20;
constexpr int kMessageCol = 4, kMessageRow = 22;
constexpr int kRefusalCol = 43, kRefusalRow = 18;
constexpr int kStockCol = 32;  // rows per good below
constexpr int kCashCol = 33, kCashRow = 5;
constexpr int kGlassesCol = 32, kGlassesRow = 6;
// The glasses cell has nothing else on its row up to the warnings column.
constexpr int kGlassesWidth = 43 - kGlassesCol;

// The price prompt at the top right, where the market warnings were.
constexpr int kPriceCol = 43;
constexpr int kPriceAnswerRow = 3;
constexpr int kPriceMessageRow = 5;
constexpr int kBlankingRows = 24, kBlankingWidth = 31;
constexpr int kLowestPrice = 1, kHighestPrice = 100;

constexpr int kFailedReadWait = 2000;

// Everything that sets one good's prompt apart from the others: its texts,
// where it keeps its numbers, and how much of the screen each step blanks.
struct GoodPrompt {
    const char* ask[2];
    const char* negative[2];
    const char* refusal;
    int GameState::*amount;
    int GameState::*cost;
    double GameState::*stock;
    int stockRow;
    WORD stockColour;
    int failedReadBlanks[3];      // (4,22), (4,23), (16,20)
    int negativeAnswerBlanks;     // (16,20), before the wait
    int negativeBlanks[3];        // (4,22), (4,23), (16,20)
    int refusedAnswerBlanks;      // (16,20)
    int boughtPromptBlanks;       // (4,18) and (4,19)
    int boughtAnswerBlanks;       // (16,20)
    int boughtGreetingBlanks[4];  // (43,18) to (43,21)
    // Told: the question, the good one and many, and what its price is for.
    const char* question;
    const char* one;
    const char* many;
    const char* per;
    const char* none;  // the good, when none is bought, and what a leftover is taken for
};

constexpr int kRefusalClearBlanks[4] = {26, 26, 27, 27};  // (43,18) to (43,21)

const GoodPrompt kSugar = {
    {"How many 1kg bags of sugar", "would you like?"},
    {"You cannot buy a", "negative amount of sugar!"},
    "kg of Sugar, you peasant!",
    &GameState::buySugar,
    &GameState::costSugar,
    &GameState::numSugar,
    4,
    fBRIGHT_WHITE,
    {22, 0, 9},
    0,
    {23, 25, 9},
    20,
    26,
    8,
    {27, 27, 28, 28},
    "How many 1 kg bags of sugar?",
    "bag of sugar",
    "bags of sugar",
    "a bag",
    "sugar",
};

const GoodPrompt kLemons = {
    {"    How many Lemons", "    would you like?"},
    {"Fool! You cannot buy a", "negative amount of lemons!"},
    "lemons, you peasant!",
    &GameState::buyLemons,
    &GameState::costLemons,
    &GameState::numLemons,
    2,
    fYELLOW,
    {23, 25, 9},
    0,
    {24, 26, 9},
    15,
    26,
    8,
    {27, 27, 28, 29},
    "How many lemons?",
    "lemon",
    "lemons",
    "each",
    "lemons",
};

// The water prompt's lines and answer stay up until the sales screen.
const GoodPrompt kWater = {
    {"How many liters of water", "would you like?"},
    {"You cannot buy a negative", "amount of water, you dolt!"},
    "liters of water, you peasant!",
    &GameState::buyWater,
    &GameState::costWater,
    &GameState::numWater,
    3,
    fBRIGHT_BLUE,
    {23, 25, 9},
    7,
    {25, 26, 7},
    15,
    0,
    0,
    {0, 0, 0, 0},
    "How many liters of water?",
    "liter of water",
    "liters of water",
    "a liter",
    "water",
};

const GoodPrompt& promptFor(Good good) {
    switch (good) {
        case Good::Sugar:
            return kSugar;
        case Good::Lemons:
            return kLemons;
        case Good::Water:
            break;
    }
    return kWater;
}

void blank(int x, int y, int count) {
    if (count <= 0) return;
    setCoord(x, y);
    writeBlanks(count);
}

void writeAt(int x, int y, const std::string& text) {
    setCoord(x, y);
    writeText(text);
}

// Writes a value cell over what it showed before, so a shorter figure
// never leaves the end of a longer one behind.
void rewriteCell(int x, int y, WORD colour, const std::string& before, const std::string& now) {
    setForegroundColor(colour);
    blank(x, y, static_cast<int>(before.size()));
    writeAt(x, y, now);
}

}  // namespace

void askPurchase(GameState& state, Good good) {
    const GoodPrompt& p = promptFor(good);
    int& amount = state.*p.amount;
    AnswerAhead ahead;
    for (;;) {
        setForegroundColor(fYELLOW);
        writeAt(kPromptCol, kPromptRow, p.ask[0]);
        writeAt(kPromptCol, kPromptRow + 1, p.ask[1]);
        setCoord(kAnswerCol, kAnswerRow);
        setForegroundColor(fBRIGHT_TEAL);
        const std::int64_t cost = state.*p.cost;
        // The cash was said just before, with the money the day brought or
        // the last purchase; the range says what it buys, or that it buys
        // none.
        const std::int64_t most = state.totalCash / cost;
        tell(std::string(p.question) + (most == 0 ? " (only 0: " + formatMoney(cost) + " " + p.per +
                                                        " is more than your cash)"
                                                  : " (0 to " + std::to_string(most) + ", " +
                                                        formatMoney(cost) + " " + p.per + ")"));
        if (askAgain(state, ahead)) continue;

        const bool read = readInt(amount);
        tellLeftoverTaken(ahead, std::string("the ") + p.none);
        if (!read) {
            setForegroundColor(fBRIGHT_RED);
            writeAt(kMessageCol, kMessageRow, "Please enter a NUMBER.");
            tell("Please enter a NUMBER.");
            discardLine();
            holdMessage(kFailedReadWait);
            blank(kMessageCol, kMessageRow, p.failedReadBlanks[0]);
            blank(kMessageCol, kMessageRow + 1, p.failedReadBlanks[1]);
            blank(kAnswerCol, kAnswerRow, p.failedReadBlanks[2]);
            continue;
        }

        if (amount < 0) {
            setForegroundColor(fBRIGHT_RED);
            writeAt(kMessageCol, kMessageRow, p.negative[0]);
            writeAt(kMessageCol, kMessageRow + 1, p.negative[1]);
            tell(std::string(p.negative[0]) + " " + p.negative[1]);
            blank(kAnswerCol, kAnswerRow, p.negativeAnswerBlanks);
            discardLine();
            holdMessage(kFailedReadWait);
            blank(kMessageCol, kMessageRow, p.negativeBlanks[0]);
            blank(kMessageCol, kMessageRow + 1, p.negativeBlanks[1]);
            blank(kAnswerCol, kAnswerRow, p.negativeBlanks[2]);
            continue;
        }

        // 64-bit, so a huge amount can never wrap round into one the cash covers.
        state.totalCost = static_cast<std::int64_t>(amount) * (state.*p.cost);
        if (state.totalCost > state.totalCash) {
            for (int row = 0; row < 4; ++row)
                blank(kRefusalCol, kRefusalRow + row, kRefusalClearBlanks[row]);
            setForegroundColor(fBRIGHT_RED);
            writeAt(kRefusalCol, kRefusalRow, "You cannot afford " + std::to_string(amount));
            writeAt(kRefusalCol, kRefusalRow + 1, p.refusal);
            // Told in the question's own unit (bags, not kg).
            tell("You cannot afford " + quantity(amount, p.one, p.many) +
                 ", you peasant! They cost " + formatMoney(state.totalCost) + "; you have " +
                 formatMoney(state.totalCash) + ".");
            blank(kAnswerCol, kAnswerRow, p.refusedAnswerBlanks);
            continue;
        }

        std::string stockBefore = formatAmount(state.*p.stock);
        std::string cashBefore = formatDollars(state.totalCash);
        state.totalCash -= state.totalCost;
        state.*p.stock += amount;
        rewriteCell(kStockCol, p.stockRow, p.stockColour, stockBefore,
                    formatAmount(state.*p.stock));
        rewriteCell(kCashCol, kCashRow, fBRIGHT_TEAL, cashBefore, formatDollars(state.totalCash));
        blank(kPromptCol, kPromptRow, p.boughtPromptBlanks);
        blank(kPromptCol, kPromptRow + 1, p.boughtPromptBlanks);
        blank(kAnswerCol, kAnswerRow, p.boughtAnswerBlanks);
        for (int row = 0; row < 4; ++row)
            blank(kRefusalCol, kRefusalRow + row, p.boughtGreetingBlanks[row]);
        const std::string bought =
            amount == 0 ? std::string("no ") + p.none
                        : quantity(amount, p.one, p.many) + " for " + formatMoney(state.totalCost);
        tell("Bought " + bought + ". Cash " + formatMoney(state.totalCash) + ".");
        return;
    }
}

void checkStock(GameState& state) {
    state.maxGlasses = getMaxSales(state.numLemons, state.numWater, state.numSugar);
    setForegroundColor(fYELLOW);
    blank(kGlassesCol, kGlassesRow, kGlassesWidth);
    writeAt(kGlassesCol, kGlassesRow, std::to_string(state.maxGlasses));
    tell("Enough for " + quantity(static_cast<double>(state.maxGlasses), "glass", "glasses") + ".");
}

void askPrice(GameState& state) {
    // The price prompt takes over the right half: the warnings, any refusal
    // and most of Quog go.
    state.x = kPriceCol;
    for (state.y = 0; state.y < kBlankingRows; ++state.y) blank(state.x, state.y, kBlankingWidth);

    struct PriceFault {
        const char* second;
        int blanks;
    };
    constexpr PriceFault kNotANumber = {"a letter!!!", 18};
    constexpr PriceFault kTooLow = {"that little, fool!", 18};
    constexpr PriceFault kTooHigh = {"that much!!!", 19};

    AnswerAhead ahead;
    for (;;) {
        setForegroundColor(fBRIGHT_GREEN);
        writeAt(kPriceCol, 0, "How much is a glass of your ");
        writeAt(kPriceCol, 1, "worthless lemonade worth ");
        writeAt(kPriceCol, 2, "in cents?");
        setCoord(kPriceCol, kPriceAnswerRow);
        tell("Price of a glass, in cents (" + std::to_string(kLowestPrice) + " to " +
             std::to_string(kHighestPrice) + ")?");
        if (askAgain(state, ahead)) continue;

        const PriceFault* fault = nullptr;
        const bool read = readInt(state.price);
        tellLeftoverTaken(ahead, "the price");
        if (!read)
            fault = &kNotANumber;
        else if (state.price < kLowestPrice)
            fault = &kTooLow;
        else if (state.price > kHighestPrice)
            fault = &kTooHigh;
        if (!fault) {
            // Brief, the day's sales say the price next.
            if (!tellingBriefly()) tell("Price: " + quantity(state.price, "cent", "cents") + ".");
            return;
        }

        setForegroundColor(fBRIGHT_RED);
        writeAt(kPriceCol, kPriceMessageRow, "Lemonade cannot cost");
        writeAt(kPriceCol, kPriceMessageRow + 1, fault->second);
        tell(std::string("Lemonade cannot cost ") + fault->second);
        discardLine();
        holdMessage(kFailedReadWait);
        blank(kPriceCol, kPriceAnswerRow, 10);
        blank(kPriceCol, kPriceMessageRow, 20);
        blank(kPriceCol, kPriceMessageRow + 1, fault->blanks);
    }
}
