#include <cstdlib>

#include "cli.h"
#include "console/shell_text.h"
#include "console/startup.h"
#include "driver.h"
#include "hall/results.h"
#include "hall/store.h"
#include "hall/table.h"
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

// Runs once the terminal is given back, however the run ended in order:
// main's return (the platform's destructor gives it back first) or
// endProgram (which gives it back, then exits). A signal that kills the
// game skips it.
void tellResults() {
    RunReport report = runReport(playedOnTerminal);
    writeToShell(report.out);
    writeToShell(report.err, true);
}

// --hall-of-fame: the best results as the file holds them, read only.
CommandLine showHallOfFame() {
    CommandLine shown;
    shown.play = false;
    HallRead read = readHall(hallPlace());
    if (read.ok) {
        shown.out = hallTable(read.hall, {});
    } else {
        shown.err = "squeezeborough: " + read.why + "\n";
        shown.status = 1;
    }
    return shown;
}

#ifdef __EMSCRIPTEN__
// On a web page the hall's folder lives in the browser's storage: under
// the lock that tabs share, what another tab stored comes in before the
// result is added, and the new file goes out at once, so a reload or a
// closed tab keeps it.
void recordAndStore(const GameState& state, GameResult result) {
    lockHallStorage();
    syncHallStorage(true);
    recordGameResult(state, result);
    syncHallStorage(false);
    unlockHallStorage();
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
    // Options are settled before the terminal is taken over, so --help and
    // --version leave its modes alone and print plain text.
    CommandLine command = parseCommandLine(argc, argv);
    if (command.hallOfFame) command = showHallOfFame();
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
    options.haveSeed = command.haveSeed;
    options.seed = command.seed;
#ifdef __EMSCRIPTEN__
    options.gameEnded = recordAndStore;
#else
    options.gameEnded = recordGameResult;
#endif
    std::atexit(tellResults);
    RealPlatform console(
        command.plain,
        command.screenReader);  // gives the terminal or console back on every way out
    playedOnTerminal = console.outputIsTerminal();
    installPlatform(console);
#ifdef __EMSCRIPTEN__
    // After Asyncify has unwound main, its return no longer ends the
    // runtime: the exit is called, as endProgram does.
    console.endProgram(runProgram(options));
#else
    return runProgram(options);
#endif
}
