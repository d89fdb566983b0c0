// A file of results changed the way the hall of fame is: read, changed
// and written back under an exclusive lock held throughout (a lock file of
// its own, never renamed), written whole to a new file beside it, flushed
// and renamed over it, so that a crash or a kill at any instant leaves the
// old file or the new one; a file that cannot be read as what it should
// be is kept aside, never overwritten. The hall of fame and the
// statistics are kept so.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Where a kept file lives.
struct KeptPlace {
    std::string file;    // UTF-8; empty when there is nowhere to keep it
    std::string folder;  // made, with its parents, when missing (the default place only)
    std::string why;     // why there is no file
};

struct KeptFile {
    std::size_t most = 0;   // a larger file is not this one, and is not read whole
    const char* what = "";  // "statistics", as "it is far larger than" names it
    // Takes in a file's text; false, with why, for a text the game did not
    // write.
    std::function<bool(std::string_view text, std::string& why)> read;
    // Starts afresh: no file there yet, or one kept aside.
    std::function<void()> fresh;
    // The new text, from what was read; none when nothing changes (the
    // file is then not written again).
    std::function<std::optional<std::string>()> change;
};

struct KeptUpdate {
    bool done = false;
    std::string why;         // why the file was not changed
    std::string keptAside;   // where an unreadable file went, if one did
    std::string unreadable;  // what was wrong with it
};
// Reads, changes and writes back place's file under its lock. now names
// a file kept aside.
KeptUpdate updateKeptFile(const KeptPlace& place, long long now, const KeptFile& kept);

struct KeptRead {
    bool ok = false;
    std::string why;
};
// Reads the file as it stands, without the lock: a rename puts a whole
// file in place at once. No file yet is fresh.
KeptRead readKeptFile(const KeptPlace& place, const KeptFile& kept);
