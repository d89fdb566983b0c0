// The command line, read before the terminal is touched: --help and
// --version print their text and end the run, anything else is refused,
// and no argument at all starts the game.
#pragma once

#include <string>

struct CommandLine {
    bool play = true;    // no argument: start the game
    bool plain = false;  // --plain: the screens as plain lines, no escape sequences
    int status = 0;      // exit status when not playing
    std::string out;     // text for standard output
    std::string err;     // text for standard error
};

CommandLine parseCommandLine(int argc, const char* const argv[]);

// The version as `squeezeborough --version` prints it.
const char* gameVersion();
