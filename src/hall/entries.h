// The hall of fame as data: the results it keeps, their order and the
// text of the file that holds them. No I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/state.h"

// One game that reached its end.
struct HallEntry {
    std::string name;  // as typed
    GameResult result = GameResult::Loss;
    int daysPlayed = 1;          // the day the game ended on
    int daysChosen = 1;          // the days the player asked for
    double goal = 0.0;           // dollars
    std::int64_t startCash = 0;  // cents
    std::int64_t finalCash = 0;  // cents
    long long endedAt = 0;       // when the game ended, seconds since 1970 (UTC)
    // What plays the same game again: --seed `seed`, as game `game` of
    // its run.
    std::uint32_t seed = 0;
    int game = 1;
    bool daily = false;  // the day's game (--daily), played for the record
    // The run it came from (its journal's identity), with game: the same
    // result, recorded again by a resumed run, is not added twice. Empty
    // for a run not kept, and in older files.
    std::string run;
};

bool operator==(const HallEntry& a, const HallEntry& b);

// The hall keeps this many results.
constexpr std::size_t kHallSize = 100;

// "win", "loss" or "bankrupt", as the file and the table write it.
std::string_view resultName(GameResult result);

// The record of a game that has just ended.
HallEntry entryOf(const GameState& state, GameResult result, long long endedAt);

// Whether a earns more per day played than b: (final cash - starting cash)
// / days played, compared exactly.
bool ranksAbove(const HallEntry& a, const HallEntry& b);
// The average per day in whole cents, rounded half away from zero.
std::int64_t centsPerDay(const HallEntry& entry);

// Money as the told hall of fame and season say it, short to hear: "31
// cents", "2 dollars", "$5.89" (a size: the sign is said in words).
std::string toldMoney(std::int64_t cents);

// Puts entry in its place, below the results it only equals (they came
// first), and keeps the best kHallSize. Returns its place from 0, or
// kHallSize when it did not make it. A result of the same run and game
// that is there already is left as it is, and its place returned.
std::size_t addEntry(std::vector<HallEntry>& hall, const HallEntry& entry);

// Whether a result of entry's run and game is in the hall; its place from 0.
bool findEntry(const std::vector<HallEntry>& hall, const HallEntry& entry, std::size_t& place);

// The file: a version line, then one result to a line, best first; a
// result's marks, when it has any (its run; "daily" for the day's game),
// are a field before the name.
std::string hallText(const std::vector<HallEntry>& hall);
// Reads a file's text into hall, best first. False, with why (naming the
// line), for anything this game did not write: another version, a field
// missing or out of range, a line cut short.
bool readHallText(std::string_view text, std::vector<HallEntry>& hall, std::string& why);

// "2026-12-15T09:54:07Z"
std::string utcDateTime(long long seconds);
