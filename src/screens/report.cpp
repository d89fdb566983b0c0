#include "screens/report.h"

#include <string>

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"
#include "rules/sales.h"
#include "screens/format.h"

namespace {

// The report is flowing text; the tabs (stops every 8 columns) bring every
// value to column 32, where the purchase prompts re-write them in place.
constexpr const char* kDayDashes = "---------------";
constexpr const char* kReportRule = "----------------------------------------";

// The shop: a sign-board on a counter, drawn from row 8 as flowing text.
constexpr const char* kSignTop = " _______________________________";
constexpr const char* kSignSide = "|                               |";
constexpr const char* kSignRightEdge = "           |";  // columns 21 to 32
constexpr const char* kPriceLabels[] = {"Sugar ;\t", "Lemons;\t", "Water ;\t"};

// Rows 17 to 22: the sign's bottom edge, then the counter under it.
constexpr const char* kCounter[] = {
    "|_______________________________|", " |                             |",
    " |                             |",  " |                             |",
    " |                             |",  " |_____________________________|",
};

// Quog's hello, beside him on rows 18 and 19.
constexpr int kGreetingFirstRow = 1;  // index into the counter rows
constexpr int kGreetingCol[] = {55, 54};
constexpr const char* kGreeting[] = {
    "Hi. I'm Quog.",
    "This is my shop.",
};

// Quog himself, standing at the right of the counter from column 70.
constexpr int kQuogCol = 70;
constexpr const char* kQuog[] = {
    R"(  \|/)", R"( (o_o))", R"( /|||\)", R"(//|||\\)", R"(o ||| o)", R"( _| |_)",
};

// The market warnings stand at the right of the shop.
constexpr int kWarningsCol = 43;
constexpr const char* kWarningsTitle = "GLOBAL MARKET WARNINGS!!!";
constexpr const char* kWarningsRule = "-------------------------";

// Cheapest and dearest prices (cents) that go without a warning.
constexpr int kCheapLemons = 14, kDearLemons = 75;
constexpr int kCheapWater = 11, kDearWater = 50;
constexpr int kCheapSugar = 109, kDearSugar = 380;

void writeIn(WORD colour, const std::string& text) {
    setForegroundColor(colour);
    writeText(text);
}

void writeAt(int x, int y, const char* text) {
    setCoord(x, y);
    writeText(text);
}

std::string price(int cents) {
    return "$" + formatDollars(cents);
}

void padTo(std::string& line, int col) {
    if (static_cast<int>(line.size()) < col) line.append(col - line.size(), ' ');
}

// Told, each warning is one line: the joke, then what it means for the
// price; brief, a joke heard before is left out.
void tellWarning(const std::string& joke, const char* meaning) {
    tell("Market news: " + (jokeToTell(joke) ? joke + " " : std::string()) + meaning);
}

}  // namespace

std::string toldStock(const GameState& state) {
    const auto glasses =
        static_cast<double>(getMaxSales(state.numLemons, state.numWater, state.numSugar));
    // Only the goods there are: an empty stock is one short word.
    std::string goods;
    const auto add = [&goods](double count, const char* one, const char* many) {
        if (count == 0) return;
        if (!goods.empty()) goods += ", ";
        goods += quantity(count, one, many);
    };
    add(state.numLemons, "lemon", "lemons");
    add(state.numWater, "liter of water", "liters of water");
    add(state.numSugar, "bag of sugar", "bags of sugar");
    if (goods.empty()) return "Stock: none.";
    return "Stock: " + goods + ", enough for " + quantity(glasses, "glass", "glasses") + ".";
}

std::string toldPrices(const GameState& state) {
    return "prices: sugar " + formatMoney(state.costSugar) + " a bag, lemons " +
           formatMoney(state.costLemons) + " each, water " + formatMoney(state.costWater) +
           " a liter.";
}

void tellState(const GameState& state) {
    if (state.maxDays == 0) {
        tell("No game yet: first the number of days, then your goal.");
        return;
    }
    if (state.day == 0) {
        tell("A game of " + quantity(state.maxDays, "day", "days") + "; no goal yet.");
        return;
    }
    tell("Day " + std::to_string(state.day) + " of " + std::to_string(state.maxDays) + ".");
    tell(toldStock(state));
    tell("Cash " + formatMoney(state.totalCash) + ".");
    tell("Today's " + toldPrices(state));
    tell("Your goal is $" + formatAmount(state.incomeGoal) + " after " +
         quantity(state.maxDays, "day", "days") + ".");
}

bool askAgain(const GameState& state, AnswerAhead& ahead) {
    ahead = lookAtAnswer();
    if (ahead.kind == AnswerAhead::Kind::StateAsked) tellState(state);
    return ahead.kind != AnswerAhead::Kind::Answer;
}

void tellLeftoverTaken(const AnswerAhead& ahead, const std::string& forWhat) {
    if (ahead.leftover.empty()) return;
    // Typed for an earlier question, unheard: the listener is told what
    // the stream took, before what came of it.
    tell("The rest of your last line, " + takenOfLeftover(ahead.leftover) + ", is taken for " +
         forWhat + ".");
}

