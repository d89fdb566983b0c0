#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "console/console.h"
#include "console/shell_text.h"
#include "console/startup.h"
#include "daily.h"
#include "driver.h"
#include "hall/results.h"
#include "hall/season.h"
#include "hall/store.h"
#include "hall/table.h"
#include "journal/journal.h"
#include "journal/replay.h"
#include "screens/resume.h"
#include "settings.h"
#include "stats.h"
#ifdef _WIN32
#include "backends/windows/windows_console.h"
using RealPlatform = WindowsConsolePlatform;
#elif defined(__EMSCRIPTEN__)
#include "backends/web/web_terminal.h"
using RealPlatform = WebPlatform;
#else
#include "backends/posix/terminal.h"
using RealPlatform = TerminalPlatform;
#endif

namespace {

bool playedOnTerminal = false;
std::vector<std::string> toldOfGames;  // cut-off games kept aside, and where

// Runs once the terminal is given back, however the run ended in order:
// main's return (the platform's destructor gives it back first) or
// endProgram (which gives it back, then exits). A signal that kills the
// game skips it.
void tellResults() {
    RunReport report = runReport(playedOnTerminal);
    writeToShell(report.out);
    std::string err = report.err;
    for (const std::string& told : toldOfGames) err += told;
    err += journalTrouble();
    writeToShell(err, true);
}

// A game cut off on a terminal is offered before the opening, the newest
// first; one the player declines is kept as a recording, and those not
// reached are let go for another start. With none, the start is as it
// always was. The terminal gone before an answer leaves them all as they
// were, and ends the run.
const CutOffGame* offerCutOffGames(std::vector<CutOffGame>& games) {
    CutOffGame* chosen = nullptr;
    for (CutOffGame& game : games) {
        if (chosen) {
            letGo(game);
            continue;
        }
        CutOffPlace place;
        place.name = game.record.name;
        place.day = game.record.day;
        place.days = game.record.days;
        place.question = game.record.question;
        ResumeAnswer answer = askToResume(place);
        if (answer == ResumeAnswer::None) endProgram(0);
        if (answer == ResumeAnswer::Yes)
            chosen = &game;
        else
            keepAsRecording(game, toldOfGames);
    }
    return chosen;
}

// --hall-of-fame: the best results as the file holds them, read only.
CommandLine showHallOfFame(bool told) {
    CommandLine shown;
    shown.play = false;
    HallRead read = readHall(hallPlace());
    if (read.ok) {
        shown.out = told ? toldHallOfFame(read.hall, {}) : hallTable(read.hall, {});
    } else {
        shown.err = "squeezeborough: " + read.why + "\n";
        shown.status = 1;
    }
    return shown;
}

// Records each game's result, then keeps the recordings of the results in
// the hall of fame and of the last few games, and no others.
void recordAndKeep(const GameState& state, GameResult result) {
    recordGameResult(state, result);
    HallRead read = readHall(hallPlace());
    if (!read.ok) return;  // nothing is let go while the hall cannot be read
    std::vector<std::string> keep;
    for (const HallEntry& entry : read.hall) {
        std::string file = findRecording(entry.seed, entry.game, entry.endedAt, entry.run);
        if (!file.empty()) keep.push_back(file);
    }
    keepRecordings(keep);
}

std::string watchedFile;  // the recording --replay watches

// --replay RANK or FILE: the recording to watch; false (and why) when
// there is none.
bool findWatched(const std::string& which, Record& record, std::string& why) {
    std::string file = which;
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
    watchedFile = file;
    return readRecording(file, record, why);
}

GameState reported;  // the last game's state as its last day ended
bool anyDayReported = false;
void keepDay(const GameState& state) {
    reported = state;
    anyDayReported = true;
}

// --report: the recording played into the game with nothing shown, and
// the season of its last game printed.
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

}  // namespace

int main(int argc, char* argv[]) {
    // Options are settled before the terminal is taken over, so --help and
    // --version leave its modes alone and print plain text.
    CommandLine command = commandWithSettings(argc, argv);
    if (command.hallOfFame) command = showHallOfFame(command.screenReader);
    if (command.stats) command = showStatistics(command.screenReader);
    Record watched;
    const std::string& which = command.report.empty() ? command.replay : command.report;
    if (command.play && !which.empty()) {
        std::string why;
        if (!findWatched(which, watched, why)) {
            writeToShell("squeezeborough: " + why + "\n", true);
            return 1;
        }
        if (!command.report.empty()) return printSeason(watched, command.screenReader);
    }
    if (!command.play) {
        // Text that never arrived (a full disk, a closed pipe) is a failure.
        bool written = writeToShell(command.out);
        writeToShell(command.err, true);
        if (!written) {
            writeToShell("squeezeborough: write error\n", true);
            return 1;
        }
        return command.status;
    }
    RunOptions options;
    options.quick = command.quick;
    options.brief = command.brief;
    options.haveSeed = command.haveSeed;
    options.seed = command.seed;
    options.gameEnded = recordAndKeep;
    std::atexit(tellResults);
    RealPlatform console(
        command.plain,
        command.screenReader);  // gives the terminal or console back on every way out
    playedOnTerminal = console.outputIsTerminal();
    installPlatform(console);
    // Piped play is never kept: it can be played again from its file.
    std::vector<CutOffGame> cutOff;
    if (!command.replay.empty()) {
        options.watch = &watched;
        const long long endedAt = recordingEndedAt(watchedFile);
        if (endedAt > 0) options.watchedEndedAt = utcDateTime(endedAt);
        options.gameEnded = nullptr;
    } else if (command.daily) {
        setUpDailyGame(options);
    } else if (console.inputIsTerminal() && console.outputIsTerminal()) {
        options.journal = true;
        options.program = gameVersion();
        cutOff = findCutOffGames(options.program, toldOfGames);
        options.resume = offerCutOffGames(cutOff);
    }
#ifdef __EMSCRIPTEN__
    // After Asyncify has unwound main, its return no longer ends the
    // runtime: the exit is called, as endProgram does.
    console.endProgram(runProgram(options));
#else
    return runProgram(options);
#endif
}
