// The screens that end a game: the verdict with the replay question, and
// bankruptcy.
#pragma once

#include "rules/state.h"

// True when the player wants another game (the screen is then cleared).
bool showVerdict(GameState& state);
// The bankruptcy screen; ends the program.
[[noreturn]] void Lose();
