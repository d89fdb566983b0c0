// The sales screen that ends every day.
#pragma once

#include "rules/state.h"

void showSalesScreen(GameState& state);
