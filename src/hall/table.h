// The hall of fame as a player reads it: a small table for an 80-column
// terminal, plain text.
#pragma once

#include <string>
#include <vector>

#include "hall/entries.h"

// How many results the table shows.
constexpr std::size_t kShownResults = 10;

// The best kShownResults of hall, best first. The rows of `marked` (this
// run's games) are flagged with '>'; one that ranks lower follows the
// table with its rank, and one that did not make the hall at all is named
// as such. An empty hall says so.
std::string hallTable(const std::vector<HallEntry>& hall, const std::vector<HallEntry>& marked);

// The same for the told game (--screen-reader), a sentence a line: where
// each of `marked` stands and how it did, then the best kShownResults,
// best first, each with its rank, name, profit a day and how it ended
// (those of `marked` as "yours" only; no list when they are all of
// them). No columns.
std::string toldHallOfFame(const std::vector<HallEntry>& hall,
                           const std::vector<HallEntry>& marked);
