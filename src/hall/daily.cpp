/*
 * Keeps the daily game of this run and words it for the player. startDailyGame tries to take the
 * day in the statistics and stores the outcome, counted or practice, in one shared object, which
 * dailyGame hands out by reference and forgetDailyGame resets.
 */
#include "hall/daily.h"

#include "hall/statistics.h"

namespace {

DailyGame daily;

std::string dateOf(long long day) {
    // The first ten characters of the full time are the date.
    return utcDateTime(day * 86400).substr(0, 10);
}

}  // namespace

long long utcDay(long long seconds) {
    // Division alone would round towards zero: second -1 gives -(86400 / 86400), day -1, and
    // second 86399 gives day 0.
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

std::uint32_t dailySeed(long long day) {
    // A 32-bit finaliser (murmur3's): days next to each other give seeds
    // far apart, and no seed a player types by habit.
    std::uint32_t x = static_cast<std::uint32_t>(static_cast<std::uint64_t>(day)) ^ 0x5EEDDA11u;
    // Each step can be undone, so two different 32-bit day numbers never share a seed.
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}

const DailyGame& dailyGame() {
    return daily;
}

const DailyGame& startDailyGame(long long day, long long now) {
    daily = DailyGame{};
    daily.on = true;
    daily.day = day;
    StatisticsChange change = takeDailyInStatistics(day, now);
    if (!change.done) {
        // Nowhere to keep it: the game plays, but cannot count.
        daily.practice = true;
        daily.why = change.why;
    } else {
        // The statistics were kept but the day was taken before: practice with an empty why, by
        // which dailyTerms tells the two cases apart.
        daily.practice = !change.taken;
    }
    return daily;
}

void forgetDailyGame() {
    daily = DailyGame{};
}

std::string dailyTerms(const DailyGame& game) {
    std::string terms = "Today's game, " + dateOf(game.day) + ": " + std::to_string(kDailyDays) +
                        " days, a goal of $" + std::to_string(static_cast<int>(kDailyGoal)) +
                        ".00.";
    if (game.practice)
        terms += game.why.empty() ? " You played it today already: this one is practice."
                                  : " It cannot be kept for the record (" + game.why +
                                        "): this one is practice.";
    return terms;
}

std::string dailyShareLine(long long day, const HallEntry& entry) {
    return "Squeezeborough daily " + dateOf(day) + ": " + std::to_string(entry.daysPlayed) + "/" +
           std::to_string(entry.daysChosen) + " days, " + std::string(resultName(entry.result)) +
           ", " + money(centsPerDay(entry)) + " a day";
}
