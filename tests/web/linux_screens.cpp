// The screens the Linux binary shows for a fixed game, for the browser
// test to compare the web page with: the binary plays on a pseudo-terminal
// of the page's size, read through libvterm. Each time the game waits for
// a key, the screen is written out (its text, colours and cursor) and the
// next step's keys are typed; after the last step, the screen the game
// leaves once it has ended (the shell's, with the hall of fame). With no
// keys, the first screen alone, and the game is ended.
//
//   squeeze_web_screens COLS ROWS OUT.json ARGUMENT... -- KEYS...
//
// OUT.json: {"screens": [...], "final": {...}, "status": N}. Keys are as
// a terminal sends them ("\r" for Enter).
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/pty_game.h"
#include "hall/store.h"
#include "journal/journal.h"
#include "support/process.h"
#include "support/scratch.h"

namespace {

constexpr double kStep = 30;  // seconds allowed for the next screen

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string screenJson(const VtScreen& s) {
    std::string json = "{\"text\": " + quoted(s.dump()) + ", \"cursor\": [" +
                       std::to_string(s.cursorCol()) + ", " + std::to_string(s.cursorRow()) +
                       "], \"fg\": [";
    std::string bg = "[";
    for (int r = 0; r < s.rows(); ++r) {
        json += r ? ", [" : "[";
        bg += r ? ", [" : "[";
        for (int c = 0; c < s.cols(); ++c) {
            json += (c ? "," : "") + std::to_string(s.fg(c, r));
            bg += (c ? "," : "") + std::to_string(s.bg(c, r));
        }
        json += "]";
        bg += "]";
    }
    return json + "], \"bg\": " + bg + "]}";
}

// The game has taken every key typed (it has read at least `read` bytes)
// and waits for the next, with all it drew read: the screen is the one
// the player answers.
bool settledAtPrompt(PtyGame& g, long long read) {
    if (!waitUntil(
            g, [&] { return bytesRead(g.game) >= read && waitingForKeys(g.game); }, kStep))
        return false;
    settleTerminal(g);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: squeeze_web_screens COLS ROWS OUT.json ARGUMENT... -- KEYS...\n";
        return 2;
    }
    PtyGame g;
    g.cols = std::stoi(argv[1]);
    g.rows = std::stoi(argv[2]);
    const std::string outPath = argv[3];
    std::vector<std::string> keys;
    bool inKeys = false;
    for (int i = 4; i < argc; ++i) {
        const std::string word = argv[i];
        if (!inKeys && word == "--") {
            inKeys = true;
        } else if (inKeys) {
            keys.push_back(word);
        } else {
            g.launcher.arguments.push_back(word);
        }
    }
    // Given --seed, the game looks at no date but the hall's.
    g.launcher.realClock = true;
    // A hall of fame of this run's own, empty at the start,
    ScratchFolder folder;
    // and its journals there too, so that no game cut off elsewhere is
    // offered before the opening.
    g.launcher.environment = {std::string(kHallVariable) + "=" + folder.in("hall-of-fame.txt"),
                              std::string(kStateVariable) + "=" + folder.in("state")};
    startGame(g, fakeTimeAt(0));
    std::vector<std::string> screens;
    long long read = 0;
    for (const std::string& step : keys) {
        if (!settledAtPrompt(g, read)) {
            std::cerr << "no prompt for the keys " << quoted(step) << ":\n" << screenDump(g);
            closeGame(g);
            return 1;
        }
        screens.push_back(screenJson(g.screen));
        read = bytesRead(g.game) + static_cast<long long>(step.size());
        typeKeys(g, step);
    }
    // No keys: the screen the game starts with (the notice, in a terminal
    // too small), and the game is then ended.
    if (keys.empty() && settledAtPrompt(g, 0)) screens.push_back(screenJson(g.screen));
    const int status = keys.empty() ? -1 : waitForEnd(g, kStep);
    settleTerminal(g);
    std::ofstream out(outPath);
    out << "{\"cols\": " << g.cols << ", \"rows\": " << g.rows
        << ", \"status\": " << (status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1)
        << ", \"screens\": [";
    for (std::size_t i = 0; i < screens.size(); ++i) out << (i ? ",\n" : "\n") << screens[i];
    out << "],\n\"final\": " << screenJson(g.screen) << "}\n";
    closeGame(g);
    return status >= 0 || keys.empty() ? 0 : 1;
}
