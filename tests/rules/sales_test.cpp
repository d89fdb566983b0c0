/*
 * Pins the arithmetic that leads from stock to glasses sold to cash. getMaxSales turns the stock
 * into a ceiling, getSales uses a price and one random draw to sell a percentage of that ceiling,
 * and applyWeather scales a count of glasses. settleSales brings these together, caps the result
 * at maxGlasses and banks the income, after which consumeStock takes the ingredients of numSales
 * out of the stock. The random draw therefore has to be seeded before a sale, and a sale settled
 * before stock is consumed.
 */
#include "rules/sales.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "rules/random.h"
#include "support/harness.h"

namespace {

// A lemon makes 2 glasses, a litre of water 4 and a bag of sugar 20, and the smallest of the three
// counts wins. With 10.5 lemons, 3 litres and 2 bags the counts are 21, 12 and 40, so 12 glasses.
TEST(MaxSales, TheScarcestIngredientSetsTheGlasses) {
    struct Case {
        double lemons, water, sugar;
        std::int64_t glasses;
    } cases[] = {
        {10, 5, 1, 20},  {10.5, 3, 2, 12},
        {0, 5, 1, 0},    {10, 0, 1, 0},
        {10, 5, 0, 0},   {1.5, 1, 1, 3},
        {3, 1, 0.85, 4}, {1e12, 1e12, 1e12, 2000000000000},  // far past what an int could count
    };
    for (const Case& c : cases)
        EXPECT_EQ(getMaxSales(c.lemons, c.water, c.sugar), c.glasses)
            << c.lemons << " lemons, " << c.water << " l, " << c.sugar << " bags";
}

TEST(MaxSales, SugarLeftAfterADayYieldsTheGlassesOfTheStoredValue) {
    // A bag of sugar less n twentieths is stored a hair low, so it often
    // yields one glass fewer than the decimal suggests.
    struct Case {
        // After 3 sales the bag holds 0.85, which is 17 glasses on paper but 16 here. Lemons and
        // water start at 100 so that sugar stays the limit.
        int sold, sugarGlasses;
    } cases[] = {{1, 18},  {2, 18}, {3, 16}, {6, 13}, {8, 11},
                 {10, 10}, {13, 6}, {14, 5}, {17, 2}, {19, 1}};
    for (const Case& c : cases) {
        GameState state;
        state.numLemons = 100;
        state.numWater = 100;
        state.numSugar = 1;
        state.numSales = c.sold;
        consumeStock(state);
        EXPECT_EQ(getMaxSales(state.numLemons, state.numWater, state.numSugar), c.sugarGlasses)
            << c.sold << " glasses sold";
    }
}

// A draw below the base demand adds a third of the gap, in whole numbers. At price 25 the base is
// 92, so a draw of 80 gives 92 + 12 / 3 = 96 %, and 96 % of 40 is 38.4, cut to 38. Prices of zero
// and below sell the full 40.
TEST(Sales, WorkedExamples) {
    Session s;
    struct Case {
        int price;
        std::int64_t maxGlasses;
        int randNum;
        std::int64_t sold;
    } cases[] = {
        {25, 40, 80, 38},  {25, 40, 100, 39}, {25, 40, 1, 40},  {60, 40, 90, 34},
        {99, 10, 50, 7},   {100, 40, 50, 28}, {3, 10, 99, 10},  {100, 1, 67, 0},
        {400, 40, 80, 21}, {0, 40, 80, 40},   {-5, 40, 80, 40},
    };
    for (const Case& c : cases) {
        seedSalesDraw(c.randNum);
        EXPECT_EQ(getSales(c.price, c.maxGlasses), c.sold)
            << "price " << c.price << ", " << c.maxGlasses << " glasses, draw " << c.randNum;
    }
}

TEST(Sales, BaseDemandFallsOneEveryThreeCentsWithMultiplesOfThreeOneHigh) {
    // A draw one below the base demand leaves the percentage at the base
    // demand, so 100 glasses sell exactly that many.
    Session s;
    struct Case {
        int price, calcSales;
    } cases[] = {{1, 100}, {2, 100}, {3, 100}, {4, 99},  {6, 99},  {7, 98},
                 {9, 98},  {10, 97}, {49, 84}, {51, 84}, {99, 68}, {100, 67}};
    for (const Case& c : cases) {
        // The gap of 1 divided by 3 is 0 in whole numbers, so nothing is added to the base.
        seedSalesDraw(c.calcSales - 1);
        EXPECT_EQ(getSales(c.price, 100), c.calcSales) << "price " << c.price;
    }
}

TEST(Sales, ExtendedProductFallsShortAtSomeWholeResults) {
    Session s;
    // Each draw equals the base demand of its price, 84 at 49 cents and 78 at 67, so that figure
    // is itself the percentage. The rows with 100 and 200 glasses show products that do reach the
    // whole number.
    struct Case {
        int price, randNum;
        std::int64_t maxGlasses, sold;
    } cases[] = {
        {49, 84, 75, 62},                                             // 84 % of 75 is 63 on paper
        {49, 84, 1200, 1007}, {49, 84, 100, 84}, {67, 78, 150, 116},  // 78 % of 150 is 117 on paper
        {67, 78, 200, 156},
    };
    for (const Case& c : cases) {
        seedSalesDraw(c.randNum);
        EXPECT_EQ(getSales(c.price, c.maxGlasses), c.sold) << c.maxGlasses << " glasses";
    }
}

// The integer form of the share, for machines without x86's long double,
// against the x86 long double itself, where the tests run: every
// percentage with every count of glasses up to 5,000, and with counts
// about each power of two up to 2^62.
TEST(Sales, ShareInIntegersRoundsAsTheExtendedProduct) {
    static_assert(std::numeric_limits<long double>::digits == 64, "x86 long double");
    const auto extended = [](std::int64_t glasses, int percentage) {
        // The division has to come first: it rounds the percentage to a long double, and that
        // rounding is what pulls some products just under a whole number before the cast cuts
        // them. Multiplying by the percentage first would give other results.
        const long double share = static_cast<long double>(percentage) / 100.0L;
        return static_cast<std::int64_t>(static_cast<long double>(glasses) * share);
    };
    std::vector<std::int64_t> counts;
    for (std::int64_t n = 0; n <= 5000; ++n) counts.push_back(n);
    // Starts at 2^13 = 8192, beyond the counts already listed. The last value, 2^62 + 3, still
    // fits in 64 bits.
    for (int bit = 13; bit <= 62; ++bit)
        for (std::int64_t d = -3; d <= 3; ++d) counts.push_back((std::int64_t{1} << bit) + d);
    for (int percentage = 1; percentage <= 100; ++percentage)
        for (std::int64_t n : counts)
            ASSERT_EQ(shareOfGlasses(n, percentage), extended(n, percentage))
                << percentage << " % of " << n;
    // The worked examples above, where the extended product falls short.
    EXPECT_EQ(shareOfGlasses(75, 84), 62);
    EXPECT_EQ(shareOfGlasses(150, 78), 116);
}

TEST(Sales, EachCallTakesExactlyOneDraw) {
    Session s;
    seedRandom(1234);
    // Even with no glasses to sell the draw is used up, so the next number is the seed's second.
    getSales(50, 0);
    EXPECT_EQ(nextRandom(), drawsAfterSeed(1234, 2)[1]);
}

TEST(Weather, FactorsMatchTheirWholeNumberForms) {
    for (std::int64_t n = 0; n <= 2000; ++n) {
        // The sunny factor acts as 1.2 held slightly low, so an exact multiple loses a glass: 5
        // gives (30 - 1) / 5 = 5 rather than 6, while 7 gives 41 / 5 = 8, the same as 8.4 cut
        // down.
        std::int64_t sunny = n == 0 ? 0 : (6 * n - 1) / 5;
        EXPECT_EQ(applyWeather(0, n), sunny) << n;
        EXPECT_EQ(applyWeather(50, n), sunny) << n;
        EXPECT_EQ(applyWeather(51, n), n) << n;
        EXPECT_EQ(applyWeather(70, n), n) << n;
        EXPECT_EQ(applyWeather(71, n), n + n / 2) << n;
        EXPECT_EQ(applyWeather(80, n), n + n / 2) << n;
        EXPECT_EQ(applyWeather(81, n), n / 2) << n;
        EXPECT_EQ(applyWeather(90, n), n / 2) << n;
        EXPECT_EQ(applyWeather(91, n), n / 5) << n;
        EXPECT_EQ(applyWeather(95, n), n / 5) << n;
        EXPECT_EQ(applyWeather(96, n), n) << n;
        EXPECT_EQ(applyWeather(99, n), n) << n;
        // Rolls outside 0 to 99 leave the count as it is.
        EXPECT_EQ(applyWeather(-1, n), n) << n;
        EXPECT_EQ(applyWeather(100, n), n) << n;
    }
    EXPECT_EQ(applyWeather(0, 5), 5);
    EXPECT_EQ(applyWeather(0, 10), 11);
    EXPECT_EQ(applyWeather(0, 25), 29);
    EXPECT_EQ(applyWeather(0, 7), 8);
    EXPECT_EQ(applyWeather(93, 4), 0);
}

// From 38 glasses, sun gives 45 and heat 57, both cut to the ceiling of 40, while rain gives 19
// and snow 7. Income is the final count times 25 cents, added to the cash already held.
TEST(Settle, WeatherCapAndIncomeBanked) {
    Session s;
    struct Case {
        int weather;
        std::int64_t sold, income;
    } cases[] = {{10, 40, 1000}, {60, 38, 950}, {75, 40, 1000},
                 {85, 19, 475},  {93, 7, 175},  {97, 38, 950}};
    for (const Case& c : cases) {
        GameState state;
        state.price = 25;
        state.maxGlasses = 40;
        state.weather = c.weather;
        state.totalCash = 123;
        seedSalesDraw(80);  // getSales gives 38
        settleSales(state);
        EXPECT_EQ(state.numSales, c.sold) << "weather " << c.weather;
        EXPECT_EQ(state.income, c.income) << "weather " << c.weather;
        EXPECT_EQ(state.totalCash, 123 + c.income) << "weather " << c.weather;
    }
}

TEST(Settle, NothingToSellSellsNothing) {
    Session s;
    GameState state;
    state.price = 50;
    state.numLemons = 4;
    // Without water the ceiling is 0 despite the lemons and sugar, so the sale and the stock use
    // after it must change nothing.
    state.numWater = 0;
    state.numSugar = 1;
    state.maxGlasses = getMaxSales(state.numLemons, state.numWater, state.numSugar);
    state.totalCash = 700;
    seedRandom(99);
    settleSales(state);
    consumeStock(state);
    EXPECT_EQ(state.numSales, 0);
    EXPECT_EQ(state.income, 0);
    EXPECT_EQ(state.totalCash, 700);
    EXPECT_EQ(state.numLemons, 4.0);
    EXPECT_EQ(state.numSugar, 1.0);
}

TEST(Settle, MoneyDoesNotWrapPastThirtyTwoBits) {
    Session s;
    GameState state;
    state.price = 100;
    state.maxGlasses = 50000000;  // 50 million glasses at a dollar
    state.weather = 60;
    // The starting cash is just under 2^31 and the income of 44,500,000 * 100 cents is past it, so
    // both the product and the sum need 64 bits.
    state.totalCash = 2147483000;
    seedSalesDraw(1);  // 67 + 66 / 3: 89 %
    settleSales(state);
    EXPECT_EQ(state.numSales, 44500000);
    EXPECT_EQ(state.income, 4450000000);
    EXPECT_EQ(state.totalCash, 2147483000 + 4450000000);
}

// A glass takes 0.5 lemon, 0.25 litre and 0.05 bag. EXPECT_EQ compares doubles exactly, so a
// formula that rounds differently can fail here even when it is equal on paper.
TEST(Consume, IngredientsOfTheGlassesSold) {
    GameState state;
    state.numLemons = 3;
    state.numWater = 1;
    state.numSugar = 1;
    state.numSales = 3;
    consumeStock(state);
    EXPECT_EQ(state.numLemons, 1.5);
    EXPECT_EQ(state.numWater, 0.25);
    EXPECT_EQ(state.numSugar, 0.85);

    state.numLemons = 20;
    state.numWater = 10;
    state.numSugar = 2;
    state.numSales = 29;
    consumeStock(state);
    EXPECT_EQ(state.numLemons, 5.5);
    EXPECT_EQ(state.numWater, 2.75);
    EXPECT_EQ(state.numSugar, 0.55);
}

}  // namespace
