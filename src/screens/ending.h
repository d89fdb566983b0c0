// The screens that end a game: the verdict with the replay question, and
// bankruptcy.
#pragma once

#include "rules/state.h"

// Told of every game that reaches its end, before its ending screen shows:
// a win or a loss after the last day, a bankruptcy when it strikes.
using GameEndHandler = void (*)(const GameState& state, GameResult result);
// The handler from now on; null for none.
void setGameEndHandler(GameEndHandler handler);

// True when the player wants another game (the screen is then cleared).
bool showVerdict(GameState& state);
// The bankruptcy screen; ends the program.
[[noreturn]] void Lose(const GameState& state);
