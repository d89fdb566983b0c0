// What watching a recording (--replay) says of itself: whose game it is
// and when it was played, before it plays; and, where the recording runs
// out (at the recorded game's last question), that it ends there.
#pragma once

#include <string>

struct WatchedGame {
    std::string name;     // the player's name as recorded; may be empty
    std::string endedAt;  // "2026-12-15T09:54:07Z", or empty when unknown
};

// A screen of its own, shown for a moment (any key stops the watching).
void showWatchingTitle(const WatchedGame& game);
// Below the last screen: the recording's end, and a key to leave.
void showWatchingEnd();
