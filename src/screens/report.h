// The day's report (stock and cash) and the shop panel under it.
#pragma once

#include <string>

#include "console/input.h"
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
// Before the answer to a number question of the told game is read: '?'
// says the state, an empty Enter nothing more; either gives true, and the
// question is asked again. ahead keeps what an earlier line left for it.
bool askAgain(const GameState& state, AnswerAhead& ahead);
// Just after the read: when it took the rest of an earlier line, says
// what it took and for what ("the goal").
void tellLeftoverTaken(const AnswerAhead& ahead, const std::string& forWhat);
