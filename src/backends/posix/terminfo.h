// What the terminal can do, read from its terminfo description (the
// terminfo library of ncurses). Linux only: the Windows console has an API
// of its own.
#pragma once

#include "backends/shared/ansi.h"

// Reads the description of the terminal type `term` (the TERM of the
// environment, or null) into caps. False when there is none, or it cannot
// address the cursor (dumb, an unset or unknown TERM, a hardcopy or
// generic type): the game then writes its screens as lines.
bool readTermCaps(const char* term, TermCaps& caps);
