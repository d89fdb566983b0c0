// Setup dialogue: the player's name, the number of days and the cash goal.
#pragma once

#include <string>

#include "rules/state.h"

// Writes message (told: question) and repeats until a whole number above 0
// is typed; told, '?' says the state of the game first, and an answer
// left over from an earlier line is said to be taken for forWhat.
int inputInteger(const GameState& state, const std::string& message, const std::string& question,
                 const std::string& forWhat);
void askName(GameState& state);
void askDays(GameState& state);
void askGoal(GameState& state);
// Instead of the days and the goal, when the game fixes them: terms says
// which, as a sentence, and the player presses a key to begin.
void showTerms(const std::string& terms);
