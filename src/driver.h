// The game driver: runs the phases of a run in their fixed order.
#pragma once

#include "rules/state.h"

// Empties the stock and the day count for a new game.
void resetGame(GameState& state);
// The starting cash of a game: 500 to 1000 cents (one draw).
void drawStartingCash(GameState& state);
// Counts the day and draws its event roll, then its weather roll.
void startDay(GameState& state);
// One whole day, from the empty screen to the sales screen.
void playDay(GameState& state);
// The whole run on the installed platform; returns the exit status.
int runProgram();
