// The seam for where the files are kept beneath the file calls: on a disk
// they are changed in place (stored_files.cpp, nothing to do); on a web
// page they are a copy in memory of the browser's storage, and the build
// takes web/stored_files.cpp in its place, which brings the copy in and
// sends it out around each change, under the site's lock. Called by the
// POSIX file calls only (the web page is a POSIX system in a browser).
#pragma once

#include <string>

// One change to the kept files: the first begun brings the stored files
// in, and the last ended sends them out. Changes nest.
void beginStoredChange();
void endStoredChange();

// A change to the kept files, from here to the end of the scope.
struct StoredChange {
    StoredChange() { beginStoredChange(); }
    ~StoredChange() { endStoredChange(); }
    StoredChange(const StoredChange&) = delete;
    StoredChange& operator=(const StoredChange&) = delete;
};

// A file held while it is open (the journal of a game in play), so that
// no other tab takes it up, waited for up to waitMs milliseconds (0: only
// when free at once); true when held. On a disk flock holds it already.
bool holdFile(int fd, const std::string& path, int waitMs);
void letGoOfFile(int fd);

// How long a journal another tab may be letting go of is waited for.
constexpr int kHoldWaitMs = 1000;

// Whether the folders have owners and modes worth checking: on a disk;
// a web page's files are its own, in the browser's storage, with no other
// user, and its folders all read as writable by all.
bool foldersHaveOwners();
