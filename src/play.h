// Playing on this system's console: a recording watched (--replay), the
// day's game (--daily), or a game of its own, which on a terminal is
// journalled and comes after the offer of the games cut off before. The
// results are told once the console is given back.
#pragma once

#include "cli.h"
#include "recording.h"

// watched: the recording --replay found (unused without it). The exit
// status.
int play(const CommandLine& command, const Watched& watched);
