#include "console/console.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "buffer/screen.h"
#include "console/platform.h"

namespace {
Platform* current = nullptr;
bool onScreen = false;    // output goes to the console buffer, not as text
bool telling = false;     // --screen-reader: only told lines are written
bool quickWaits = false;  // --quick: a wait takes no time
int echoedColumn = 0;     // where the platform's echo stands, when it is used
bool brief = false;       // --brief: each joke once, nothing said twice in a row
std::set<std::string, std::less<>> toldJokes;  // this run's, in the brief mode
std::string farewell;                          // said when the player leaves
}  // namespace

Platform& platform() {
    return *current;
}

void setCurrentPlatform(Platform& p) {
    current = &p;
}

void resetConsoleOutput() {
    telling = platform().tellsInLines();
    onScreen = !telling && platform().outputIsTerminal();
    // Piped output and told lines are plain text: the buffer is never made.
    if (onScreen) {
        resetScreen(screen());
        TerminalSize size = platform().terminalSize();
        screenResizeWindow(screen(), size.cols, size.rows);
    }
    echoedColumn = 0;
    quickWaits = false;
    brief = false;
    toldJokes.clear();
    farewell.clear();
}

bool outputOnScreen() {
    return onScreen;
}

bool tellingMode() {
    return telling;
}

void tell(std::string_view sentence) {
    if (!telling) return;
    std::string line(sentence);
    line += '\n';
    platform().write(line);
}

void setBriefTelling(bool on) {
    brief = on;
}

bool tellingBriefly() {
    return telling && brief;
}

bool jokeToTell(std::string_view joke) {
    return !tellingBriefly() || toldJokes.emplace(joke).second;
}

bool tellJoke(std::string_view joke) {
    if (!jokeToTell(joke)) return false;
    tell(joke);
    return true;
}

void setFarewell(std::string_view sentence) {
    farewell = sentence;
    if (telling) platform().keepFarewell(farewell.empty() ? farewell : farewell + "\n");
}

void tellFarewell() {
    if (!farewell.empty()) tell(farewell);
}

void writeText(std::string_view text) {
    if (telling) return;  // what is drawn is told instead
    if (onScreen) screenWrite(screen(), text);
    platform().write(text);
}

void writeBlanks(int count) {
    // Blanks come from one constant line rather than a string made for
    // each: pictures are padded this way row by row.
    static constexpr std::string_view kBlanks =
        "                                                                "
        "                                                                ";
    while (count > 0) {
        auto n = std::min<std::size_t>(static_cast<std::size_t>(count), kBlanks.size());
        writeText(kBlanks.substr(0, n));
        count -= static_cast<int>(n);
    }
}

void echoText(std::string_view text) {
    if (onScreen) {
        screenWrite(screen(), text);
        return;
    }
    platform().echo(text);
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\r') {
            echoedColumn = 0;
        } else if (c == '\b') {
            if (echoedColumn > 0) --echoedColumn;
        } else if (c == '\t') {
            echoedColumn += 8 - echoedColumn % 8;
        } else if ((byte & 0xC0) != 0x80) {  // a UTF-8 character counts once
            ++echoedColumn;
        }
    }
}

int echoColumn() {
    return onScreen ? screen().cursorX : echoedColumn;
}

void clearScreen() {
    if (onScreen) screenClear(screen());  // piped text has nothing to clear
}

void sleepMs(int ms) {
    if (telling) return;
    // A wait of no time still shows the screen as it stands, so a quick
    // game draws the very frames a patient one does.
    platform().holdScreen(ms);
    platform().sleepMs(quickWaits ? 0 : ms);
}

void setQuickWaits(bool quick) {
    quickWaits = quick;
}

bool quickWaitsOn() {
    return quickWaits;
}

void endProgram(int status) {
    platform().endProgram(status);
    std::abort();  // a platform's endProgram never returns
}
