// The command line, read before the game touches the terminal.
#include "cli.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "squeezeborough");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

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
    EXPECT_FALSE(parse({"--plain", "--help"}).play);
    EXPECT_NE(parse({"--help"}).out.find("--plain"), std::string::npos);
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
        EXPECT_TRUE(std::regex_match(first, std::regex(R"(squeezeborough \d+\.\d+\.\d+)")))
            << first;
        EXPECT_EQ(first, std::string("squeezeborough ") + gameVersion());
        EXPECT_EQ(second, "Copyright (c) 2026 The Squeezeborough authors");
        EXPECT_NE(third.find("MIT License"), std::string::npos) << third;
    }
}

TEST(CommandLine, HelpSaysWhatTheGameIsTheKeysAndTheTerminal) {
    for (const char* arg : {"--help", "--h", "--hel"}) {
        CommandLine c = parse({arg});
        EXPECT_FALSE(c.play) << arg;
        EXPECT_EQ(c.status, 0) << arg;
        EXPECT_EQ(c.err, "") << arg;
        EXPECT_EQ(c.out.rfind("Usage: squeezeborough [OPTION]\n", 0), 0u) << c.out;
        for (const char* text :
             {"lemonade stand", "--help", "--version", "Enter", "Backspace", "Ctrl-U", "Ctrl-D",
              "Ctrl-C", "Ctrl-Z", "80 columns by 24 rows", "56 rows", "man 6 squeezeborough"})
            EXPECT_NE(c.out.find(text), std::string::npos) << "no \"" << text << "\" in --help";
        // Readable on the smallest terminal the game runs on.
        std::istringstream lines(c.out);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_LE(line.size(), 79u) << line;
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
    const Case cases[] = {
        {{"--bogus"}, "squeezeborough: unrecognized option '--bogus'\n"},
        {{"--helpful"}, "squeezeborough: unrecognized option '--helpful'\n"},
        {{"--=x"}, "squeezeborough: unrecognized option '--=x'\n"},
        {{"-h"}, "squeezeborough: invalid option -- 'h'\n"},
        {{"-V"}, "squeezeborough: invalid option -- 'V'\n"},
        {{"---help"}, "squeezeborough: unrecognized option '---help'\n"},
        {{"--help=yes"}, "squeezeborough: option '--help' doesn't allow an argument\n"},
        {{"--vers="}, "squeezeborough: option '--version' doesn't allow an argument\n"},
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
        std::string shown = c.args[0];
        EXPECT_FALSE(r.play) << shown;
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err, c.message + kTryHelp) << shown;
    }
}

// As in GNU programs: options are read before operands are judged, and
// "--" only ends the options.
TEST(CommandLine, OptionsWinOverOperandsAndDoubleDashEndsOptions) {
    CommandLine helped = parse({"days", "--help"});
    EXPECT_FALSE(helped.play);
    EXPECT_EQ(helped.status, 0);
    EXPECT_EQ(helped.out, parse({"--help"}).out);

    CommandLine first = parse({"--version", "--help"});
    EXPECT_EQ(first.out, parse({"--version"}).out);

    CommandLine ended = parse({"--"});
    EXPECT_TRUE(ended.play);
    EXPECT_EQ(ended.err, "");
}

}  // namespace
