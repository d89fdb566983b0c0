// The XDG base directories, on Linux and other POSIX systems, and on a web
// page, whose environment the page's script sets.
#include "files/places.h"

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
