#include "cli.h"

#include <string_view>

#ifndef SQUEEZE_VERSION
#error "SQUEEZE_VERSION comes from the build: project(VERSION) in CMakeLists.txt"
#endif

namespace {

constexpr std::string_view kUsage =
    "Usage: squeezeborough [OPTION]\n"
    "Run a lemonade stand in the text terminal. Choose a number of days and a\n"
    "cash goal; then each day meet the weather and an event, buy sugar, lemons\n"
    "and water in Quog's shop, set the price of a glass and watch the sales.\n"
    "With no option, the game starts.\n"
    "\n"
    "      --plain    the screens as plain lines, no escape sequences (as where\n"
    "                 TERM is dumb or unknown): for screen readers and editors\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Keys: type an answer and press Enter. Backspace erases a character,\n"
    "Ctrl-U the whole answer; Ctrl-D ends the game, Ctrl-C quits at once,\n"
    "Ctrl-Z suspends it (fg resumes).\n"
    "\n"
    "Terminal: at least 80 columns by 24 rows; with 56 rows or more every\n"
    "screen shows whole. Answers may also come from a file:\n"
    "  squeezeborough < answers.txt\n"
    "\n"
    "Full manual: man 6 squeezeborough\n";

constexpr std::string_view kTryHelp = "Try 'squeezeborough --help'.\n";

enum class Option { Help, Version, Plain };
struct LongOption {
    std::string_view name;
    Option option;
};
constexpr LongOption kLongOptions[] = {
    {"help", Option::Help}, {"version", Option::Version}, {"plain", Option::Plain}};

CommandLine refuse(const std::string& what) {
    CommandLine result;
    result.play = false;
    result.status = 2;
    result.err = "squeezeborough: " + what + "\n" + std::string(kTryHelp);
    return result;
}

CommandLine help() {
    CommandLine result;
    result.play = false;
    result.out = kUsage;
    return result;
}

CommandLine version() {
    CommandLine result;
    result.play = false;
    result.out = std::string("squeezeborough ") + gameVersion() +
                 "\n"
                 "Copyright (c) 2026 The Squeezeborough authors\n"
                 "MIT License: free to use, change and share; there is NO WARRANTY.\n";
    return result;
}

}  // namespace

const char* gameVersion() {
    return SQUEEZE_VERSION;
}

// GNU style: long options may be shortened while they stay unambiguous,
// "--" ends the options, and operands are judged only once every option
// has been read, so "squeezeborough foo --help" still helps.
CommandLine parseCommandLine(int argc, const char* const argv[]) {
    CommandLine play;
    const char* firstOperand = nullptr;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (!firstOperand) firstOperand = argv[i];
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] != '-') return refuse("invalid option -- '" + std::string(1, arg[1]) + "'");
        std::string_view name = arg.substr(2);
        // "--name=value": no option here takes a value.
        std::size_t eq = name.find('=');
        bool hasValue = eq != std::string_view::npos;
        name = name.substr(0, eq);
        const LongOption* match = nullptr;
        for (const LongOption& option : kLongOptions) {
            // No two names share a prefix, so a match is never ambiguous.
            if (!name.empty() && option.name.substr(0, name.size()) == name) match = &option;
        }
        if (!match) return refuse("unrecognized option '" + std::string(arg) + "'");
        if (hasValue)
            return refuse("option '--" + std::string(match->name) + "' doesn't allow an argument");
        if (match->option == Option::Help) return help();
        if (match->option == Option::Version) return version();
        play.plain = true;
    }
    if (firstOperand) return refuse("extra operand '" + std::string(firstOperand) + "'");
    return play;
}
