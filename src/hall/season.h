// The season report shown after a game: a table of its days (weather,
// event, goods bought, price, glasses sold, income, cash at the day's end)
// and a chart of the cash by day, in plain ASCII that any terminal shows
// and a screen reader reads line by line. No I/O.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/state.h"

// The longest bar of the chart, in characters.
constexpr int kChartWidth = 50;

// name's season, which started with startCash cents; empty when no day ended.
std::string seasonReport(const std::string& name, std::int64_t startCash,
                         const std::vector<DayRecord>& days);

// The same season told (--screen-reader), a sentence a line: one a day
// (weather, event, goods bought, price, glasses sold, income, cash), then
// its shape in words where the chart would be: the cash at the start and
// the end, and the best and the worst day. Empty when no day ended.
std::string toldSeason(const std::string& name, std::int64_t startCash,
                       const std::vector<DayRecord>& days);
