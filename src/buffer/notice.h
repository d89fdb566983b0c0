// The notice shown instead of the game in a terminal (or console window)
// too small for its screens.
#pragma once

#include <string>
#include <vector>

// The smallest terminal the game's screens are laid out for.
constexpr int kMinTerminalCols = 80;
constexpr int kMinTerminalRows = 24;

inline bool tooSmallForTheGame(int cols, int rows) {
    return cols < kMinTerminalCols || rows < kMinTerminalRows;
}

// The notice for a terminal of cols x rows, broken at blanks into lines
// that fit it.
std::vector<std::string> tooSmallNotice(int cols, int rows);
