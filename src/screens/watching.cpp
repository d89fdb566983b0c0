#include "screens/watching.h"

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"

namespace {

constexpr int kLeft = 5;  // the title's left margin
constexpr int kTitleRow = 10;
constexpr int kTitleMs = 2500;

WatchedGame watched;

std::string whose() {
    return watched.name.empty() ? "a game" : watched.name + "'s game";
}

// "played on 2026-12-15 at 09:54 UTC", or empty when unknown.
std::string when() {
    if (watched.endedAt.size() < 16) return "";
    return "played on " + watched.endedAt.substr(0, 10) + " at " + watched.endedAt.substr(11, 5) +
           " UTC";
}

// "Ada's game, played on 2026-12-15 at 09:54 UTC"
std::string whoseAndWhen() {
    return when().empty() ? whose() : whose() + ", " + when();
}

}  // namespace

void showWatchingTitle(const WatchedGame& game) {
    watched = game;
    const std::string margin(kLeft, ' ');
    clearScreen();
    setForegroundColor(fBRIGHT_WHITE);
    // A line each, so that a long name keeps the date on the screen.
    writeText(std::string(kTitleRow, '\n') + margin + "A recording of " + whose() +
              (when().empty() ? ".\n\n" : ",\n" + margin + when() + ".\n\n"));
    setForegroundColor(fWHITE);
    writeText(margin + "It plays by itself; any key stops it.\n");
    tell("A recording of " + whoseAndWhen() + ". It plays by itself; any key stops it.");
    sleepMs(kTitleMs);
    clearScreen();
}

void showWatchingEnd() {
    setForegroundColor(fBRIGHT_WHITE);
    writeText("\n\n  The recording of " + whose() + " ends here.\n");
    if (!when().empty()) writeText("  It was " + when() + ".\n");
    writeText("  ");
    tell("The recording of " + whoseAndWhen() + " ends here.");
    pauseScreen();
}
