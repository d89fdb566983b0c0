// The command line, read before the game touches the terminal.
#include "cli.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds short argument lists to the command line parser and checks the CommandLine it returns,
// without starting a game. The helper puts the program name in front, so a test lists only what a
// player would type. A result is read as a whole: either play is set, or status tells success from
// refusal and the text stands in out or err. The longer tests walk tables of arguments with the
// expected fields or message. No parse leaves anything behind for the next, so a case can be added
// anywhere.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "squeezeborough");
    // Unlike the argv of main, this array has no null pointer after its last entry, so the parser
    // has to stop by the count. A case such as a lone --seed, whose value would come next, depends
    // on that.
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

// The last line of each refusal. Messages are compared whole, so its newline counts too, and the
// tables below leave this line out and add it when comparing.
const std::string kTryHelp = "Try 'squeezeborough --help'.\n";

TEST(CommandLine, NoArgumentPlaysTheGame) {
    CommandLine c = parse({});
    EXPECT_TRUE(c.play);
    EXPECT_FALSE(c.plain);
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.err, "");
}

// --plain plays the game with its screens as lines; it may be shortened,
// takes no value, and --help still wins over it.
TEST(CommandLine, PlainPlaysInLines) {
    // --p works only while no other long option begins with p. A second one would make it
    // ambiguous, as --h is between --help and --hall-of-fame.
    for (const char* arg : {"--plain", "--pl", "--p"}) {
        CommandLine c = parse({arg});
        EXPECT_TRUE(c.play) << arg;
        EXPECT_TRUE(c.plain) << arg;
        EXPECT_EQ(c.err, "") << arg;
    }
    CommandLine valued = parse({"--plain=yes"});
    EXPECT_FALSE(valued.play);
    EXPECT_EQ(valued.status, 2);
    EXPECT_EQ(valued.err,
              "squeezeborough: option '--plain' doesn't allow an argument\n" + kTryHelp);
    // --plain is read first here and would start a game, so --help has to take play back.
    EXPECT_FALSE(parse({"--plain", "--help"}).play);
    EXPECT_NE(parse({"--help"}).out.find("--plain"), std::string::npos);
}

// --screen-reader tells the game; shortened from --sc on, since --s
// already stood for --seed; it combines with the other options.
TEST(CommandLine, ScreenReaderTellsTheGame) {
    for (const char* arg : {"--screen-reader", "--scr", "--sc"}) {
        CommandLine c = parse({arg});
        EXPECT_TRUE(c.play) << arg;
        EXPECT_TRUE(c.screenReader) << arg;
        // The two options set separate flags: asking for a screen reader does not turn on the
        // plain lines by itself.
        EXPECT_FALSE(c.plain) << arg;
        EXPECT_EQ(c.err, "") << arg;
    }
    EXPECT_FALSE(parse({}).screenReader);
    // --s is a prefix of both --seed and --screen-reader, yet it must go on meaning --seed instead
    // of being refused as ambiguous. It also takes its value from the next argument, so 3 becomes
    // the seed and not an operand.
    CommandLine seeded = parse({"--s", "3", "--screen-reader", "-q"});
    EXPECT_TRUE(seeded.haveSeed);
    EXPECT_EQ(seeded.seed, 3u);
    EXPECT_TRUE(seeded.screenReader);
    EXPECT_TRUE(seeded.quick);
    CommandLine valued = parse({"--screen-reader=yes"});
    EXPECT_EQ(valued.status, 2);
    EXPECT_EQ(valued.err,
              "squeezeborough: option '--screen-reader' doesn't allow an argument\n" + kTryHelp);
    EXPECT_NE(parse({"--help"}).out.find("--screen-reader"), std::string::npos);
}

