// The day's report (stock and cash) and the shop panel under it.
#pragma once

#include <string>

#include "rules/state.h"

void showDayReport(const GameState& state);
void showShopPanel(GameState& state);
// The market warnings at the right of the shop.
void showMarketWarnings(GameState& state);

// The told game's own sentences: the stock with the glasses it makes, the
// day's prices (to follow a word: "prices: sugar ..."), and the whole state (day, stock, cash,
// prices, goal) as
// '?' asks for it.
std::string toldStock(const GameState& state);
std::string toldPrices(const GameState& state);
void tellState(const GameState& state);
// At a number question of the told game: when the answer is '?', says the
// state and gives true, and the question is asked again.
bool sayStateIfAsked(const GameState& state);
