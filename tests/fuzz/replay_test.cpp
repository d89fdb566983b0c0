// The fuzz target's way of playing an input, checked on the seed corpus
// (real games that must play to their very end) and on every input the
// fuzzer ever found a fault with (they must now end cleanly).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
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

TEST(FuzzInput, HeaderGivesTheTerminalsClockAndSizeAndTheRestIsKeysAndResizes) {
    struct Case {
        const char* name;
        std::string bytes;
        bool inputTerminal, outputTerminal;
        long long clock;
        TerminalSize size;
        std::string keys;
        std::vector<FuzzResize> resizes;
    };
    const std::string big(1, '\xff');
    const Case cases[] = {
        {"nothing", "", false, false, 0, {200, 60}, "", {}},
        {"a flag alone", std::string("\x01", 1), true, false, 0, {200, 60}, "", {}},
        {"part of the clock",
         std::string("\x02\x01\x02", 3),
         false,
         true,
         0x0201,
         {200, 60},
         "",
         {}},
        // 1700000001 is 0x6553F101; flag bits above the first two are ignored.
        {"all of the header",
         std::string("\xff\x01\xf1\x53\x65\x50\x18", 7) + "ab\n",
         true,
         true,
         1700000001,
         {80, 24},
         "ab\n",
         {}},
        {"the largest clock, a NUL key",
         std::string("\x00\xff\xff\xff\xff\x00\x00\x00", 8),
         false,
         false,
         4294967295LL,
         {200, 60},
         std::string(1, '\0'),
         {}},
        {"a resize between two keys",
         std::string(7, '\0') + "a" + big + "\x3c\x14" + "b",
         false,
         false,
         0,
         {200, 60},
         "ab",
         {{1, {60, 20}}}},
        {"a resize back to the usual size, first",
         std::string(7, '\0') + big + std::string(2, '\0') + "a",
         false,
         false,
         0,
         {200, 60},
         "a",
         {{0, {200, 60}}}},
        {"0xFF twice is the key 0xFF",
         std::string(7, '\0') + big + big + "a",
         false,
         false,
         0,
         {200, 60},
         big + "a",
         {}},
        {"a resize cut short is dropped",
         std::string(7, '\0') + "a" + big + "\x50",
         false,
         false,
         0,
         {200, 60},
         "a",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuzzGame game =
            decodeFuzzInput(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(game.inputTerminal, c.inputTerminal);
        EXPECT_EQ(game.outputTerminal, c.outputTerminal);
        EXPECT_EQ(game.clock, c.clock);
        EXPECT_EQ(game.size.cols, c.size.cols);
        EXPECT_EQ(game.size.rows, c.size.rows);
        EXPECT_EQ(game.keys, c.keys);
        ASSERT_EQ(game.resizes.size(), c.resizes.size());
        for (std::size_t i = 0; i < c.resizes.size(); ++i) {
            EXPECT_EQ(game.resizes[i].atKey, c.resizes[i].atKey);
            EXPECT_EQ(game.resizes[i].size.cols, c.resizes[i].size.cols);
            EXPECT_EQ(game.resizes[i].size.rows, c.resizes[i].size.rows);
        }
        // Written back, an input in the layout comes out as it went in.
        bool inLayout = c.bytes.size() >= 7 &&
                        (static_cast<unsigned char>(c.bytes[0]) & ~3u) == 0 &&
                        std::string(c.name) != "a resize cut short is dropped";
        if (inLayout) {
            EXPECT_EQ(encodeFuzzInput(game), c.bytes);
        }
    }
}

// A resize among the keys reaches the game as one of its terminal, at its
// next wait: to 60 x 20 during the opening the notice stands in for the
// game; back at 80 x 24 the game is drawn again and plays on to its end.
TEST(FuzzInput, AResizeReachesTheGameAtItsNextWait) {
    FuzzGame game;
    game.inputTerminal = game.outputTerminal = true;
    game.clock = 1700000001;
    game.size = {80, 24};
    game.keys = "Tester\r1\r50\r1\r6\r3\r30\rkn\rk";
    game.resizes = {{0, {60, 20}}, {0, {80, 24}}};
    FuzzOutcome outcome = playFuzzGame(game);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.unread, 0u);
    EXPECT_EQ(outcome.resized, 2u);
    std::size_t notice = outcome.output.find("is 60x20. Enlarge it to go on.");
    ASSERT_NE(notice, std::string::npos);
    EXPECT_EQ(outcome.output.find("is loading..."), outcome.output.find("is loading...", notice))
        << "the loading frames come after the notice";
}

// Each seed is a game played to its end: every key taken, status 0, every
// resize taken, and the texts that make it the game it is named after, so
// many times where the seed gives a wrong answer so many times (a
// purchase refused beyond those would put every answer after it out of
// step). tests/fuzz/make_seeds.py writes them.
TEST(FuzzCorpus, EverySeedIsAWholeGame) {
    constexpr std::size_t kAny = 0;  // at least once
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    struct Text {
        std::string text;
        std::size_t times;  // exactly, or kAny or kNone
    };
    struct Seed {
        const char* file;
        std::size_t resizes;
        std::vector<Text> shown;
    };
    const Seed seeds[] = {
        {"one_day_game", 0, {{"DAY 1 / 1", kAny}, {"Do you want to play again (y/n)? ", 1}}},
        {"piped_one_day_game", 0, {{"DAY 1 / 1", kAny}, {"Do you want to play again (y/n)? ", 1}}},
        {"bankruptcy", 0, {{"You are too poor to keep running your stand", 1}}},
        {"two_days_bad_entries_replay",
         0,
         {{"Please enter a valid number!", 2},
          {"You cannot roll in a letter, lol!", 1},
          {"You cannot roll in a pile of no money, lol!", 1},
          {"Please enter a NUMBER.", 1},
          {"negative amount of sugar!", 1},
          {"You cannot afford 99999", 1},
          {"that little, fool!", 1},
          {"that much!!!", 1},
          {"DAY 2 / 2", kAny},
          {"DAY 1 / 1", kAny}}},
        // Told: each '?' says the state, each wrong answer is a sentence.
        {"told_two_days",
         0,
         {{"No game yet: first the number of days, then your goal.", 1},
          {"A game of 2 days; no goal yet.", 1},
          {"Today's prices:", 2},
          {"Please enter a valid number!", 1},
          {"You cannot roll in a letter, lol!", 1},
          {"Please enter a NUMBER.", 1},
          {"You cannot buy a negative amount of sugar!", 1},
          {"You cannot afford 99999", 1},
          {"Lemonade cannot cost that little, fool!", 1},
          {"Lemonade cannot cost that much!!!", 1},
          {"Day 2 of 2.", 1},
          {"DAY 1", kNone},
          {"Do you want to play again? (y or n)", 1}}},
        // A day at 80 x 24 after more empty lines than the buffer has rows.
        {"buffer_scrolls", 0, {{"DAY 1 / 1", kAny}, {"Do you want to play again (y/n)? ", 1}}},
        // Seven days, each with a letter, a negative amount and 99999 at
        // every purchase and three bad prices; then a two-day replay.
        {"long_game_80x24",
         8,
         {{"Please enter a valid number!", 4},
          {"You cannot roll in a letter, lol!", 1},
          {"You cannot roll in a pile of no money, lol!", 2},
          {"Please enter a NUMBER.", 21},
          {"You cannot afford 99999", 21},
          {"a letter!!!", 7},
          {"that little, fool!", 7},
          {"that much!!!", 7},
          {"DAY 7 / 7", kAny},
          {"DAY 2 / 2", kAny},
          {"Do you want to play again (y/n)? ", 2}}},
        // Twenty days, every fifth with the wrong answers; a three-day replay.
        {"long_piped_game",
         0,
         {{"Please enter a valid number!", 2},
          {"You cannot roll in a letter, lol!", 1},
          {"Please enter a NUMBER.", 12},
          {"You cannot afford 99999", 12},
          {"a letter!!!", 4},
          {"DAY 20 / 20", kAny},
          {"DAY 3 / 3", kAny},
          {"Do you want to play again (y/n)? ", 2}}},
        {"thirty_day_game",
         2,
         {{"You cannot afford", kNone},
          {"DAY 30 / 30", kAny},
          {"Do you want to play again (y/n)? ", 1}}},
    };
    ASSERT_EQ(filesIn(kCorpus).size(), std::size(seeds));
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.file);
        FuzzOutcome outcome = playFile(kCorpus / seed.file);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.unread, 0u);
        EXPECT_EQ(outcome.resized, seed.resizes);
        for (const Text& shown : seed.shown) {
            std::size_t times = 0;
            for (std::size_t at = outcome.text.find(shown.text); at != std::string::npos;
                 at = outcome.text.find(shown.text, at + 1))
                ++times;
            if (shown.times == kAny) {
                EXPECT_GT(times, 0u) << shown.text;
            } else {
                EXPECT_EQ(times, shown.times == kNone ? 0 : shown.times) << shown.text;
            }
        }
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
