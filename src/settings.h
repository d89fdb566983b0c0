// The player's settings: options kept in a file, written as on the command
// line, one a line, with '#' starting a comment line. They are read before
// the command line, which overrides them (--no-quick undoes a kept
// --quick). A line the game cannot take is told with its number and left
// out; the game starts all the same. With no file, nothing changes.
#pragma once

#include <string>
#include <vector>

#include "cli.h"
#include "settings_place.h"

struct KeptOptions {
    std::vector<std::string> options;  // the lines taken, in order
    std::string told;                  // what was wrong, a line each, for standard error
};
// The options in a settings file's text; file names it in what is told.
KeptOptions readSettingsText(const std::string& text, const std::string& file);

// The command line with the settings before it; what was wrong with the
// settings is written to standard error first.
CommandLine commandWithSettings(int argc, const char* const argv[]);
