// The seam for the console this build plays on: the terminal
// (posix/this_console.cpp), the Windows console (windows/) or the web
// page's terminal (web/), one file per backend, which the build picks as
// it picks the backend. Nothing else names a backend's platform.
#pragma once

#include "console/platform.h"

// Takes this system's console over (plain: the screens as plain lines;
// screenReader: the game told, nothing drawn), runs play on it and gives
// the console back on every way out. Returns play's exit status; on a web
// page the program ends with it there and then, since once Asyncify has
// unwound main its return no longer ends the runtime.
int playOnThisConsole(bool plain, bool screenReader, int (*play)(Platform& console));
