// The hall of fame as the player reads it, on an 80-column terminal.
#include "hall/table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

HallEntry result(std::string name, GameResult how, std::int64_t profit, int played, int chosen,
                 std::uint32_t seed = 1704067200, int game = 1) {
    HallEntry e;
    e.name = std::move(name);
    e.result = how;
    e.daysPlayed = played;
    e.daysChosen = chosen;
    e.goal = 50;
    e.startCash = 906;
    e.finalCash = 906 + profit;
    e.endedAt = 1704067200;
    e.seed = seed;
    e.game = game;
    return e;
}

#ifdef _WIN32
const std::string kProgram = "squeezeborough.exe";
#else
const std::string kProgram = "squeezeborough";
#endif

const std::string kTitle = "Squeezeborough hall of fame: the best profit per day played\n\n";
const std::string kHeader =
    "       Name                 Per day  Result      Days  Date        Seed/game\n";
const std::string kFooter = "\nDates are UTC. To play a game again: " + kProgram +
                            " --seed SEED, and the\nsame answers as in that run up to its game "
                            "GAME.\n";

// Characters on a line, a UTF-8 letter counting once.
std::size_t columns(const std::string& line) {
    std::size_t count = 0;
    for (char c : line)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

TEST(HallTable, BestFirstWithThisRunsResultMarked) {
    const std::vector<HallEntry> hall = {
        result("Zed", GameResult::Win, 777, 1, 1),
        result("Sam Smith", GameResult::Loss, -82, 2, 2, 42, 2),
        // A third of a cent lost a day: a loss all the same.
        result("Esc\x1b\tTab", GameResult::Bankrupt, -1, 3, 30, 4294967295u, 12),
    };
    EXPECT_EQ(hallTable(hall, {hall[1]}),
              kTitle + kHeader +
                  "    1  Zed                   +$7.77  win          1/1  2024-01-01  "
                  "1704067200/1\n"
                  ">   2  Sam Smith             -$0.41  loss         2/2  2024-01-01  42/2\n"
                  "    3  Esc^[ Tab             -$0.00  bankrupt    3/30  2024-01-01  "
                  "4294967295/12\n" +
                  kFooter);
}

// The rows of results in a table: those that start with a rank.
int resultRows(const std::string& table) {
    std::istringstream lines(table);
    int rows = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 5 && line[4] >= '0' && line[4] <= '9') ++rows;
    return rows;
}

// The best ten, then only this run's results below them, after a gap;
// never a row past the last result (the hall is kept to its size, so a
// read past its end would meet no result).
TEST(HallTable, TheBestTenThenOnlyMarkedResultsAndNothingPastTheEnd) {
    struct Case {
        std::size_t size;
        int markedAt;  // -1 for none
        int rows;
        bool gap;
    };
    for (const Case& c : {Case{1, -1, 1, false}, Case{3, 2, 3, false}, Case{10, -1, 10, false},
                          Case{11, -1, 10, false}, Case{12, 11, 11, true}, Case{12, 10, 11, true},
                          Case{12, 3, 10, false}}) {
        std::vector<HallEntry> hall;
        for (std::size_t i = 0; i < c.size; ++i)
            hall.push_back(result("P" + std::to_string(i), GameResult::Loss,
                                  1000 - static_cast<std::int64_t>(i), 1, 1, 7,
                                  static_cast<int>(i) + 1));
        hall.shrink_to_fit();
        std::vector<HallEntry> marked;
        if (c.markedAt >= 0) marked.push_back(hall[static_cast<std::size_t>(c.markedAt)]);
        const std::string table = hallTable(hall, marked);
        EXPECT_EQ(resultRows(table), c.rows) << c.size << " " << c.markedAt << "\n" << table;
        EXPECT_EQ(table.find("  ...\n") != std::string::npos, c.gap) << table;
        EXPECT_EQ(table.find("not among the best"), std::string::npos) << table;
    }
}

TEST(HallTable, EmptyHall) {
    EXPECT_EQ(hallTable({}, {}), kTitle + "No game has reached its end yet.\n");
}

// Only ten are shown; a result of this run further down follows them
// with its rank, and one that did not make the hall is named as such.
TEST(HallTable, ThisRunsResultsBelowTheTenAndOutOfTheHall) {
    std::vector<HallEntry> hall;
    for (int i = 0; i < 30; ++i)
        hall.push_back(
            result("Player " + std::to_string(i + 1), GameResult::Win, 100000 - 100 * i, 1, 1));
    HallEntry out = result("Unlucky", GameResult::Bankrupt, -100, 1, 1);
    std::string text = hallTable(hall, {hall[2], hall[14], hall[21], out});
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2 + 1 + 10 + 1 + 2 + 1 + 3u) << text;
    EXPECT_EQ(lines[3],
              "    1  Player 1           +$1000.00  win          1/1  2024-01-01  "
              "1704067200/1");
    EXPECT_EQ(lines[5].substr(0, 24), ">   3  Player 3         ");
    EXPECT_EQ(lines[12].substr(0, 24), "   10  Player 10        ");
    EXPECT_EQ(lines[13], "  ...");
    EXPECT_EQ(lines[14].substr(0, 35), ">  15  Player 15           +$986.00");
    EXPECT_EQ(lines[15].substr(0, 35), ">  22  Player 22           +$979.00");
    EXPECT_EQ(lines[16], "> Unlucky, -$1.00 a day: not among the best 100.");
    int marked = 0;
    for (const std::string& line : lines) {
        EXPECT_LE(columns(line), 79u) << line;
        if (!line.empty() && line[0] == '>') ++marked;
    }
    EXPECT_EQ(marked, 4);
}

