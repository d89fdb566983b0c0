#include "hall/results.h"

#include <vector>

#include "console/platform.h"
#include "hall/season.h"
#include "hall/store.h"
#include "hall/table.h"

namespace {

struct RunResults {
    std::vector<HallEntry> recorded;  // this run's results that went in
    std::vector<HallEntry> hall;      // the hall as the last of them left it
    int notRecorded = 0;
    std::string why;                  // the last reason one did not go in
    std::vector<std::string> asides;  // what was said of each file kept aside
    std::string season;               // the report of the last game that ended
};
RunResults run;

}  // namespace

void recordGameResult(const GameState& state, GameResult result) {
    HallEntry entry =
        entryOf(state, result, state.endedAt > 0 ? state.endedAt : platform().calendarSeconds());
    run.season = seasonReport(state.name, state.startCash, state.season);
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
    if (onTerminal && !run.recorded.empty()) report.out = "\n" + hallTable(run.hall, run.recorded);
    // The season of the run's last game, below the hall of fame.
    if (onTerminal && !report.out.empty() && !run.season.empty()) report.out += "\n" + run.season;
    for (const std::string& aside : run.asides) report.err += aside;
    if (run.notRecorded == 1)
        report.err +=
            "squeezeborough: the result was not recorded in the hall of fame: " + run.why + "\n";
    else if (run.notRecorded > 1)
        report.err += "squeezeborough: the results of " + std::to_string(run.notRecorded) +
                      " games were not recorded in the hall of fame: " + run.why + "\n";
    return report;
}

void forgetRunResults() {
    run = RunResults{};
}
