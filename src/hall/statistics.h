// The player's statistics: every game that reached its end, counted once
// when its result is recorded, and the run of days with a daily game. The
// file is kept beside the hall of fame and changed as the hall is
// (hall/kept_file.h): under its lock, written whole and renamed, a
// damaged file kept aside.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hall/entries.h"
#include "hall/store.h"

// Names another file for the statistics (the tests' scratch files).
constexpr const char* kStatisticsVariable = "SQUEEZEBOROUGH_STATISTICS";

struct Statistics {
    int played = 0;  // won + lost + bankrupt
    int won = 0;
    int lost = 0;
    int bankrupt = 0;
    // Profit a day played, in cents, as the hall of fame ranks and rounds
    // it (centsPerDay); known once a game was played.
    std::int64_t bestPerDay = 0;
    std::int64_t worstPerDay = 0;
    long long dailyDay = -1;  // the UTC day (since 1970) of the last daily game, -1: none
    int dailyRun = 0;         // daily games on days in a row, up to dailyDay
    int dailyLongest = 0;
    // The latest results of kept runs that were counted, as "RUN/GAME",
    // the newest last: a resumed run that passes a game's end again tells
    // the same result, which is not counted twice.
    std::vector<std::string> counted;
};
constexpr std::size_t kCountedKept = 20;

// The file kStatisticsVariable names; else statistics.txt beside the
// hall of fame in its default folder.
HallPlace statisticsPlace();

std::string statisticsText(const Statistics& stats);
// False, with why (naming the line), for a text this game did not write.
// An empty text is no game yet.
bool readStatisticsText(std::string_view text, Statistics& stats, std::string& why);

// Counts a result in; returns the records it broke ("best profit a day").
// A result of a kept run that was counted already changes nothing.
std::vector<std::string> countResult(Statistics& stats, const HallEntry& entry);
// Takes the daily game of day for the record; false when one was taken
// that day already (the second try is practice).
bool takeDaily(Statistics& stats, long long day);
// The daily games on days in a row that still counts on day (it ended
// unless the last was that day or the day before).
int dailyRunOn(const Statistics& stats, long long day);

// A profit a day: "+$1.23", "-$0.05".
std::string money(std::int64_t cents);

// What --stats prints: a small table, or (told) sentences.
std::string statisticsReport(const Statistics& stats, long long today, bool told);

// The file's changes, each made under its lock.
struct StatisticsChange {
    bool done = false;
    std::string why;  // why not
    std::string keptAside;
    std::string unreadable;
    Statistics stats;                  // as written
    std::vector<std::string> records;  // the records the result broke
    bool taken = false;                // the daily game was taken for the record
};
StatisticsChange countInStatistics(const HallEntry& entry, long long now);
StatisticsChange takeDailyInStatistics(long long day, long long now);
struct StatisticsRead {
    bool ok = false;
    Statistics stats;
    std::string why;
};
StatisticsRead readStatistics();
