#include "daily.h"

#include "console/platform.h"
#include "hall/daily.h"

void setUpDailyGame(RunOptions& options) {
    const long long now = platform().calendarSeconds();
    const long long day = utcDay(now);
    const DailyGame& daily = startDailyGame(day, now);
    options.haveSeed = true;
    options.seed = dailySeed(day);
    options.fixedDays = kDailyDays;
    options.fixedGoal = kDailyGoal;
    options.fixedTerms = dailyTerms(daily);
    // Not kept for resuming: the day's game counts from its start, once.
    options.journal = false;
    options.resume = nullptr;
}
