/*
 * Draws the day's prices in cents, from wider ranges once cash reaches 1000: lemons 10-39, then
 * 10-89.
 */
#include "rules/market.h"

#include "rules/random.h"

void rollMarketPrices(GameState& state) {
    bool wide = state.totalCash > 999;
    state.costLemons = nextRandom() % (wide ? 80 : 30) + 10;
    state.costWater = nextRandom() % (wide ? 55 : 25) + 5;
    state.costSugar = nextRandom() % (wide ? 300 : 100) + 100;
}
