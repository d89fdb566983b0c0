// The day's market prices.
#pragma once

#include "rules/state.h"

// Draws costLemons, costWater and costSugar (three draws, in that order).
void rollMarketPrices(GameState& state);
