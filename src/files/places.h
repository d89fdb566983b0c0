// Where the game keeps its files on this system: the folders for the
// results (the hall of fame, the statistics), for the state of games in
// play (journals, recordings) and for the player's settings. The rules
// every system shares (the variable that names a base folder, the
// fallback under the home folder) are written once in places.cpp; what
// each system calls them comes from the seam folder_rules.h, with a file
// in posix/ and windows/ beneath it, which the build picks (the web page
// takes posix/). Nothing here makes a folder or opens a file.
#pragma once

#include <string>

#include "files/folder_rules.h"

struct FolderPlace {
    std::string folder;  // UTF-8; empty when there is nowhere for it
    std::string why;     // why there is no folder, in words for the player
};
FolderPlace gameFolder(GameFolder which);