TEST(CommandLine, VersionNamesTheGameItsVersionAndLicence) {
    for (const char* arg : {"--version", "--v", "--vers", "--versio"}) {
        CommandLine c = parse({arg});
        EXPECT_FALSE(c.play) << arg;
        EXPECT_EQ(c.status, 0) << arg;
        EXPECT_EQ(c.err, "") << arg;
        std::istringstream lines(c.out);
        std::string first, second, third;
        std::getline(lines, first);
        std::getline(lines, second);
        std::getline(lines, third);
        // regex_match has to cover the whole line, so three numbers with a suffix after them would
        // fail.
        EXPECT_TRUE(std::regex_match(first, std::regex(R"(squeezeborough \d+\.\d+\.\d+)")))
            << first;
        EXPECT_EQ(first, std::string("squeezeborough ") + gameVersion());
        EXPECT_EQ(second, "Copyright (c) 2026 The Squeezeborough authors");
        EXPECT_NE(third.find("MIT License"), std::string::npos) << third;
    }
}

TEST(CommandLine, HelpSaysWhatTheGameIsTheKeysAndTheTerminal) {
    // The keys of the console the game was built for: the Windows console
    // has no Ctrl-Z suspend and no manual page, but Esc and Ctrl-Z edit and end.
#ifdef _WIN32
    const std::vector<const char*> keys = {"Esc", "Ctrl-Z or Ctrl-D ends the game",
                                           "squeezeborough.exe < answers.txt", "%LOCALAPPDATA%"};
    const std::vector<const char*> absent = {"suspends", "fg resumes", "man 6"};
#else
    const std::vector<const char*> keys = {"Ctrl-D ends the game", "Ctrl-Z suspends",
                                           "man 6 squeezeborough"};
    // These are plain, case-sensitive substring searches, so even a longer word containing "Esc"
    // in the help text would fail the test.
    const std::vector<const char*> absent = {"Esc", "%LOCALAPPDATA%"};
#endif
    // In -qh the two short options share one dash: q is taken first, then h still turns the run
    // into help.
    for (const char* arg : {"--help", "--he", "--hel", "-h", "-qh"}) {
        CommandLine c = parse({arg});
        EXPECT_FALSE(c.play) << arg;
        EXPECT_EQ(c.status, 0) << arg;
        EXPECT_EQ(c.err, "") << arg;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the text begins with the usage line.
        EXPECT_EQ(c.out.rfind("Usage: squeezeborough [OPTION]...\n", 0), 0u) << c.out;
        // The commas in "-h," and "-q," matter: a bare "-h" would already be found inside
        // "--help", and "-q" inside "--quick".
        for (const char* text : {"lemonade stand", "--help", "-h,", "--version", "--quick", "-q,",
                                 "--seed=N", "--hall-of-fame", "Enter", "Backspace", "Ctrl-U",
                                 "Ctrl-C", "80 columns by 24 rows", "56 rows"})
            EXPECT_NE(c.out.find(text), std::string::npos) << "no \"" << text << "\" in --help";
        for (const char* text : keys)
            EXPECT_NE(c.out.find(text), std::string::npos) << "no \"" << text << "\" in --help";
        for (const char* text : absent)
            EXPECT_EQ(c.out.find(text), std::string::npos) << "\"" << text << "\" in --help";
        // Readable on the smallest terminal the game runs on.
        std::istringstream lines(c.out);
        int count = 0;
        // A line of 79 characters stays clear of the last of 80 columns, where some terminals
        // would already wrap.
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_LE(line.size(), 79u) << line;
        // 23 lines leave one of the 24 rows free for the shell's prompt, so the usage line does
        // not scroll away.
        EXPECT_LE(count, 23);
    }
}

