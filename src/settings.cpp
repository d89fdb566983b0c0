/*
 * Puts the options kept in a file ahead of the typed ones and parses both as one command line.
 * Each kept line is first parsed alone, and a refused one becomes a message instead of an option.
 * An unreadable or oversized file leaves only a message, and the typed arguments are then parsed
 * by themselves.
 */
#include "settings.h"

#include "console/shell_text.h"
#include "files/safe_file.h"

namespace {

// A few lines of options; a file far larger is not the game's.
constexpr std::size_t kMostFileBytes = 64 << 10;

std::string trimmed(const std::string& line) {
    const char* blanks = " \t\r";
    std::size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    // For "  --quick \r" the first kept character is at 2 and the last at 8, so 8 - 2 + 1 = 7
    // characters remain.
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

// Why one option may not be kept, or empty when it may: only the ways of
// showing the game are kept, since a kept seed or job would change every
// game or make the game never start.
std::string refusalOf(const std::string& option) {
    // By convention "--" ends the options, and a kept one would stand before everything typed.
    if (option == "--") return "'--' cannot be kept";
    const char* argv[] = {"squeezeborough", option.c_str()};
    CommandLine alone = parseCommandLine(2, argv);
    if (alone.status != 0) {
        // "squeezeborough: WHY\nTry ..."
        std::string why = alone.err.substr(0, alone.err.find('\n'));
        // Cuts at the first ": " to drop the program's name, which readSettingsText puts back with
        // the file and line.
        return why.substr(why.find(": ") + 2);
    }
    if (!alone.play || alone.haveSeed || alone.daily || !alone.replay.empty() ||
        !alone.report.empty())
        return "'" + option +
               "' cannot be kept: only --quick, --plain, --screen-reader, --brief and the --no- forms";
    return "";
}

}  // namespace

KeptOptions readSettingsText(const std::string& text, const std::string& file) {
    KeptOptions kept;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        // Without a final newline this passes text.size() and ends the loop.
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number told matches the
        // file's own.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::string why = refusalOf(line);
        if (why.empty())
            kept.options.push_back(line);
        else
            kept.told += "squeezeborough: " + file + ", line " + std::to_string(number) + ": " +
                         why + "; left out\n";
    }
    return kept;
}

CommandLine commandWithSettings(int argc, const char* const argv[]) {
    std::string why;
    const std::string file = settingsFile(why);
    KeptOptions kept;
    if (!file.empty()) {
        std::string text;
        switch (readFile(file, kMostFileBytes, text, why)) {
            case Found::Missing:
                break;
            case Found::Failed:
                kept.told = "squeezeborough: the settings were not read: " + why + "\n";
                break;
            case Found::Read:
                // A text of exactly 65536 bytes is still taken.
                if (text.size() > kMostFileBytes)
                    kept.told = "squeezeborough: the settings were not read: " + file +
                                " is far larger than settings\n";
                else
                    kept = readSettingsText(text, file);
                break;
        }
    }
    if (kept.options.empty()) {
        writeToShell(kept.told, true);
        return parseCommandLine(argc, argv);
    }
    std::vector<const char*> all = {argc > 0 ? argv[0] : "squeezeborough"};
    // These pointers lead into kept.options, which must stay unchanged until the parse is done.
    for (const std::string& option : kept.options) all.push_back(option.c_str());
    for (int i = 1; i < argc; ++i) all.push_back(argv[i]);
    CommandLine command = parseCommandLine(static_cast<int>(all.size()), all.data());
    writeToShell(kept.told, true);
    return command;
}
