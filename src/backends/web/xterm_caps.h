// What xterm.js can do, built in: a browser has no terminfo to read it
// from. xterm.js follows xterm, so these are xterm's own sequences.
#pragma once

#include "backends/shared/ansi.h"

TermCaps xtermJsCaps();
