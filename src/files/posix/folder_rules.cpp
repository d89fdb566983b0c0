// The XDG base directories, on Linux and other POSIX systems, and on a web
// page, whose environment the page's script sets.
#include "files/folder_rules.h"

#include <unistd.h>

#include <climits>

#include "files/safe_file.h"

FolderRule folderRule(GameFolder which) {
    switch (which) {
        case GameFolder::State:
            return {"XDG_STATE_HOME", ".local/state", "squeezeborough"};
        case GameFolder::Settings:
            return {"XDG_CONFIG_HOME", ".config", "squeezeborough"};
        case GameFolder::Results:
            break;
    }
    return {"XDG_DATA_HOME", ".local/share", "squeezeborough"};
}

std::string manualReader() {
    // Linux names the running program in /proc; elsewhere (and on a web
    // page) there is no build tree to find, and the installed page is meant.
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        std::string page =
            folderOf(std::string(path, static_cast<std::size_t>(length))) + "/squeezeborough.6";
        if (nameTaken(page)) return "man -l " + page;
    }
    return "man 6 squeezeborough";
}
