// Where the hall of fame is kept, and the one way it changes: read,
// updated and written back under an exclusive lock held throughout
// (flock, LockFileEx), written whole to a new file beside it, flushed to
// disk and renamed over it, so that a crash or a kill at any instant
// leaves the old file or the new one, never a part. A file that cannot be
// read as a hall of fame is never overwritten: it is kept aside.
#pragma once

#include <string>
#include <vector>

#include "hall/entries.h"
#include "hall/kept_file.h"

// Names another file for the hall of fame (the tests' scratch files).
constexpr const char* kHallVariable = "SQUEEZEBOROUGH_HALL_OF_FAME";

// Where the hall lives: the kept file's place (hall/kept_file.h).
using HallPlace = KeptPlace;
// The file kHallVariable names; else hall-of-fame.txt in the folder
// squeezeborough under $XDG_DATA_HOME (by default ~/.local/share), or on
// Windows under %LOCALAPPDATA%.
HallPlace hallPlace();

struct HallRecord {
    bool recorded = false;
    std::vector<HallEntry> hall;  // the hall as written
    std::string why;              // why the result was not recorded
    std::string keptAside;        // where an unreadable file went, if one did
    std::string unreadable;       // what was wrong with it
};
// Adds entry to the hall in place. now names a file kept aside.
HallRecord recordResult(const HallPlace& place, const HallEntry& entry, long long now);

struct HallRead {
    bool ok = false;
    std::vector<HallEntry> hall;
    std::string why;
};
// The hall as it stands, without the lock: a rename puts a whole file in
// place at once. No file yet is an empty hall.
HallRead readHall(const HallPlace& place);
