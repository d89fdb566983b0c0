// The hall of fame's results: their order, the cut at 100 and the file's
// text, on their own (no file is touched).
#include "hall/entries.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

HallEntry result(std::string name, std::int64_t profit, int daysPlayed, int daysChosen = 0) {
    HallEntry e;
    e.name = std::move(name);
    e.daysPlayed = daysPlayed;
    e.daysChosen = daysChosen > 0 ? daysChosen : daysPlayed;
    e.goal = 50;
    e.startCash = 750;
    e.finalCash = 750 + profit;
    e.endedAt = 1704067200;
    e.seed = 1704067200;
    return e;
}

std::vector<std::string> names(const std::vector<HallEntry>& hall) {
    std::vector<std::string> out;
    for (const HallEntry& e : hall) out.push_back(e.name);
    return out;
}

// The averages, worked out by hand, including the cases where truncating
// division or a wide product would go wrong.
TEST(HallRanking, AverageProfitPerDayPlayedComparedExactly) {
    struct Case {
        std::int64_t profitA;
        int daysA;
        std::int64_t profitB;
        int daysB;
        bool aAbove, bAbove;
    };
    constexpr std::int64_t kHuge = std::int64_t{1} << 61;
    const Case cases[] = {
        {100, 1, 150, 2, true, false},   // $1.00 a day against $0.75
        {100, 1, 200, 2, false, false},  // the same average: neither is above
        {0, 3, -1, 1, true, false},      // nothing earned beats a cent lost
        {-1, 2, -1, 3, false, true},     // -0.5 against -0.33: truncation would call them equal
        {-1, 2, 0, 1, false, true},      // -0.5 is below 0, though -1 / 2 truncates to 0
        {1, 3, 333, 1000, true, false},  // 0.3333... against 0.333
        {2147483646, 2147483647, 2147483645, 2147483646, true, false},  // 1 - 1/n: the larger n
        {kHuge + 1, 2147483647, kHuge, 2147483647, true, false},        // no product overflows
        {-kHuge, 3, -kHuge - 1, 3, true, false},
    };
    for (const Case& c : cases) {
        HallEntry a = result("a", c.profitA, c.daysA);
        HallEntry b = result("b", c.profitB, c.daysB);
        EXPECT_EQ(ranksAbove(a, b), c.aAbove)
            << c.profitA << "/" << c.daysA << " vs " << c.profitB << "/" << c.daysB;
        EXPECT_EQ(ranksAbove(b, a), c.bAbove)
            << c.profitA << "/" << c.daysA << " vs " << c.profitB << "/" << c.daysB;
    }
}

TEST(HallRanking, CentsPerDayRoundHalfAwayFromZero) {
    struct Case {
        std::int64_t profit;
        int days;
        std::int64_t cents;
    };
    const Case cases[] = {{100, 3, 33}, {200, 3, 67},  {-200, 3, -67}, {1, 2, 1},
                          {-1, 2, -1},  {0, 5, 0},     {5, 10, 1},     {4, 10, 0},
                          {-4, 10, 0},  {777, 1, 777}, {-523, 1, -523}};
    for (const Case& c : cases)
        EXPECT_EQ(centsPerDay(result("x", c.profit, c.days)), c.cents) << c.profit << "/" << c.days;
}

// A new result goes below those it only equals, and the hall keeps 100.
// Told money: a size, in the words that are shortest to hear.
TEST(HallRanking, ToldMoneyIsCentsWholeDollarsOrDollarsAndCents) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 cents"},     {1, "1 cent"},
        {99, "99 cents"},   {100, "1 dollar"},
        {200, "2 dollars"}, {105, "$1.05"},
        {1234, "$12.34"},   {-31, "31 cents"},
        {-250, "$2.50"},    {1000000, "10000 dollars"}};
    for (const auto& [cents, said] : cases) EXPECT_EQ(toldMoney(cents), said) << cents;
}

