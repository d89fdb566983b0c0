// The seam beneath places.h: what each system calls the game's folders,
// one file per system beneath it (posix/folder_rules.cpp,
// windows/folder_rules.cpp), which the build picks; the web page takes
// posix/, its environment naming folders in the browser's storage. Each
// file also says how to read the manual there (manualReader).
#pragma once

#include <string>

enum class GameFolder {
    Results,   // $XDG_DATA_HOME/squeezeborough, %LOCALAPPDATA%\squeezeborough
    State,     // $XDG_STATE_HOME/squeezeborough, %LOCALAPPDATA%\squeezeborough\state
    Settings,  // $XDG_CONFIG_HOME/squeezeborough, %APPDATA%\squeezeborough
};

// What a system says of one folder.
struct FolderRule {
    const char* variable;  // the environment variable that names the base folder
    // The base under $HOME when the variable is unset or not an absolute
    // path (the XDG rules); null: the variable alone names it.
    const char* underHome;
    const char* below;  // the game's folder below the base
};
FolderRule folderRule(GameFolder which);

// How to read the game's manual page, for --help: `man -l` and the page
// beside the program when it runs from its build tree, which has one;
// else what finds the installed page. Empty where there are no manual
// pages (Windows).
std::string manualReader();
