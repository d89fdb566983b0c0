// Shows the console buffer on a terminal that cannot place its cursor (a
// dumb terminal, an editor's shell buffer, a screen reader's line view):
// no escape sequence at all, only the rows that changed, as whole lines,
// top to bottom, each time the screen settles.
#pragma once

#include <string>
#include <vector>

#include "buffer/screen.h"

struct LineView {
    // Per buffer row: the line last written for it (trailing blanks
    // trimmed); forgotten at each clear, which starts a new screen.
    std::vector<std::string> written = std::vector<std::string>(Screen::kHeight);
    unsigned clears = 0;     // the buffer's clears seen so far
    bool anything = false;   // a line was written since the last clear
    bool lastBlank = false;  // the last line written was blank
    // The row the player types on, written without its line end, and what
    // the terminal shows of it.
    int openRow = -1;
    std::string openText;
    // Whether the player's typing is written back: off when the terminal
    // had its own echo off (an editor's shell buffer shows the typing
    // itself).
    bool echo = true;
};

// How long a screen must be meant to stay for a wait to write it down.
constexpr int kLinesHeldMs = 1000;

// How the screen settled.
enum class Settle {
    Read,  // before a read or a key press: the cursor's row stays open for the typing
    Wait,  // at a wait long enough to read the screen
    End,   // the program ends: every line is finished
};

// Appends to out the lines that bring the terminal up to date with s.
void renderLines(Screen& s, LineView& view, std::string& out, Settle settle);

// After Ctrl-Z and fg: the line being typed on is written again on a new
// line, as a shell writes its prompt again.
void repeatOpenLine(LineView& view, std::string& out);
