// The program's plan: read the command line (with the settings), do the
// one thing asked, and give the terminal back. Each job is a function of
// its own, beside its data: hall_of_fame.h, stats.h, recording.h, play.h.
#include <string>

#include "cli.h"
#include "console/shell_text.h"
#include "hall_of_fame.h"
#include "play.h"
#include "recording.h"
#include "settings.h"
#include "stats.h"

namespace {

// What is printed instead of playing (--help, --version, a refusal, the
// hall of fame, the statistics); text that never arrived (a full disk, a
// closed pipe) is a failure.
int printInsteadOfPlaying(const CommandLine& command) {
    bool written = writeToShell(command.out);
    writeToShell(command.err, true);
    if (!written) {
        writeToShell("squeezeborough: write error\n", true);
        return 1;
    }
    return command.status;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Options are settled before the terminal is taken over, so --help and
    // --version leave its modes alone and print plain text.
    CommandLine command = commandWithSettings(argc, argv);
    if (command.hallOfFame) command = showHallOfFame(command.screenReader);
    if (command.stats) command = showStatistics(command.screenReader);
    if (!command.play) return printInsteadOfPlaying(command);

    // --replay and --report name a recording; --report prints its season.
    Watched watched;
    const std::string& which = command.report.empty() ? command.replay : command.report;
    std::string why;
    if (!which.empty() && !findWatched(which, watched, why)) {
        writeToShell("squeezeborough: " + why + "\n", true);
        return 1;
    }
    if (!command.report.empty()) return printSeason(watched.record, command.screenReader);

    return play(command, watched);
}
