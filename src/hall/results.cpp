#include "hall/results.h"

#include <vector>

#include "console/console.h"
#include "console/platform.h"
#include "hall/daily.h"
#include "hall/season.h"
#include "hall/statistics.h"
#include "hall/store.h"
#include "hall/table.h"

namespace {

struct RunResults {
    std::vector<HallEntry> recorded;  // this run's results that went in
    std::vector<HallEntry> hall;      // the hall as the last of them left it
    int notRecorded = 0;
    std::string why;                  // the last reason one did not go in
    std::vector<std::string> asides;  // what was said of each file kept aside
    // The last game that ended, for its season report.
    std::string name;
    std::int64_t startCash = 0;
    std::vector<DayRecord> season;
    std::string records;   // the records this run's games broke
    std::string share;     // the line to share of the day's game
    std::string statsWhy;  // the last reason a game was not counted
};
RunResults run;

}  // namespace

void recordGameResult(const GameState& state, GameResult result) {
    HallEntry entry =
        entryOf(state, result, state.endedAt > 0 ? state.endedAt : platform().calendarSeconds());
    const DailyGame& daily = dailyGame();
    const bool dayGame = daily.on && state.game == 1;  // a later game of the run is not the day's
    entry.daily = dayGame && !daily.practice;
    run.name = state.name;
    run.startCash = state.startCash;
    run.season = state.season;
    if (dayGame)
        run.share = daily.practice
                        ? "Practice: today's game counts once a day, and this was not it.\n"
                        : "To share:\n  " + dailyShareLine(daily.day, entry) + "\n";
    // Counted where it is recorded: once for each game that ends.
    StatisticsChange counted = countInStatistics(entry, entry.endedAt);
    run.records.clear();  // the records of the game whose season is shown
    for (const std::string& record : counted.records) run.records += "You set " + record + ".\n";
    if (!counted.keptAside.empty())
        run.asides.push_back("squeezeborough: the statistics " + statisticsPlace().file +
                             " could not be read (" + counted.unreadable + "); they were kept as " +
                             counted.keptAside + " and new ones begun\n");
    if (!counted.done) run.statsWhy = counted.why;
    HallPlace place = hallPlace();
    HallRecord record = recordResult(place, entry, entry.endedAt);
    if (!record.keptAside.empty())
        run.asides.push_back("squeezeborough: the hall of fame " + place.file +
                             " could not be read (" + record.unreadable + "); it was kept as " +
                             record.keptAside + " and a new one begun\n");
    if (record.recorded) {
        run.recorded.push_back(entry);
        run.hall = std::move(record.hall);
    } else {
        ++run.notRecorded;
        run.why = record.why;
    }
}

RunReport runReport(bool onTerminal) {
    RunReport report;
    // Told, the same in sentences, one a line, with no blank line between.
    const bool told = tellingMode();
    if (onTerminal && !run.recorded.empty())
        report.out = told ? toldHallOfFame(run.hall, run.recorded)
                          : "\n" + hallTable(run.hall, run.recorded);
    // The season of the run's last game, below the hall of fame.
    if (onTerminal && !report.out.empty() && !run.season.empty())
        report.out += (told ? toldSeason(run.name, run.startCash, run.season)
                            : "\n" + seasonReport(run.name, run.startCash, run.season)) +
                      run.records;
    if (!run.share.empty()) report.out += (told ? "" : "\n") + run.share;
    for (const std::string& aside : run.asides) report.err += aside;
    if (run.notRecorded == 1)
        report.err +=
            "squeezeborough: the result was not recorded in the hall of fame: " + run.why + "\n";
    else if (run.notRecorded > 1)
        report.err += "squeezeborough: the results of " + std::to_string(run.notRecorded) +
                      " games were not recorded in the hall of fame: " + run.why + "\n";
    // Beside the hall, the statistics mostly fail with it: the hall's line
    // says why.
    if (!run.statsWhy.empty() && run.notRecorded == 0)
        report.err +=
            "squeezeborough: a game was not counted in the statistics: " + run.statsWhy + "\n";
    return report;
}

void forgetRunResults() {
    run = RunResults{};
}
