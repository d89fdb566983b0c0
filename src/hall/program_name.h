// The seam for the program's name as the player's system spells it, for
// the line under the hall of fame that says how to play a game again: a
// player copies it into the shell, so it must be the command that starts
// the game there. One file per platform beneath it (posix/, windows/),
// chosen by the build; the web page takes the POSIX one.
#pragma once

const char* programName();
