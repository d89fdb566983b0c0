// --replay and --report: a recording found by its rank in the hall of
// fame (or named by its file) and read; --report's season of it printed.
// Watching it is playing it (play.h).
#pragma once

#include <string>

#include "journal/record.h"

struct Watched {
    Record record;
    std::string file;
};

// which: a rank of the hall of fame, or a recording's file. False, with
// why, when there is no such recording or it cannot be read.
bool findWatched(const std::string& which, Watched& watched, std::string& why);

// The recording played into the game with nothing shown, and the season
// of its last game printed; the exit status.
int printSeason(const Record& record, bool told);
