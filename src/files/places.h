// Where the game keeps its files on this system: the folders for the
// results (the hall of fame, the statistics), for the state of games in
// play (journals, recordings) and for the player's settings. The rules
// every system shares (the variable that names a base folder, the
// fallback under the home folder) are written once in places.cpp; what
// each system calls them comes from one file per system under places/,
// which the build picks. Nothing here makes a folder or opens a file.
#pragma once

#include <string>

enum class GameFolder {
    Results,   // $XDG_DATA_HOME/squeezeborough, %LOCALAPPDATA%\squeezeborough
    State,     // $XDG_STATE_HOME/squeezeborough, %LOCALAPPDATA%\squeezeborough\state
    Settings,  // $XDG_CONFIG_HOME/squeezeborough, %APPDATA%\squeezeborough
};

struct FolderPlace {
    std::string folder;  // UTF-8; empty when there is nowhere for it
    std::string why;     // why there is no folder, in words for the player
};
FolderPlace gameFolder(GameFolder which);

// How to read the game's manual page, for --help: `man -l` and the page
// beside the program when it runs from its build tree, which has one;
// else what finds the installed page. Empty where there are no manual
// pages (Windows).
std::string manualReader();

// What a system says of one folder (places/<system>.cpp).
struct FolderRule {
    const char* variable;  // the environment variable that names the base folder
    // The base under $HOME when the variable is unset or not an absolute
    // path (the XDG rules); null: the variable alone names it.
    const char* underHome;
    const char* below;  // the game's folder below the base
};
FolderRule folderRule(GameFolder which);
