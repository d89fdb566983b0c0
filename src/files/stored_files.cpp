// Files on a disk are changed in place: nothing to bring in or send out,
// and flock holds a file.
#include "files/stored_files.h"

void beginStoredChange() {}
void endStoredChange() {}

bool holdFile(int, const std::string&, int) {
    return true;
}

void letGoOfFile(int) {}

bool foldersHaveOwners() {
    return true;
}
