// Setup dialogue: the player's name, the number of days and the cash goal.
#pragma once

#include <string>

#include "rules/state.h"

// Writes message and repeats until a whole number above 0 is typed.
int inputInteger(const std::string& message);
void askName(GameState& state);
void askDays(GameState& state);
void askGoal(GameState& state);
