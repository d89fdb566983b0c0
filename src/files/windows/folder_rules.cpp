// The user's application data folders on Windows: the local one for what
// belongs to this machine, the roaming one for settings that follow the
// player.
#include "files/folder_rules.h"

FolderRule folderRule(GameFolder which) {
    switch (which) {
        case GameFolder::State:
            return {"LOCALAPPDATA", nullptr, "squeezeborough\\state"};
        case GameFolder::Settings:
            return {"APPDATA", nullptr, "squeezeborough"};
        case GameFolder::Results:
            break;
    }
    return {"LOCALAPPDATA", nullptr, "squeezeborough"};
}

std::string manualReader() {
    return "";  // the help and README.md are Windows' manual
}