// Whatever a name holds, a row stays one line of known width: control
// characters shown as cat -v does, a long name cut, letters counted in the
// columns a terminal gives them (a wide letter two, a joined accent none).
TEST(HallTable, NamesAreShownSafelyInTheirColumn) {
    struct Case {
        std::string name;
        std::string shown;  // the name's column, 18 wide
    };
    const Case cases[] = {
        {"", "                  "},
        {std::string(255, 'N'), std::string(15, 'N') + "..."},
        {std::string(18, 'x'), std::string(18, 'x')},
        {std::string(19, 'x'), std::string(15, 'x') + "..."},
        {"Zo\xc3\xab", "Zo\xc3\xab               "},
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
         "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e            "},
        // Four wide letters and an emoji: ten columns.
        {"\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e\xf0\x9f\x98\x80",
         "\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e\xf0\x9f\x98\x80        "},
        // Ten wide letters (20 columns): seven fit before the dots, and one
        // blank fills the column.
        {[] {
             std::string s;
             for (int i = 0; i < 10; ++i) s += "\xe5\xb1\xb1";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 7; ++i) s += "\xe5\xb1\xb1";
             return s + "... ";
         }()},
        // A decomposed accent joins its letter, and stays with it at a cut.
        {"Zoe\xcc\x81", "Zoe\xcc\x81               "},
        {std::string(14, 'y') + "e\xcc\x81zzzz", std::string(14, 'y') + "e\xcc\x81..."},
        {"\x1b[31mred", "^[[31mred         "},
        {"bell\x07", "bell^G            "},
        {"bad \xff byte", "bad \xef\xbf\xbd byte        "},
        {std::string(17, 'y') + "\xc3\xa9\xc3\xa9", std::string(15, 'y') + "..."},
    };
    for (const Case& c : cases) {
        std::string text = hallTable({result(c.name, GameResult::Win, 100, 1, 1)}, {});
        std::string row = text.substr(kTitle.size() + kHeader.size());
        row = row.substr(0, row.find('\n'));
        EXPECT_EQ(row.substr(0, 7), "    1  ") << c.name;
        EXPECT_EQ(row.substr(7, c.shown.size()), c.shown) << c.name;
        EXPECT_EQ(row.substr(7 + c.shown.size()),
                  "    +$1.00  win          1/1  2024-01-01  "
                  "1704067200/1")
            << c.name;
    }
}

}  // namespace

// Told (--screen-reader): where this run's game stands and how it did,
// then the best as sentences, one a line: no columns, no marks, no
// slashes to read out, and this run's game not said twice.
TEST(ToldHallOfFame, ThePlaceThenTheBestAsSentences) {
    const HallEntry ann = result("Ann", GameResult::Win, 700, 5, 5);
    const HallEntry bob = result("Bob", GameResult::Loss, -50, 2, 2);
    const HallEntry cy = result("Cy", GameResult::Bankrupt, -906, 3, 10);
    EXPECT_EQ(toldHallOfFame({ann, bob, cy}, {bob}),
              "Your game is number 2 of 3 in the hall of fame: down 25 cents a day, lost in 2 "
              "days.\n"
              "The best, by profit a day:\n"
              "Number 1: Ann, up $1.40 a day, won in 5 days.\n"
              "Number 2: yours.\n"
              "Number 3: Cy, down $3.02 a day, bankrupt on day 3 of 10.\n");
    // Alone (--hall-of-fame): the best only.
    EXPECT_EQ(toldHallOfFame({ann, bob, cy}, {}),
              "The best, by profit a day:\n"
              "Number 1: Ann, up $1.40 a day, won in 5 days.\n"
              "Number 2: Bob, down 25 cents a day, lost in 2 days.\n"
              "Number 3: Cy, down $3.02 a day, bankrupt on day 3 of 10.\n");
    EXPECT_EQ(toldHallOfFame({}, {}),
              "The hall of fame is empty: no game has reached its end yet.\n");
    // The only result is this run's: nothing to list after it.
    EXPECT_EQ(toldHallOfFame({ann}, {ann}),
              "Your game is number 1 of 1 in the hall of fame: up $1.40 a day, won in 5 days.\n");
    // Two games of a run, one of them not in the hall at all.
    const HallEntry dee = result("Dee", GameResult::Loss, -900, 1, 1);
    EXPECT_EQ(toldHallOfFame({ann, cy}, {ann, dee}),
              "Your game 1 is number 1 of 2 in the hall of fame: up $1.40 a day, won in 5 days.\n"
              "Your game 2, down 9 dollars a day, is not among the best 100.\n"
              "The best, by profit a day:\n"
              "Number 1: yours.\n"
              "Number 2: Cy, down $3.02 a day, bankrupt on day 3 of 10.\n");
}

TEST(ToldHallOfFame, AGameBelowTheBestTenIsPlacedButNotListed) {
    std::vector<HallEntry> hall;
    for (int i = 0; i < 12; ++i)
        hall.push_back(result("P" + std::to_string(i), GameResult::Win, 1200 - 100 * i, 1, 1));
    const std::string told = toldHallOfFame(hall, {hall[11]});
    EXPECT_EQ(told.rfind("Your game is number 12 of 12 in the hall of fame: up 1 dollar a day, won "
                         "in 1 day.\n",
                         0),
              0u)
        << told;
    EXPECT_NE(told.find("\nNumber 10: P9, up 3 dollars a day, won in 1 day.\n"), std::string::npos)
        << told;
    EXPECT_EQ(told.find("Number 11"), std::string::npos);
    std::istringstream lines(told);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("  "), std::string::npos) << "columns: " << line;
        EXPECT_EQ(line.find('/'), std::string::npos) << line;
        EXPECT_TRUE(line.back() == '.' || line.back() == ':') << line;
    }
}
