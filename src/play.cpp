#include "play.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "backends/shared/this_console.h"
#include "console/console.h"
#include "console/shell_text.h"
#include "console/startup.h"
#include "daily.h"
#include "driver.h"
#include "hall/entries.h"
#include "hall/results.h"
#include "hall/store.h"
#include "journal/journal.h"
#include "screens/resume.h"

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

// What play was asked to play, for playOn. The cut-off games found are
// held in play's frame for as long as the run: on the web page the exit
// ends the run without unwinding it.
struct Asked {
    const CommandLine& command;
    const Watched& watched;
    std::vector<CutOffGame> cutOff;
};
Asked* asked = nullptr;

// The run, on the console just taken over.
int playOn(Platform& console) {
    const CommandLine& command = asked->command;
    RunOptions options;
    options.quick = command.quick;
    options.brief = command.brief;
    options.haveSeed = command.haveSeed;
    options.seed = command.seed;
    options.gameEnded = recordAndKeep;
    playedOnTerminal = console.outputIsTerminal();
    installPlatform(console);
    // Piped play is never kept: it can be played again from its file.
    if (!command.replay.empty()) {
        options.watch = &asked->watched.record;
        const long long endedAt = recordingEndedAt(asked->watched.file);
        if (endedAt > 0) options.watchedEndedAt = utcDateTime(endedAt);
        options.gameEnded = nullptr;
    } else if (command.daily) {
        setUpDailyGame(options);
    } else if (console.inputIsTerminal() && console.outputIsTerminal()) {
        options.journal = true;
        options.program = gameVersion();
        asked->cutOff = findCutOffGames(options.program, toldOfGames);
        options.resume = offerCutOffGames(asked->cutOff);
    }
    return runProgram(options);
}

}  // namespace

int play(const CommandLine& command, const Watched& watched) {
    Asked what{command, watched, {}};
    asked = &what;
    std::atexit(tellResults);
    return playOnThisConsole(command.plain, command.screenReader, playOn);
}
