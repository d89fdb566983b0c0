// The purchase prompts in the shop's counter and the price prompt.
#pragma once

#include "rules/state.h"

enum class Good { Sugar, Lemons, Water };

void askPurchase(GameState& state, Good good);
// Stores and shows the glasses the stock now allows.
void checkStock(GameState& state);
void askPrice(GameState& state);
