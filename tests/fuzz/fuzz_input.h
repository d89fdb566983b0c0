// One fuzz input as one whole run of the game on the scripted platform.
//
// Layout of an input: byte 0 holds flags (bit 0: standard input is a
// terminal, bit 1: standard output is one), bytes 1 to 4 the clock in whole
// seconds, little-endian (it seeds the generator), and every byte after
// that is a key, in order. Input too short for the header reads as zeros.
// The keys run out anywhere: the game must then end by itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FuzzGame {
    bool inputTerminal = false;
    bool outputTerminal = false;
    long long clock = 0;
    std::string keys;
};

// The exit status given when a run is cut short at the wait budget.
constexpr int kOutOfWaits = 1000;
// Enough waits for several long games; the sales count-up waits once per
// glass sold, and a player who trades well can grow the day's sales without
// end, so a run is cut off here rather than by the keys.
constexpr long long kWaitBudget = 20000;

struct FuzzOutcome {
    int status = -1;         // the program's exit status, or kOutOfWaits
    std::size_t unread = 0;  // keys never taken
    std::string output;      // every byte written
    std::string text;        // the game's text in program order, without terminal controls
};

FuzzGame decodeFuzzInput(const std::uint8_t* data, std::size_t size);
// The layout above, for writing inputs by hand.
std::string encodeFuzzInput(const FuzzGame& game);

// Runs the whole program from start-up to its end, or until waitBudget
// waits have passed.
FuzzOutcome playFuzzGame(const FuzzGame& game, long long waitBudget = kWaitBudget);
