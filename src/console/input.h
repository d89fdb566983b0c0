// Keyboard input: one C++ input stream for the whole run, read with the
// usual stream rules (>> into int and double, getline, a word).
//
// On a terminal the game takes raw keys and does the line editing itself:
// a line's keys are echoed at the cursor, in the current colour, only when
// a read takes them, so keys typed during a wait are neither shown at the
// wrong place nor lost. Piped input is read as it comes.
#pragma once

#include <istream>
#include <string>

// The run's one input stream.
std::istream& keyboard();

// Each read below ends the program (status 0) when it fails because input
// has ended: with no keyboard left, a prompt could only repeat forever.
// Returns false when no number could be read (the stream is then bad).
bool readInt(int& value);
bool readDouble(double& value);
// The rest of the line, without its line break.
std::string readLine();
// The next run of non-blank characters; empty once input has ended.
std::string readWord();
// Clears a bad read and drops the rest of the line, at most 80 characters.
void discardLine();

// A fresh stream with nothing buffered (used when a platform is installed).
void resetKeyboard();