// Anything else is refused on standard error, naming the argument, with
// status 2, and nothing reaches standard output.
TEST(CommandLine, OtherArgumentsAreRefusedByName) {
    struct Case {
        std::vector<const char*> args;
        std::string message;
    };
    // A shortened name must be a prefix of a real one, so --helpful is unknown although it begins
    // with --help. The empty name in --=x would be a prefix of them all, but counts as unknown and
    // not as ambiguous. --vers= shows that an empty value is still a value, and that the message
    // gives the full name, not the typed one.
    const Case cases[] = {
        {{"--bogus"}, "squeezeborough: unrecognized option '--bogus'\n"},
        {{"--helpful"}, "squeezeborough: unrecognized option '--helpful'\n"},
        {{"--=x"}, "squeezeborough: unrecognized option '--=x'\n"},
        {{"-x"}, "squeezeborough: invalid option -- 'x'\n"},
        {{"-qx"}, "squeezeborough: invalid option -- 'x'\n"},
        {{"-V"}, "squeezeborough: invalid option -- 'V'\n"},
        {{"---help"}, "squeezeborough: unrecognized option '---help'\n"},
        {{"--help=yes"}, "squeezeborough: option '--help' doesn't allow an argument\n"},
        {{"--vers="}, "squeezeborough: option '--version' doesn't allow an argument\n"},
        {{"--quick=1"}, "squeezeborough: option '--quick' doesn't allow an argument\n"},
        {{"--h"},
         "squeezeborough: option '--h' is ambiguous; possibilities: '--help' '--hall-of-fame'\n"},
        {{"--hall-of-fame", "scores"}, "squeezeborough: extra operand 'scores'\n"},
        {{"days"}, "squeezeborough: extra operand 'days'\n"},
        {{"-"}, "squeezeborough: extra operand '-'\n"},
        {{""}, "squeezeborough: extra operand ''\n"},
        {{"one", "two"}, "squeezeborough: extra operand 'one'\n"},
        {{"--", "--help"}, "squeezeborough: extra operand '--help'\n"},
        // The first bad option is the one named, even before --help.
        {{"--bogus", "--help"}, "squeezeborough: unrecognized option '--bogus'\n"},
    };
    for (const Case& c : cases) {
        CommandLine r = parse(c.args);
        // Only the first argument labels a failure, so each case needs at least one.
        std::string shown = c.args[0];
        EXPECT_FALSE(r.play) << shown;
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err, c.message + kTryHelp) << shown;
    }
}

// --quick and --seed shape the game and combine with each other, in any
// spelling GNU programs take.
TEST(CommandLine, QuickAndSeedStartTheGame) {
    // Where haveSeed is false the expected seed is 0, so the field's default is checked too. Only
    // haveSeed tells that default from a typed --seed=0.
    struct Case {
        std::vector<const char*> args;
        bool quick;
        bool haveSeed;
        std::uint32_t seed;
    };
    const Case cases[] = {
        {{"-q"}, true, false, 0},
        {{"--quick"}, true, false, 0},
        {{"--q"}, true, false, 0},
        {{"-qq"}, true, false, 0},
        {{"--seed=42"}, false, true, 42},
        {{"--seed", "42"}, false, true, 42},
        {{"--s", "7"}, false, true, 7},
        {{"--see=0"}, false, true, 0},
        {{"--seed=4294967295"}, false, true, 4294967295u},
        {{"--seed=007"}, false, true, 7},
        {{"-q", "--seed=1700000000"}, true, true, 1700000000},
        {{"--seed", "5", "--quick"}, true, true, 5},
        {{"--seed=1", "--seed=2"}, false, true, 2},  // the last one counts
        {{"--seed=9", "--"}, false, true, 9},
    };
    for (const Case& c : cases) {
        CommandLine r = parse(c.args);
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        EXPECT_TRUE(r.play) << shown;
        EXPECT_FALSE(r.hallOfFame) << shown;
        EXPECT_EQ(r.status, 0) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err, "") << shown;
        EXPECT_EQ(r.quick, c.quick) << shown;
        EXPECT_EQ(r.haveSeed, c.haveSeed) << shown;
        EXPECT_EQ(r.seed, c.seed) << shown;
    }
    CommandLine plain = parse({});
    EXPECT_FALSE(plain.quick);
    EXPECT_FALSE(plain.haveSeed);
}

