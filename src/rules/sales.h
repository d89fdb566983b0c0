// The arithmetic of a day's trade. No screen output here.
//
// Floating-point steps use a 64-bit significand (x86 long double), with
// truncation straight from the extended result, because several visible
// numbers (84 % of 75 glasses is 62; a price of 3k cents) depend on it.
#pragma once

#include <cstdint>

#include "rules/state.h"

// Glasses the stock allows: 2 a lemon, 4 a liter of water, 20 a bag of sugar.
std::int64_t getMaxSales(double numLemons, double numWater, double numSugar);
// maxGlasses * (percentage / 100), both steps rounded to a 64-bit
// significand as x86's long double rounds them, then truncated; worked out
// in integers, for machines whose long double is another.
std::int64_t shareOfGlasses(std::int64_t maxGlasses, int percentage);
// Glasses customers want at this price, before the weather; one draw.
std::int64_t getSales(int price, std::int64_t maxGlasses);
// The weather's effect on the glasses sold (roll 0-99).
std::int64_t applyWeather(int weather, std::int64_t sales);
// Sets numSales and income from price, maxGlasses and weather, and banks the income.
void settleSales(GameState& state);
// Takes the ingredients of the glasses sold out of the stock.
void consumeStock(GameState& state);
