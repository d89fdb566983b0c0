// The command line, read before the terminal is touched: --help, --version
// and --hall-of-fame print their text and end the run, --quick and --seed
// shape the game, anything else is refused, and no argument at all starts
// the game as it always played.
#pragma once

#include <cstdint>
#include <string>

struct CommandLine {
    bool play = true;         // start the game
    int status = 0;           // exit status when not playing
    std::string out;          // text for standard output
    std::string err;          // text for standard error
    bool hallOfFame = false;  // instead of playing: print the best results
    bool quick = false;       // every timed wait takes no time
    bool haveSeed = false;    // the generator starts from `seed`, not the clock
    std::uint32_t seed = 0;
    bool plain = false;         // the screens as plain lines, no escape sequences
    bool screenReader = false;  // the game told in sentences, not drawn
    bool brief = false;         // told briefly: each joke once, nothing said twice in a row
    std::string replay;         // --replay: a rank of the hall of fame, or a recording's file
    std::string report;         // --report: the same, whose season is printed
    bool daily = false;         // today's game, seeded by the date
    bool stats = false;         // instead of playing: print the statistics
};

CommandLine parseCommandLine(int argc, const char* const argv[]);

// The version as `squeezeborough --version` prints it.
const char* gameVersion();