TEST(HallRanking, NewResultsTakeTheirPlaceAndTheHallKeepsTheBestHundred) {
    std::vector<HallEntry> hall;
    EXPECT_EQ(addEntry(hall, result("middle", 100, 1)), 0u);
    EXPECT_EQ(addEntry(hall, result("top", 500, 2)), 0u);
    EXPECT_EQ(addEntry(hall, result("low", -50, 1)), 2u);
    EXPECT_EQ(addEntry(hall, result("middle again", 300, 3)), 2u);  // equals "middle"
    EXPECT_EQ(names(hall), (std::vector<std::string>{"top", "middle", "middle again", "low"}));

    hall.clear();
    for (int i = 0; i < 100; ++i) addEntry(hall, result(std::to_string(i), 1000 - i, 1));
    ASSERT_EQ(hall.size(), kHallSize);
    // As good as the last: it comes after it, so it is out.
    EXPECT_EQ(addEntry(hall, result("tie with the last", 901, 1)), kHallSize);
    EXPECT_EQ(addEntry(hall, result("worse", -5, 1)), kHallSize);
    EXPECT_EQ(hall.size(), kHallSize);
    EXPECT_EQ(hall.back().name, "99");
    // Better than the last (and equal to the one before it): in, below
    // its equal, and the last is out.
    EXPECT_EQ(addEntry(hall, result("just in", 902, 1)), 99u);
    EXPECT_EQ(hall.size(), kHallSize);
    EXPECT_EQ(hall[98].name, "98");
    EXPECT_EQ(hall[99].name, "just in");
    EXPECT_EQ(addEntry(hall, result("best", 5000, 1)), 0u);
    EXPECT_EQ(hall.size(), kHallSize);
    EXPECT_EQ(hall.back().name, "98");
}

TEST(HallRanking, EntryOfAGameThatEnded) {
    GameState state;
    state.name = "Sam";
    state.day = 3;
    state.maxDays = 5;
    state.incomeGoal = 20.1;
    state.startCash = 906;
    state.totalCash = 1500;
    state.seed = 1704067200;
    state.game = 2;
    HallEntry e = entryOf(state, GameResult::Bankrupt, 1704067255);
    EXPECT_EQ(e.name, "Sam");
    EXPECT_EQ(e.result, GameResult::Bankrupt);
    EXPECT_EQ(e.daysPlayed, 3);
    EXPECT_EQ(e.daysChosen, 5);
    EXPECT_EQ(e.goal, 20.1);
    EXPECT_EQ(e.startCash, 906);
    EXPECT_EQ(e.finalCash, 1500);
    EXPECT_EQ(e.endedAt, 1704067255);
    EXPECT_EQ(e.seed, 1704067200u);
    EXPECT_EQ(e.game, 2);
    // The seed as the generator took it: a clock past 2^32 wraps.
    state.seed = 4294967296LL + 7;
    EXPECT_EQ(entryOf(state, GameResult::Win, 0).seed, 7u);
}

