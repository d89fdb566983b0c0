/*
 * Joins a base folder from the environment with the game's own part below it, and gives back
 * either the folder or the reason there is none, never both.
 */
#include "files/places.h"

#include "files/safe_file.h"

FolderPlace gameFolder(GameFolder which) {
    const FolderRule rule = folderRule(which);
    FolderPlace place;
    std::string base = environmentText(rule.variable);
    if (rule.underHome) {
        // A relative XDG path is to be ignored, as the XDG rules say.
        if (base.empty() || base[0] != '/') {
            std::string home = environmentText("HOME");
            if (home.empty()) {
                place.why =
                    std::string("no home folder: neither HOME nor ") + rule.variable + " is set";
                return place;
            }
            // With HOME as /home/me and XDG_STATE_HOME unset, State ends as
            // /home/me/.local/state/squeezeborough.
            base = home + kPathSlash + rule.underHome;
        }
    } else if (base.empty()) {
        place.why = std::string("no folder for it: ") + rule.variable + " is not set";
        return place;
    }
    place.folder = base + kPathSlash + rule.below;
    return place;
}
