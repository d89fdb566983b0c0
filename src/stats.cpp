/*
 * Packs the statistics into a command line that starts no game: out holds the report, or err the
 * reason with status 1.
 */
#include "stats.h"

#include <ctime>

#include "hall/daily.h"
#include "hall/statistics.h"

CommandLine showStatistics(bool told) {
    CommandLine shown;
    shown.play = false;
    StatisticsRead read = readStatistics();
    if (read.ok) {
        shown.out =
            statisticsReport(read.stats, utcDay(static_cast<long long>(std::time(nullptr))), told);
    } else {
        shown.err = "squeezeborough: " + read.why + "\n";
        shown.status = 1;
    }
    return shown;
}
