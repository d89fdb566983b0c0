// The day's report (stock and cash) and the shop panel under it.
#pragma once

#include "rules/state.h"

void showDayReport(const GameState& state);
void showShopPanel(GameState& state);
// The market warnings at the right of the shop.
void showMarketWarnings(GameState& state);
