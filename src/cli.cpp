/*
 * Turns the program's arguments into a CommandLine value, without printing or exiting itself. Each
 * argument is sorted into operand, group of short options or long option; options are looked up in
 * two constant tables and applied in the order given, so a later one can undo an earlier one. The
 * first mistake met ends the parse with a fresh result that carries only an error text and status
 * 2. Checks that depend on several arguments wait until the loop is over, which makes them
 * independent of order.
 */
#include "cli.h"

#include <string_view>
#include <vector>

#include "files/places.h"
#include "settings_place.h"
#include "usage_keys.h"

#ifndef SQUEEZE_VERSION
#error "SQUEEZE_VERSION comes from the build: project(VERSION) in CMakeLists.txt"
#endif

namespace {

// The last line is a heading for the settings file's place, so help() has to append
// settingsPlaceText() directly after it.
constexpr std::string_view kUsageTop =
    "Usage: squeezeborough [OPTION]...\n"
    "Run a lemonade stand in the text terminal: weather, events, shopping, sales.\n"
    "\n"
    "  -q, --quick         every wait takes no time (screens and keys unchanged)\n"
    "      --seed=N        the luck from N (0-4294967295): same answers, same game\n"
    "      --daily         today's game, the same for every player (the UTC date)\n"
    "      --hall-of-fame  print the 10 best results and exit\n"
    "      --stats         print the record of all your games and exit\n"
    "      --replay=R|F    watch again rank R of the hall of fame, or recording F\n"
    "      --report=R|F    print the season of that game, day by day, and exit\n"
    "      --plain         plain lines without escape sequences, as for TERM=dumb\n"
    "      --screen-reader told in sentences, '?' the state; --brief: told, shorter\n"
    "  -h, --help          display this help and exit\n"
    "      --version       output version information and exit\n"
    "Settings, options as above one a line (--no-quick and so on undo one there):\n";

constexpr std::string_view kTryHelp = "Try 'squeezeborough --help'.\n";

enum class Option {
    Help,
    Version,
    Quick,
    Seed,
    HallOfFame,
    Plain,
    ScreenReader,
    Brief,
    Replay,
    Report,
    Daily,
    Stats,
    NoQuick,
    NoPlain,
    NoScreenReader
};

struct LongOption {
    std::string_view name;
    Option option;
    bool takesValue;
    // The shortest abbreviation taken: --s was --seed's before
    // --screen-reader came, and stays so.
    std::size_t shortest = 1;
};
// The order here is the order in which an ambiguous abbreviation lists its possibilities. A new
// name can make an old abbreviation ambiguous unless its shortest is raised, as for screen-reader
// and stats.
constexpr LongOption kLongOptions[] = {
    {"help", Option::Help, false},
    {"version", Option::Version, false},
    {"quick", Option::Quick, false},
    {"seed", Option::Seed, true},
    {"hall-of-fame", Option::HallOfFame, false},
    {"plain", Option::Plain, false},
    {"screen-reader", Option::ScreenReader, false, 2},
    {"brief", Option::Brief, false},
    {"replay", Option::Replay, true},
    {"report", Option::Report, true},
    {"daily", Option::Daily, false},
    {"stats", Option::Stats, false, 2},
    // What a settings file turned on, the command line turns off.
    {"no-quick", Option::NoQuick, false},
    {"no-plain", Option::NoPlain, false},
    {"no-screen-reader", Option::NoScreenReader, false},
};

struct ShortOption {
    char letter;
    Option option;
};
constexpr ShortOption kShortOptions[] = {{'h', Option::Help}, {'q', Option::Quick}};

constexpr std::string_view kSeedRange = "a whole number from 0 to 4294967295";

// Starts from a new CommandLine, so nothing set by options already read reaches the caller along
// with the error.
CommandLine refuse(const std::string& what) {
    CommandLine result;
    result.play = false;
    result.status = 2;
    result.err = "squeezeborough: " + what + "\n" + std::string(kTryHelp);
    return result;
}

// Gives an empty string when manualReader() has nothing to offer, and the help text then simply
// ends after the keys.
std::string manualText() {
    std::string reader = manualReader();
    if (reader.empty()) return "";
    // A build tree's long path goes on a line of its own.
    const char* gap = reader.size() > 32 ? "\n  " : " ";
    return "Full manual, with where the results are kept:" + std::string(gap) + reader + "\n";
}

CommandLine help() {
    CommandLine result;
    result.play = false;
    result.out = std::string(kUsageTop) + "  " + settingsPlaceText() + "\n" +
                 std::string(usageKeys()) + manualText();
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

// Plain decimal digits only, so that "-1" or "12abc" is refused rather
// than read as some other seed.
bool parseSeed(std::string_view text, std::uint32_t& seed) {
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum. The limit counts
    // leading zeros too, so 0000000007 is read as 7 but one more zero is refused.
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Ten digits can still be too large for the 32-bit seed: 4294967296 passes the length test and
    // stops here.
    if (value > 0xFFFFFFFFu) return false;
    seed = static_cast<std::uint32_t>(value);
    return true;
}

// The options whose names start with what was typed; a whole name is
// always that option alone.
std::vector<const LongOption*> matchesOf(std::string_view typed) {
    std::vector<const LongOption*> matches;
    for (const LongOption& option : kLongOptions) {
        // Drops the prefix matches gathered so far, so a name typed in full can never become
        // ambiguous when a longer name beginning with it is added.
        if (option.name == typed) return {&option};
        // With shortest 1 for seed and 2 for screen-reader and stats, "s" finds seed alone, "st"
        // stats alone, while "re" finds both replay and report. Since shortest is at least 1 in
        // the table, an empty name, as in "--=5", matches nothing.
        if (typed.size() >= option.shortest && option.name.substr(0, typed.size()) == typed)
            matches.push_back(&option);
    }
    return matches;
}

}  // namespace

const char* gameVersion() {
    return SQUEEZE_VERSION;
}

// GNU style: long options may be shortened while they stay unambiguous,
// a value follows "=" or comes as the next argument, short options may be
// grouped ("-qh"), "--" ends the options, and operands are judged only
// once every option has been read, so "squeezeborough foo --help" still
// helps. --help and --version act where they stand.
CommandLine parseCommandLine(int argc, const char* const argv[]) {
    CommandLine result;
    const char* firstOperand = nullptr;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An empty argument and a lone "-" count as operands, as does everything after "--".
        bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (!firstOperand) firstOperand = argv[i];
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Options of this one argument. A short group is looked up whole before any of it is
        // applied, so "-hx" is refused for its x rather than showing the help.
        std::vector<Option> options;
        std::string_view value;
        bool haveValue = false;
        if (arg[1] != '-') {
            for (char letter : arg.substr(1)) {
                const ShortOption* found = nullptr;
                for (const ShortOption& option : kShortOptions)
                    if (option.letter == letter) found = &option;
                if (!found) return refuse("invalid option -- '" + std::string(1, letter) + "'");
                options.push_back(found->option);
            }
        } else {
            std::string_view name = arg.substr(2);
            // Only the first '=' separates, so a file name given as a value may contain others.
            // Without one, eq is npos and the substr below keeps the whole name.
            std::size_t eq = name.find('=');
            haveValue = eq != std::string_view::npos;
            if (haveValue) value = name.substr(eq + 1);
            name = name.substr(0, eq);
            std::vector<const LongOption*> matches = matchesOf(name);
            if (matches.empty()) return refuse("unrecognized option '" + std::string(arg) + "'");
            if (matches.size() > 1) {
                std::string all;
                for (const LongOption* match : matches)
                    all += " '--" + std::string(match->name) + "'";
                return refuse("option '" + std::string(arg) +
                              "' is ambiguous; possibilities:" + all);
            }
            const LongOption& match = *matches.front();
            // Tests for the '=' rather than for text after it, so "--quick=" is refused as well.
            if (haveValue && !match.takesValue)
                return refuse("option '--" + std::string(match.name) +
                              "' doesn't allow an argument");
            if (match.takesValue && !haveValue) {
                if (i + 1 >= argc)
                    return refuse("option '--" + std::string(match.name) +
                                  "' requires an argument");
                // Takes the next argument whatever it looks like and steps over it, so it is not
                // read again as an operand. "--seed --daily" therefore tries "--daily" as the seed
                // and is refused.
                value = argv[++i];
            }
            options.push_back(match.option);
        }
        for (Option option : options) {
            switch (option) {
                case Option::Help:
                    // Returns at once, so later arguments are not looked at, but a mistake before
                    // it has already won: "--seed=x --help" reports the seed.
                    return help();
                case Option::Version:
                    return version();
                case Option::Quick:
                    result.quick = true;
                    break;
                case Option::HallOfFame:
                    result.hallOfFame = true;
                    break;
                case Option::Plain:
                    result.plain = true;
                    break;
                case Option::ScreenReader:
                    result.screenReader = true;
                    break;
                case Option::Brief:
                    // Brief is a form of the told game, so it turns that on too, and
                    // --no-screen-reader clears both.
                    result.screenReader = true;
                    result.brief = true;
                    break;
                case Option::Replay:
                    // An empty string in replay or report means the option was not given, as the
                    // --daily check below relies on, so an empty value cannot be let through.
                    if (value.empty()) return refuse("option '--replay' requires a rank or a file");
                    result.replay = std::string(value);
                    break;
                case Option::Report:
                    if (value.empty()) return refuse("option '--report' requires a rank or a file");
                    result.report = std::string(value);
                    break;
                case Option::Daily:
                    result.daily = true;
                    break;
                case Option::Stats:
                    result.stats = true;
                    break;
                case Option::NoQuick:
                    result.quick = false;
                    break;
                case Option::NoPlain:
                    result.plain = false;
                    break;
                case Option::NoScreenReader:
                    result.screenReader = false;
                    result.brief = false;
                    break;
                case Option::Seed:
                    if (!parseSeed(value, result.seed))
                        return refuse("invalid seed '" + std::string(value) +
                                      "': " + std::string(kSeedRange));
                    // A flag of its own is needed because 0 is a valid seed and also the field's
                    // default.
                    result.haveSeed = true;
                    break;
            }
        }
    }
    if (firstOperand) return refuse("extra operand '" + std::string(firstOperand) + "'");
    // Tested after the loop so that "--daily --seed=5" and "--seed=5 --daily" are refused alike.
    if (result.daily && (result.haveSeed || !result.replay.empty() || !result.report.empty()))
        return refuse("--daily plays today's game: it takes no --seed, --replay or --report");
    // Leaves status 0 and out empty: the caller acts on the two flags. A replay or report leaves
    // play true, so callers must look at those strings as well.
    if (result.hallOfFame || result.stats) result.play = false;
    return result;
}
