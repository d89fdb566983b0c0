// The game driver: runs the phases of a run in their fixed order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "rules/state.h"
#include "screens/ending.h"

using DayEndHandler = void (*)(const GameState& state);

// How a run is played, from the command line.
struct RunOptions {
    bool quick = false;     // every timed wait takes no time
    bool brief = false;     // a told game told briefly (--brief)
    bool haveSeed = false;  // the generator starts from seed instead of the clock
    std::uint32_t seed = 0;
    // Told of every game that reaches its end (none when null).
    GameEndHandler gameEnded = nullptr;
    // Keep a journal of the run (journal/journal.h), so that it can be
    // resumed if it is cut off; program is the version it names.
    bool journal = false;
    std::string program;
    // Resume a cut-off run: its answers are played in silently from its
    // seed (which replaces seed); the games it had ended are told again
    // as they were (the hall of fame holds each once). Its journal is the
    // one kept.
    const CutOffGame* resume = nullptr;
    // Watch a recording (--replay): its answers play by themselves, with
    // the waits, from its seed; any key stops it. No result is told.
    const Record* watch = nullptr;
    std::string watchedEndedAt;  // when its game ended ("2026-12-15T09:54:07Z"), if known
    // The first game's days and goal, not asked (the day's game), and
    // what is said in their place.
    int fixedDays = 0;
    double fixedGoal = 0.0;
    std::string fixedTerms;
    // Told at the end of every day, after its record is added to the
    // state's season (none when null).
    DayEndHandler dayEnded = nullptr;
};

// Counts a new game of the run and empties its stock and day count.
void resetGame(GameState& state);
// The starting cash of a game: 500 to 1000 cents (one draw).
void drawStartingCash(GameState& state);
// Counts the day and draws its event roll, then its weather roll.
void startDay(GameState& state);
// One whole day, from the empty screen to the sales screen.
void playDay(GameState& state);
// The whole run on the installed platform; returns the exit status.
int runProgram(const RunOptions& options = RunOptions{});
