/*
 * Turns a rank or a file name into a loaded record, and replays such a record silently to print
 * its season. findWatched resolves a rank through the hall to that game's file, then reads it just
 * as it reads a named one. printSeason runs the game with keepDay as its end-of-day hook and
 * prints from the state that hook saved.
 */
#include "recording.h"

#include "console/shell_text.h"
#include "console/startup.h"
#include "driver.h"
#include "hall/season.h"
#include "hall/store.h"
#include "journal/journal.h"
#include "journal/replay.h"

bool findWatched(const std::string& which, Watched& watched, std::string& why) {
    std::string file = which;
    // One to three digits are a rank, which also keeps std::stoi from overflowing: "12" is rank
    // 12, while "1234" or "./12" is a file.
    bool isRank = !which.empty() && which.size() < 4 &&
                  which.find_first_not_of("0123456789") == std::string::npos;
    if (isRank) {
        HallRead read = readHall(hallPlace());
        std::size_t rank = static_cast<std::size_t>(std::stoi(which));
        if (!read.ok) {
            why = read.why;
            return false;
        }
        if (rank < 1 || rank > read.hall.size()) {
            why = "there is no result at rank " + which + " of the hall of fame";
            return false;
        }
        const HallEntry& entry = read.hall[rank - 1];
        file = findRecording(entry.seed, entry.game, entry.endedAt, entry.run);
        if (file.empty()) {
            why = "the game at rank " + which + " of the hall of fame was not recorded";
            return false;
        }
    }
    watched.file = file;
    return readRecording(file, watched.record, why);
}

namespace {

GameState reported;  // the last game's state as its last day ended
bool anyDayReported = false;
// Each day overwrites the one before; the full copy is still there after QuietEnd has unwound
// runProgram.
void keepDay(const GameState& state) {
    reported = state;
    anyDayReported = true;
}

}  // namespace

int printSeason(const Record& record, bool told) {
    QuietPlatform quiet;
    installPlatform(quiet);
    RunOptions options;
    options.quick = true;
    options.watch = &record;
    options.dayEnded = keepDay;
    try {
        runProgram(options);
    } catch (const QuietEnd&) {
        // the recording's end
    }
    if (!anyDayReported) {
        writeToShell("squeezeborough: no day of that game ended\n", true);
        return 1;
    }
    const auto report = told ? toldSeason : seasonReport;
    return writeToShell(report(reported.name, reported.startCash, reported.season)) ? 0 : 1;
}
