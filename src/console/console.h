// Console services: text output, clearing, pausing and waiting.
#pragma once

#include <string_view>

// Whether output goes into the console buffer (it does on a terminal);
// piped output is plain text, and nothing touches the buffer.
bool outputOnScreen();

// Text at the cursor in the current colours; '\n' moves to column 0 of the
// next row.
void writeText(std::string_view text);
// count blanks at the cursor, as writeText would write them.
void writeBlanks(int count);

// The player's typing as the line editor echoes it: into the console
// buffer at the cursor on a terminal, else to the platform's echo (the
// controlling terminal). Never part of the game's text.
void echoText(std::string_view text);
// The column the next echoed character takes, for the width of a Tab.
int echoColumn();

// Blanks the screen and puts the cursor at column 0, row 0; the colours in
// force stay.
void clearScreen();
// Blocks for ms milliseconds; takes no time once quick waits are on, but
// the screen is shown there all the same. When the game is told it does
// not wait at all: every timed wait paces a picture or holds a message
// before a clear takes it away, and a listener hears each line in turn at
// the speed of speech.
void sleepMs(int ms);
// Quick waits on or off (off in a fresh console layer).
void setQuickWaits(bool quick);
bool quickWaitsOn();
// Ends the run with status, the terminal given back.
[[noreturn]] void endProgram(int status);

// The game told in sentences for a player who listens (--screen-reader):
// every screen still runs its drawing calls, which then write nothing
// (text, blanks, clears), and tells beside them what it shows.
bool tellingMode();
// One whole line of the told game, its line end added; nothing when the
// game is drawn. A question is told the same way, as the last line before
// the cursor.
void tell(std::string_view sentence);

// The brief told mode (--brief): a joke is told once a run, and a line
// that the next one says again is left out. Off in a fresh console layer.
void setBriefTelling(bool brief);
bool tellingBriefly();
// Whether a joke of the told game is to be told: always, unless the mode
// is brief and this run has told it already. Counts it as told.
bool jokeToTell(std::string_view joke);
// Tells the joke when it is to be told; returns whether it was.
bool tellJoke(std::string_view joke);

// What becomes of the game when the player leaves now (the end of input,
// Ctrl-C): one told sentence, said on the way out; empty says nothing.
// The platform keeps a copy for a way out it takes itself (a signal).
void setFarewell(std::string_view sentence);
// Tells it, when the game is told.
void tellFarewell();

// The output side of a fresh process, on the current platform: an empty
// console buffer with the platform's window, waits that take their time.
void resetConsoleOutput();
