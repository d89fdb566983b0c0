// The day's game (--daily): one game a day, the same for every player on
// every system, made from the UTC date alone; the first try of the day
// counts for the record, a second is practice. After it, a line to share
// that tells how it went and nothing of the game itself.
#pragma once

#include <cstdint>
#include <string>

#include "hall/entries.h"

// Every daily game has these, so that results compare.
constexpr int kDailyDays = 5;
constexpr double kDailyGoal = 20.0;

// The UTC day of a time: days since 1970-01-01, rounded down.
long long utcDay(long long seconds);
// The seed of day's game: the day's number mixed with integer steps alone,
// so that every system and compiler makes the same one.
std::uint32_t dailySeed(long long day);

// The daily game of this run, once it is started.
struct DailyGame {
    bool on = false;
    long long day = 0;
    bool practice = false;  // the day's game was taken for the record already
    std::string why;        // set when it could not be taken for the record
};
const DailyGame& dailyGame();
// Takes day's game for the record in the statistics, or finds it taken.
const DailyGame& startDailyGame(long long day, long long now);
void forgetDailyGame();

// What the setup says instead of asking the days and the goal.
std::string dailyTerms(const DailyGame& daily);
// "Squeezeborough daily 2026-12-18: 5 days, win, +$1.23 a day"
std::string dailyShareLine(long long day, const HallEntry& entry);
