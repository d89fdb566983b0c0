// This run's results: each game that reaches its end is recorded in the
// hall of fame at once, and what the player should know of it is told once
// the terminal is given back.
#pragma once

#include <string>

#include "rules/state.h"

// Records the game that has just ended (the driver's game-end handler).
// Never fails the game: what went wrong is kept for the report.
void recordGameResult(const GameState& state, GameResult result);

struct RunReport {
    std::string out;  // the best results, this run's marked, and the season report of
                      // its last game; only after a game on a terminal
    std::string err;  // said once: a result not recorded and why, a file kept aside and where
};
// What to tell the player at the end of the run; empty when no game
// reached its end.
RunReport runReport(bool onTerminal);

// Forgets this run's results, as at the start of a run.
void forgetRunResults();