// A seed is a whole number that fits the generator, written in plain
// digits; anything else is refused like any bad argument.
TEST(CommandLine, BadSeedsAreRefusedWithStatusTwo) {
    // Begins with the quote that closes the refused value: "invalid seed '-1" plus this gives
    // "invalid seed '-1': a whole number from 0 to 4294967295".
    const std::string range = "': a whole number from 0 to 4294967295\n";
    struct Case {
        std::vector<const char*> args;
        std::string message;
    };
    // 4294967296 is one past the largest 32-bit value and would wrap to 0; 99999999999 would wrap
    // to 1215752191, which looks like a good seed. The C library's number conversions skip leading
    // blanks, take a sign and stop at the first odd character, so they alone would let ' 5', '+5'
    // and '12abc' through.
    const Case cases[] = {
        {{"--seed=-1"}, "invalid seed '-1" + range},
        {{"--seed=4294967296"}, "invalid seed '4294967296" + range},
        {{"--seed=99999999999"}, "invalid seed '99999999999" + range},
        {{"--seed=12abc"}, "invalid seed '12abc" + range},
        {{"--seed=+5"}, "invalid seed '+5" + range},
        {{"--seed= 5"}, "invalid seed ' 5" + range},
        {{"--seed=1.5"}, "invalid seed '1.5" + range},
        {{"--seed="}, "invalid seed '" + range},
        {{"--seed", ""}, "invalid seed '" + range},
        // As getopt does: the next argument is the value, whatever it is.
        {{"--seed", "--quick"}, "invalid seed '--quick" + range},
        {{"--seed"}, "option '--seed' requires an argument\n"},
        {{"-q", "--seed"}, "option '--seed' requires an argument\n"},
    };
    for (const Case& c : cases) {
        CommandLine r = parse(c.args);
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        EXPECT_FALSE(r.play) << shown;
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        // The program name is added here, so the table's messages start after it.
        EXPECT_EQ(r.err, "squeezeborough: " + c.message + kTryHelp) << shown;
    }
}

TEST(CommandLine, HallOfFameIsAskedForInsteadOfAGame) {
    // The first entry spells out its type because the compiler takes the list's element type from
    // it; the bare braces after it could not supply one.
    for (std::vector<const char*> args : {std::vector<const char*>{"--hall-of-fame"},
                                          {"--hall"},
                                          {"--ha"},
                                          {"--hall-of-fame", "--quick", "--seed=3"},
                                          {"-q", "--hall-of-fame"}}) {
        CommandLine r = parse(args);
        EXPECT_FALSE(r.play) << args[0];
        EXPECT_TRUE(r.hallOfFame) << args[0];
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_EQ(r.err, "") << args[0];
        EXPECT_EQ(r.out, "") << args[0];  // the file is read by the caller
    }
    // --help still wins where it stands.
    CommandLine helped = parse({"--hall-of-fame", "--help"});
    // Help has to clear the earlier request, or a caller would see both help text and a list to
    // show.
    EXPECT_FALSE(helped.hallOfFame);
    EXPECT_EQ(helped.out, parse({"--help"}).out);
}

// As in GNU programs: options are read before operands are judged, and
// "--" only ends the options.
TEST(CommandLine, OptionsWinOverOperandsAndDoubleDashEndsOptions) {
    // The stray operand comes first but is judged only after the options, so --help still answers.
    // A bad option is different: it ends the reading at once, as --bogus before --help does above.
    CommandLine helped = parse({"days", "--help"});
    EXPECT_FALSE(helped.play);
    EXPECT_EQ(helped.status, 0);
    EXPECT_EQ(helped.out, parse({"--help"}).out);

    // Between two options that each answer and end, the first one given wins.
    CommandLine first = parse({"--version", "--help"});
    EXPECT_EQ(first.out, parse({"--version"}).out);

    // A lone -- is not an operand itself, so nothing is left to refuse and the game starts.
    CommandLine ended = parse({"--"});
    EXPECT_TRUE(ended.play);
    EXPECT_EQ(ended.err, "");
}

}  // namespace