TEST(HallFile, DatesAreUtcWithFourDigitYears) {
    const std::pair<long long, const char*> cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {951868799, "2000-02-29T23:59:59Z"},
        {1704067200, "2024-01-01T00:00:00Z"},
        {1709164800, "2024-02-29T00:00:00Z"},
        {4102444800, "2100-01-01T00:00:00Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
        {-5, "1970-01-01T00:00:00Z"},                 // before 1970: the first second
        {253402300800 + 99, "9999-12-31T23:59:59Z"},  // past 9999: the last
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(utcDateTime(seconds), text) << seconds;
}

// The text, written out by hand for two results.
TEST(HallFile, TextIsAVersionLineThenOneResultALine) {
    HallEntry win = result("Zed", 777, 1);
    win.result = GameResult::Win;
    win.goal = 5;
    win.startCash = 906;
    win.finalCash = 1683;
    HallEntry bankrupt = result("A\tB\\C\x1b", -1, 1, 5);
    bankrupt.result = GameResult::Bankrupt;
    bankrupt.goal = 20.1;
    bankrupt.startCash = 585;
    bankrupt.finalCash = 584;
    bankrupt.endedAt = 1704067255;
    bankrupt.seed = 4294967295u;
    bankrupt.game = 3;
    EXPECT_EQ(hallText({win, bankrupt}),
              "squeezeborough hall of fame, version 1\n"
              "2024-01-01T00:00:00Z\twin\t1\t1\t5\t9.06\t16.83\t1704067200\t1\tZed\n"
              "2024-01-01T00:00:55Z\tbankrupt\t1\t5\t20.1\t5.85\t5.84\t4294967295\t3\t"
              "A\\tB\\\\C\\x1b\n");
    EXPECT_EQ(hallText({}), "squeezeborough hall of fame, version 1\n");
}

TEST(HallFile, EveryResultReadsBackAsItWasWritten) {
    std::vector<HallEntry> hall;
    const std::string oddNames[] = {"",
                                    "Sam Smith",
                                    "tab\there",
                                    "back\\slash\\t",
                                    "\x01\x1f\x7f",
                                    "caf\xc3\xa9 \xe6\x97\xa5",
                                    "\xff\xfe not UTF-8",
                                    std::string(255, 'N')};
    const double goals[] = {0.1, 20.1, 50, 1e300, 4.9e-324, 123456.789};
    int i = 0;
    for (const std::string& name : oddNames) {
        HallEntry e = result(name, i * 37 - 100, 1 + i, 2 + 3 * i);
        e.result = static_cast<GameResult>(i % 3);
        e.goal = goals[i % 6];
        e.startCash = 500 + i;
        e.finalCash = i == 7 ? std::int64_t{9000000000000000000} : 500 + i * 137;
        e.endedAt = 1704067200 + i * 86461LL;
        e.seed = i == 3 ? 0u : 4294967295u - static_cast<std::uint32_t>(i);
        e.game = 1 + i * 1000;
        addEntry(hall, e);
        ++i;
    }
    std::vector<HallEntry> back;
    std::string why;
    ASSERT_TRUE(readHallText(hallText(hall), back, why)) << why;
    ASSERT_EQ(back.size(), hall.size());
    for (std::size_t k = 0; k < hall.size(); ++k) EXPECT_TRUE(back[k] == hall[k]) << k;
}

// A result kept with the run it came from has that run as a field before
// the name; a line without it (an older file) still reads, as a result
// of no run. A run is digits, lower-case letters and dashes.
TEST(HallFile, TheRunOfAResultIsAFieldOfItsOwnAndOlderLinesStillRead) {
    const std::string top = "squeezeborough hall of fame, version 1\n";
    const std::string older = "2024-01-01T00:00:00Z\twin\t1\t1\t5\t9.06\t16.83\t7\t1\tA\\tB\n";
    const std::string kept =
        "2024-01-01T00:00:00Z\twin\t1\t1\t5\t9.06\t16.83\t7\t2\t001704067200-42\tA\\tB\n";
    std::vector<HallEntry> hall;
    std::string why;
    ASSERT_TRUE(readHallText(top + older + kept, hall, why)) << why;
    ASSERT_EQ(hall.size(), 2u);
    EXPECT_EQ(hall[0].run, "");
    EXPECT_EQ(hall[0].name, "A\tB");
    EXPECT_EQ(hall[1].run, "001704067200-42");
    EXPECT_EQ(hall[1].game, 2);
    EXPECT_EQ(hall[1].name, "A\tB");
    EXPECT_EQ(hallText(hall), top + older + kept);  // each as it was
    for (const char* run : {"", "UPPER", "a b", "x\\y", "tab\\t"}) {
        std::string line = kept;
        line.replace(line.find("001704067200-42"), 15, run);
        EXPECT_FALSE(readHallText(top + line, hall, why)) << run;
        EXPECT_NE(why.find("line 2: bad run"), std::string::npos) << why;
    }
}

// The same result again (the same run and game, a resumed run passing an
// end it had recorded) is not added twice, whatever its place; a result
// of no run, or of another game of the run, is added.
TEST(HallRanking, TheSameResultOfARunGoesInOnce) {
    std::vector<HallEntry> hall;
    HallEntry first = result("first", 500, 1);
    first.run = "001704067200-1";
    HallEntry other = result("other", 100, 1);
    other.run = "001704067200-2";
    EXPECT_EQ(addEntry(hall, other), 0u);
    EXPECT_EQ(addEntry(hall, first), 0u);
    EXPECT_EQ(addEntry(hall, first), 0u);
    HallEntry again = first;
    again.endedAt += 3600;  // told again an hour later
    EXPECT_EQ(addEntry(hall, again), 0u);
    EXPECT_EQ(names(hall), (std::vector<std::string>{"first", "other"}));
    HallEntry secondGame = first;
    secondGame.game = 2;
    HallEntry unkept = result("unkept", 100, 1);
    EXPECT_EQ(addEntry(hall, secondGame), 1u);
    EXPECT_EQ(addEntry(hall, unkept), 3u);
    EXPECT_EQ(addEntry(hall, unkept), 4u);
    EXPECT_EQ(hall.size(), 5u);
}

// Cash from a few cents to the most the file can hold reads back to the
// cent; one dollar more than that is refused, not wrapped round.
TEST(HallFile, CashFromCentsToTheLargestAmountReadsBack) {
    const std::string head =
        "squeezeborough hall of fame, version 1\n2024-01-01T00:00:00Z\tloss\t1\t1\t5\t";
    const std::string tail = "\t1704067200\t1\tZed\n";
    struct Case {
        std::string cash;
        bool ok;
        std::int64_t cents;
    };
    // The largest: INT64_MAX is 9223372036854775807 cents; a whole dollar
    // amount is kept one below INT64_MAX / 100 so that dollars * 100 + 99
    // always fits.
    for (const Case& c :
         {Case{"0.05", true, 5}, Case{"0.99", true, 99}, Case{"0.00", true, 0},
          Case{"92233720368547757.99", true, 9223372036854775799},
          Case{"92233720368547758.00", false, 0}, Case{"92233720368547758.99", false, 0},
          Case{"99999999999999999999.00", false, 0}}) {
        std::vector<HallEntry> hall;
        std::string why;
        const bool read = readHallText(head + "9.06\t" + c.cash + tail, hall, why);
        EXPECT_EQ(read, c.ok) << c.cash << ": " << why;
        if (!read || !c.ok) continue;
        ASSERT_EQ(hall.size(), 1u);
        EXPECT_EQ(hall[0].finalCash, c.cents) << c.cash;
        EXPECT_EQ(hall[0].startCash, 906);
        // and written back the same way
        EXPECT_NE(hallText(hall).find("\t" + c.cash + "\t"), std::string::npos) << c.cash;
    }
}

TEST(HallFile, EmptyFileAndEditorsLineEndsAndOrderAreTakenAsTheyCome) {
    std::vector<HallEntry> hall{result("stale", 1, 1)};
    std::string why;
    EXPECT_TRUE(readHallText("", hall, why)) << why;
    EXPECT_TRUE(hall.empty());

    // CR LF, as a Windows editor may save it; and out of order: ranked on reading.
    ASSERT_TRUE(
        readHallText("squeezeborough hall of fame, version 1\r\n"
                     "2024-01-01T00:00:00Z\tloss\t2\t2\t50\t7.50\t7.00\t5\t1\tLow\r\n"
                     "2024-01-01T00:00:00Z\twin\t1\t1\t5\t7.50\t9.50\t5\t1\tHigh\r\n",
                     hall, why))
        << why;
    EXPECT_EQ(names(hall), (std::vector<std::string>{"High", "Low"}));
    EXPECT_EQ(hall[1].result, GameResult::Loss);
    EXPECT_EQ(hall[1].finalCash, 700);
}

// Anything else is not a hall of fame this game wrote: refused, naming
// the line, never half read.
TEST(HallFile, DamagedTextIsRefusedWithItsLine) {
    const std::string top = "squeezeborough hall of fame, version 1\n";
    const std::string good = "2024-01-01T00:00:00Z\twin\t1\t1\t5\t9.06\t16.83\t7\t1\tZed\n";
    auto with = [&](const std::string& field, int at) {
        std::vector<std::string> fields{
            "2024-01-01T00:00:00Z", "win", "1", "1", "5", "9.06", "16.83", "7", "1", "Zed"};
        fields[static_cast<std::size_t>(at)] = field;
        std::string line;
        for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
        return top + good + line + "\n";
    };
    struct Case {
        std::string text;
        std::string why;
    };
    const Case cases[] = {
        {"squeezeborough hall of fame, version 2\n", "the first line is not"},
        {"hello\n", "the first line is not"},
        {"\xef\xbb\xbf" + top, "the first line is not"},
        {top + good.substr(0, good.size() - 1), "line 2 is cut short"},
        {top + "squeezeborough hall of fame, version 1", "line 2 is cut short"},
        {top + good + "\n", "line 3: too few fields"},
        {top + "2024-01-01T00:00:00Z\twin\t1\n", "line 2: too few fields"},
        {with("2024-02-30T00:00:00Z", 0), "line 3: bad date"},
        {with("2024-01-01 00:00:00Z", 0), "line 3: bad date"},
        {with("1969-12-31T23:59:59Z", 0), "line 3: bad date"},
        {with("won", 1), "line 3: bad result 'won'"},
        {with("2", 2), "line 3: bad days played '2'"},  // more than the days chosen
        {with("0", 2), "line 3: bad days played"},
        {with("0", 3), "line 3: bad days chosen"},
        {with("2147483648", 3), "line 3: bad days chosen"},
        {with("0", 4), "line 3: bad goal"},
        {with("-5", 4), "line 3: bad goal"},
        {with("nan", 4), "line 3: bad goal"},
        {with("inf", 4), "line 3: bad goal"},
        {with("1e999", 4), "line 3: bad goal"},
        {with("5.4", 5), "line 3: bad starting cash"},
        {with("5.456", 5), "line 3: bad starting cash"},
        {with("-1.00", 6), "line 3: bad final cash"},
        {with("+1.00", 6), "line 3: bad final cash"},
        {with("99999999999999999.00", 6), "line 3: bad final cash"},
        {with("4294967296", 7), "line 3: bad seed"},
        {with("-1", 7), "line 3: bad seed"},
        {with("0", 8), "line 3: bad game"},
        {with("1x", 8), "line 3: bad game"},
        {with("bad\\escape", 9), "line 3: bad name"},
        {with("cut\\x4", 9), "line 3: bad name"},
        {with("ends\\", 9), "line 3: bad name"},
        {with("raw\x01", 9), "line 3: bad name 'raw^A'"},  // shown safe
        {with(std::string(50, 'w'), 1), "line 3: bad result '" + std::string(40, 'w') + "...'"},
    };
    for (const Case& c : cases) {
        std::vector<HallEntry> hall;
        std::string why;
        EXPECT_FALSE(readHallText(c.text, hall, why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << "why: " << why << "\ntext: " << c.text;
    }
    // The good lines themselves read.
    std::vector<HallEntry> hall;
    std::string why;
    EXPECT_TRUE(readHallText(with("Zed", 9), hall, why)) << why;
    EXPECT_EQ(hall.size(), 2u);
}

}  // namespace
