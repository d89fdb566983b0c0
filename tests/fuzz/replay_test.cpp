// The fuzz target's way of playing an input, checked on the seed corpus
// (real games that must play to their very end) and on every input the
// fuzzer ever found a fault with (they must now end cleanly).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

FuzzOutcome playFile(const fs::path& file) {
    std::string bytes = bytesOf(file);
    return playFuzzGame(
        decodeFuzzInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

const fs::path kCorpus = fs::path(SQUEEZE_FUZZ_DIR) / "corpus";
const fs::path kRegressions = fs::path(SQUEEZE_FUZZ_DIR) / "regressions";

TEST(FuzzInput, HeaderGivesTheTerminalsAndTheClockAndTheRestIsKeys) {
    struct Case {
        std::string bytes;
        bool inputTerminal, outputTerminal;
        long long clock;
        std::string keys;
    };
    const Case cases[] = {
        {"", false, false, 0, ""},
        {std::string("\x01", 1), true, false, 0, ""},
        {std::string("\x02\x01\x02", 3), false, true, 0x0201, ""},
        // 1700000001 is 0x6553F101; flag bits above the first two are ignored.
        {std::string("\xff\x01\xf1\x53\x65", 5) + "ab\n", true, true, 1700000001, "ab\n"},
        {std::string("\x00\xff\xff\xff\xff\x00", 6), false, false, 4294967295LL,
         std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        FuzzGame game =
            decodeFuzzInput(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(game.inputTerminal, c.inputTerminal) << c.bytes.size();
        EXPECT_EQ(game.outputTerminal, c.outputTerminal) << c.bytes.size();
        EXPECT_EQ(game.clock, c.clock) << c.bytes.size();
        EXPECT_EQ(game.keys, c.keys) << c.bytes.size();
        if (c.bytes.size() >= 5 && (static_cast<unsigned char>(c.bytes[0]) & ~3u) == 0) {
            EXPECT_EQ(encodeFuzzInput(game), c.bytes);
        }
    }
}

// Each seed is a game played to its end: every key taken, status 0, and
// the screens that make it the game it is named after.
TEST(FuzzCorpus, EverySeedIsAWholeGame) {
    struct Seed {
        const char* file;
        std::vector<std::string> shown;
    };
    const Seed seeds[] = {
        {"one_day_game", {"DAY 1 / 1", "Do you want to play again (y/n)? "}},
        {"piped_one_day_game", {"DAY 1 / 1", "Do you want to play again (y/n)? "}},
        {"bankruptcy", {"You are too poor to keep running your stand"}},
        {"two_days_bad_entries_replay",
         {"Please enter a valid number!", "You cannot roll in a letter, lol!",
          "You cannot roll in a pile of no money, lol!", "Please enter a NUMBER.",
          "negative amount of sugar!", "You cannot afford 99999", "that little, fool!",
          "that much!!!", "DAY 2 / 2", "DAY 1 / 1"}},
    };
    ASSERT_EQ(filesIn(kCorpus).size(), std::size(seeds));
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.file);
        FuzzOutcome outcome = playFile(kCorpus / seed.file);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.unread, 0u);
        for (const std::string& text : seed.shown)
            EXPECT_NE(outcome.text.find(text), std::string::npos) << text;
    }
}

// Whatever a run was cut at, input ending there ends the game in order,
// on a terminal or not, with nothing left to wait for.
TEST(FuzzCorpus, InputEndingAnywhereEndsTheGame) {
    std::string bytes = bytesOf(kCorpus / "two_days_bad_entries_replay");
    ASSERT_GT(bytes.size(), 5u);
    FuzzGame whole =
        decodeFuzzInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    for (int flags = 0; flags < 4; ++flags) {
        for (std::size_t cut = 0; cut <= whole.keys.size(); ++cut) {
            FuzzGame game = whole;
            game.inputTerminal = (flags & 1) != 0;
            game.outputTerminal = (flags & 2) != 0;
            game.keys.resize(cut);
            FuzzOutcome outcome = playFuzzGame(game);
            ASSERT_EQ(outcome.status, 0) << "flags " << flags << ", keys cut at " << cut;
        }
    }
}

// A game of a billion days ends with the keys, not with the days: the
// 21st day is shown and its first purchase finds no key left.
TEST(FuzzCorpus, EndlessDaysEndWithTheKeys) {
    for (bool terminal : {false, true}) {
        FuzzGame game;
        game.inputTerminal = game.outputTerminal = terminal;
        game.clock = 1700000001;
        game.keys = "Tester\n999999999\n50\n";
        for (int day = 0; day < 20; ++day)
            game.keys += terminal ? "0\n0\n0\n10\nk" : "0\n0\n0\n10\n";
        FuzzOutcome outcome = playFuzzGame(game);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.unread, 0u);
        EXPECT_NE(outcome.output.find("DAY 21 / 999999999"), std::string::npos);
        EXPECT_EQ(outcome.output.find("DAY 22 / 999999999"), std::string::npos);
    }
}

TEST(FuzzCorpus, TheWaitBudgetCutsARunShort) {
    std::string bytes = bytesOf(kCorpus / "one_day_game");
    FuzzGame game =
        decodeFuzzInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // The opening alone waits more than 5 times.
    FuzzOutcome cut = playFuzzGame(game, 5);
    EXPECT_EQ(cut.status, kOutOfWaits);
    EXPECT_EQ(cut.output.find("What's your name?"), std::string::npos);
    EXPECT_EQ(playFuzzGame(game).status, 0);
}

// Every input that ever made the fuzz target fail; the game must now end
// cleanly on each.
TEST(FuzzRegressions, EveryFoundInputEndsCleanly) {
    std::vector<fs::path> found = filesIn(kRegressions);
    if (found.empty()) GTEST_SKIP() << "no input has made the fuzz target fail";
    for (const fs::path& file : found) {
        FuzzOutcome outcome = playFile(file);
        EXPECT_TRUE(outcome.status == 0 || outcome.status == kOutOfWaits)
            << file.filename() << ": status " << outcome.status;
    }
}

}  // namespace
