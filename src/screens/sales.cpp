#include "screens/sales.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"
#include "rules/sales.h"
#include "screens/format.h"

namespace {

// Where the day's numbers go; labels start at column 0, values at column 22.
constexpr int kPriceCol = 7;
constexpr int kPriceRow = 7;
constexpr int kSalesRow = 12;
constexpr int kIncomeRow = 14;
constexpr int kValueCol = 22;

// Each glass counted up stays on screen this long.
constexpr int kCountStepMs = 250;

// The stand, drawn from the top-left corner.
// clang-format off
const char* const kStand[] = {
    "______________________",
    "|      |      |      |",
    "|      | OPEN |      |",
    "|      |______|      |",
    "|====================|",
    " |                 |",
    " | SQUEEZEBOROUGH  |",
    " |                 |",
    " |_________________|",
};

// 'Y' marks the cells painted yellow (the sign and the name board); every
// other cell is the stand's blue.
const char* const kStandPaint[] = {
    "",
    "",
    "        YYYYYY",
    "",
    "",
    "",
    "   YYYYYYYYYYYYYYY",
    "",
    "",
};
// clang-format on

bool paintedYellow(const std::string& paint, std::size_t col) {
    return col < paint.size() && paint[col] == 'Y';
}

void drawStand() {
    setForegroundColor(fBRIGHT_BLUE);
    for (std::size_t row = 0; row < std::size(kStand); ++row) {
        const std::string line = kStand[row];
        const std::string paint = kStandPaint[row];
        std::size_t start = 0;
        while (start < line.size()) {
            const bool yellow = paintedYellow(paint, start);
            std::size_t end = start;
            while (end < line.size() && paintedYellow(paint, end) == yellow) ++end;
            if (yellow) setForegroundColor(fYELLOW);
            writeText(line.substr(start, end - start));
            if (yellow) setForegroundColor(fBRIGHT_BLUE);
            start = end;
        }
        writeText("\n");
    }
}

// Every value from 0 up to the day's sales, one at a time in one place;
// each covers the digits of the one before, since the values only grow.
void countUpSales(std::int64_t numSales) {
    // A count-up is a picture; told, the day's one line says the sales, and
    // a listener is not kept waiting for a loop that shows nothing.
    if (tellingMode()) return;
    setForegroundColor(fBRIGHT_TEAL);
    std::int64_t i = 0;
    do {
        setCoord(kValueCol, kSalesRow);
        writeText(std::to_string(i));
        ++i;
        sleepMs(kCountStepMs);
    } while (i <= numSales);
}

}  // namespace

void showSalesScreen(GameState& state) {
    clearScreen();
    drawStand();

    setCoord(kPriceCol, kPriceRow);
    setForegroundColor(fBRIGHT_RED);
    writeText(std::to_string(state.price) + " cents");

    settleSales(state);

    setCoord(0, kSalesRow);
    setForegroundColor(fYELLOW);
    writeText("Sales for the day:");
    countUpSales(state.numSales);

    setCoord(0, kIncomeRow);
    setForegroundColor(fYELLOW);
    writeText("Income for the day:");
    setCoord(kValueCol, kIncomeRow);
    setForegroundColor(fBRIGHT_TEAL);
    writeText("$" + formatGeneral(static_cast<double>(state.income) / 100) + "\n\n");
    // Told, the day ends in one line: the stand and the count-up say nothing
    // that this does not.
    tell("Sold " + quantity(static_cast<double>(state.numSales), "glass", "glasses") + " at " +
         quantity(state.price, "cent", "cents") + " for " + formatMoney(state.income) + ". Cash " +
         formatMoney(state.totalCash) + ".");

    setForegroundColor(fYELLOW);
    pauseScreen();
    clearScreen();
    consumeStock(state);
}