void showDayReport(const GameState& state) {
    writeIn(fBRIGHT_WHITE, std::string(kDayDashes) + " DAY " + std::to_string(state.day) + " / " +
                               std::to_string(state.maxDays) + kDayDashes + "\n");
    writeIn(fBRIGHT_PURPLE, " Your current inventory: \n");
    writeIn(fBRIGHT_WHITE, "\tNumber of Lemons:\t");
    writeIn(fYELLOW, formatAmount(state.numLemons) + "\n");
    writeIn(fBRIGHT_WHITE, "\tLiters of Water:\t");
    writeIn(fBRIGHT_BLUE, formatAmount(state.numWater) + "\n");
    writeIn(fBRIGHT_WHITE, "\tBags of Sugar:\t\t");
    writeIn(fBRIGHT_WHITE, formatAmount(state.numSugar) + "\n");
    writeIn(fBRIGHT_GREEN, "\tTotal Cash:\t\t$");
    writeIn(fBRIGHT_TEAL, formatDollars(state.totalCash) + "\n");
    writeIn(fBRIGHT_WHITE, " Max # Glasses You Can Sell:\t");
    writeIn(fYELLOW,
            std::to_string(getMaxSales(state.numLemons, state.numWater, state.numSugar)) + "\n");
    writeIn(fBRIGHT_GREEN, std::string(kReportRule) + "\n");
    // The day itself was told with its weather, and the cash with the
    // event's money, just before.
    tell(toldStock(state));
}

void showShopPanel(GameState& state) {
    writeIn(fBRIGHT_WHITE,
            std::string("\n") + kSignTop + "\n" + kSignSide + "\n" + kSignSide + "\n|   ");
    writeIn(fYELLOW, "      Quog's Shop");
    writeIn(fBRIGHT_WHITE, std::string(kSignRightEdge) + "\n" + kSignSide + "\n");
    const int prices[] = {state.costSugar, state.costLemons, state.costWater};
    for (int i = 0; i < 3; ++i) {
        writeIn(fBRIGHT_WHITE, "| ");
        writeIn(fYELLOW, kPriceLabels[i] + price(prices[i]));
        writeIn(fBRIGHT_WHITE, std::string(kSignRightEdge) + "\n");
    }
    std::string counter;
    for (int row = 0; row < 6; ++row) {
        std::string line = kCounter[row];
        int greeting = row - kGreetingFirstRow;
        if (greeting >= 0 && greeting < 2) {
            padTo(line, kGreetingCol[greeting]);
            line += kGreeting[greeting];
        }
        padTo(line, kQuogCol);
        line += kQuog[row];
        counter += line + "\n";
    }
    writeIn(fBRIGHT_WHITE, counter);
    // Quog's greeting stands beside his picture; told, he is named with
    // his prices.
    tell("Quog's " + toldPrices(state));
    showMarketWarnings(state);
}

void showMarketWarnings(GameState& state) {
    setForegroundColor(fYELLOW);
    state.x = kWarningsCol;
    state.y = 0;
    writeAt(state.x, state.y, kWarningsTitle);
    writeAt(state.x, state.y + 1, kWarningsRule);
    state.y += 2;
    setCoord(state.x, state.y);

    if (state.costLemons <= kCheapLemons) {
        writeAt(state.x, state.y, "Lemons banned in NK!!!");
        writeAt(state.x, state.y + 1, "Lemons are cheap!");
        tellWarning("Lemons banned in NK!!!", "Lemons are cheap!");
        state.y += 2;
    } else if (state.costLemons > kDearLemons) {
        writeAt(state.x, state.y, "Aliens are abducting");
        writeAt(state.x, state.y + 1, "lemon farmers!");
        writeAt(state.x, state.y + 2, "Lemons are expensive!");
        tellWarning("Aliens are abducting lemon farmers!", "Lemons are expensive!");
        state.y += 3;
    }

    // Water over 50 cents only happens on a day that starts with $10.00 or
    // more, like the dear lemons and sugar.
    if (state.costWater <= kCheapWater) {
        writeAt(state.x, state.y + 2, "Drug water is trending now!!!");
        writeAt(state.x, state.y + 3, "Regular water is cheap!");
        tellWarning("Drug water is trending now!!!", "Regular water is cheap!");
        state.y += 4;
    } else if (state.costWater > kDearWater) {
        writeAt(state.x, state.y + 2, "Drug Water hitmen raid rivers!");
        writeAt(state.x, state.y + 3, "Water is expensive!");
        tellWarning("Drug Water hitmen raid rivers!", "Water is expensive!");
        state.y += 4;
    }

    if (state.costSugar <= kCheapSugar) {
        writeAt(state.x, state.y + 3, "Kids eat snow instead of sugar!");
        writeAt(state.x, state.y + 4, "Actual sugar is cheap!");
        tellWarning("Kids eat snow instead of sugar!", "Actual sugar is cheap!");
    } else if (state.costSugar > kDearSugar) {
        writeAt(state.x, state.y + 3, "Scientists try to make girls!");
        writeAt(state.x, state.y + 4, "Sugar is now expensive!");
        tellWarning("Scientists try to make girls!", "Sugar is now expensive!");
    }
}
