/*
 * Picks the settings file, the environment's choice before the game's own folder, and passes on
 * the folder lookup's reason for when no path results.
 */
#include "settings_place.h"

#include "files/places.h"
#include "files/safe_file.h"

std::string settingsFile(std::string& why) {
    std::string file = environmentText(kSettingsVariable);
    if (!file.empty()) return file;
    FolderPlace place = gameFolder(GameFolder::Settings);
    why = place.why;
    return place.folder.empty() ? "" : place.folder + kPathSlash + "settings.txt";
}

std::string settingsPlaceText() {
    std::string why;
    std::string file = settingsFile(why);
    return file.empty() ? "none: " + why : file;
}
