// Where the player's settings file is (settings.h reads it; --help names it).
#pragma once

#include <string>

// Names another settings file (the tests' scratch files, the web page's
// storage).
constexpr const char* kSettingsVariable = "SQUEEZEBOROUGH_SETTINGS";

// The file kSettingsVariable names; else settings.txt in the folder
// squeezeborough under $XDG_CONFIG_HOME (by default ~/.config), or on
// Windows under %APPDATA%. Empty, with why, when there is none.
std::string settingsFile(std::string& why);
// The file, or why there is none, for --help.
std::string settingsPlaceText();
