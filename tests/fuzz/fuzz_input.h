// One fuzz input as one whole run of the game on the scripted platform.
//
// Layout of an input:
//   byte 0      flags: bit 0, standard input is a terminal; bit 1, standard
//               output is one; bit 2, the game is told for a screen reader
//               (--screen-reader); other bits are ignored
//   bytes 1-4   the clock in whole seconds, little-endian (it seeds the
//               generator)
//   byte 5      the terminal's columns, byte 6 its rows, 1 to 255 each; 0
//               stands for 200 columns, or 60 rows
//   byte 7 on   the keys, in order. 0xFF starts a resize: the next two
//               bytes are the terminal's new columns (0 to 254) and rows,
//               read as bytes 5 and 6 are, taken at the game's next wait
//               or read, as after SIGWINCH; 0xFF twice is the key 0xFF. A
//               resize cut short by the end of the input is dropped.
// Input too short for the header reads as zeros. The keys run out
// anywhere: the game must then end by itself. Sizes and resizes count only
// when standard output is a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/platform.h"

// The terminal takes a new size once the game has taken `atKey` keys.
struct FuzzResize {
    std::size_t atKey;
    TerminalSize size;
};

struct FuzzGame {
    bool inputTerminal = false;
    bool outputTerminal = false;
    bool told = false;
    long long clock = 0;
    TerminalSize size{200, 60};
    std::string keys;
    std::vector<FuzzResize> resizes;  // in order of atKey
};

// The byte that starts a resize among the keys.
constexpr unsigned char kResizeMark = 0xFF;

// The exit status given when a run is cut short at the wait budget.
constexpr int kOutOfWaits = 1000;
// Enough waits for several long games; the sales count-up waits once per
// glass sold, and a player who trades well can grow the day's sales without
// end, so a run is cut off here rather than by the keys.
constexpr long long kWaitBudget = 20000;

struct FuzzOutcome {
    int status = -1;          // the program's exit status, or kOutOfWaits
    std::size_t unread = 0;   // keys never taken
    std::size_t resized = 0;  // resizes the terminal took
    std::string output;       // every byte written, when kept
    std::string text;         // the game's text in program order, when kept
};

FuzzGame decodeFuzzInput(const std::uint8_t* data, std::size_t size);
// The layout above, for writing inputs by hand. A size is written as its
// byte: 1 to 255, with 200 columns and 60 rows as 0.
std::string encodeFuzzInput(const FuzzGame& game);

// Runs the whole program from start-up to its end, or until waitBudget
// waits have passed. Without keepOutput the output is dropped as it is
// drawn: the fuzzer looks only at how a run ends.
FuzzOutcome playFuzzGame(const FuzzGame& game, long long waitBudget = kWaitBudget,
                         bool keepOutput = true);
