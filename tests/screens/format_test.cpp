// The number formats the screens write. Expected texts are those of the C
// formats "%4.2f" and "%g", worked out with Python's own printf-style
// formatting, not with the game's.
#include "screens/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>

namespace {

TEST(Format, AmountsAndDollars) {
    const struct {
        double value;
        const char* text;
    } amounts[] = {
        {0.5, "0.50"},
        {12, "12.00"},
        {-0.25, "-0.25"},
        {0.005, "0.01"},  // the double just above 0.005
        {0.015, "0.01"},  // the double just below 0.015
        // Exact ties go to the even hundredth.
        {0.125, "0.12"},
        {0.375, "0.38"},
        {-0.625, "-0.62"},
        {2.675, "2.67"},  // the double just below 2.675
        // A negative amount that rounds to nothing keeps its sign.
        {-0.001, "-0.00"},
        {-0.0, "-0.00"},
        {0.0, "0.00"},
        {4.9e-324, "0.00"},  // the smallest double
        {0.00499, "0.00"},
        {99.995, "100.00"},  // the double just above 99.995: a carry into a new digit
        {9007199254740991.0, "9007199254740991.00"},  // 2^53 - 1
        {9007199254740992.0, "9007199254740992.00"},  // 2^53
        {1e15 + 0.125, "1000000000000000.12"},
        {INFINITY, " inf"},  // the width of 4 pads only here
        {-INFINITY, "-inf"},
        // 63 characters: the longest that takes one pass...
        {1e60, "999999999999999949387135297074018866963645011013410073083904.00"},
        // ...and one more, which takes the long way.
        {1e61, "9999999999999999493871352970740188669636450110134100730839040.00"},
    };
    for (const auto& c : amounts) EXPECT_EQ(formatAmount(c.value), c.text) << c.value;
    EXPECT_EQ(formatDollars(1025), "10.25");
    EXPECT_EQ(formatDollars(5), "0.05");
    EXPECT_EQ(formatDollars(-500), "-5.00");
}

// Amounts against the C library's own "%4.2f", over doubles of every
// exponent the integer path takes and beyond.
TEST(Format, AmountsAgreeWithPrintf) {
    std::mt19937_64 random(20261215);
    auto printf42 = [](double value) {
        char text[400];
        std::snprintf(text, sizeof text, "%4.2f", value);
        return std::string(text);
    };
    for (int i = 0; i < 200000; ++i) {
        double value;
        if (i % 2 == 0) {
            // Any bit pattern with an exponent from 2^-70 to 2^60.
            std::uint64_t bits = random();
            bits =
                (bits & 0x800FFFFFFFFFFFFFull) | (std::uint64_t{1023 - 70 + random() % 131} << 52);
            std::memcpy(&value, &bits, sizeof value);
        } else {
            // Hundredths and near-ties, as amounts are.
            value =
                static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) / 1000;
        }
        ASSERT_EQ(formatAmount(value), printf42(value)) << value;
    }
}

TEST(Format, General) {
    EXPECT_EQ(formatGeneral(9.5), "9.5");
    EXPECT_EQ(formatGeneral(10), "10");
    EXPECT_EQ(formatGeneral(0.1), "0.1");
    EXPECT_EQ(formatGeneral(1234567), "1.23457e+06");
}

// The told game's money: dollars and cents, whatever the sum.
TEST(Format, MoneyAsSaid) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "$0.00"},
        {5, "$0.05"},
        {124, "$1.24"},
        {100000, "$1000.00"},
        {-300, "-$3.00"},
        {-7, "-$0.07"},
        {INT64_MIN, "-$92233720368547758.08"},
    };
    for (const auto& [cents, said] : cases) EXPECT_EQ(formatMoney(cents), said) << cents;
}

// Goods whole where whole, else to the hundredth without trailing zeros;
// one takes the singular, anything else the plural.
TEST(Format, CountsOfGoods) {
    const std::pair<double, const char*> counts[] = {
        {0, "0"},     {4, "4"},    {0.6, "0.6"},     {1.25, "1.25"},
        {2.5, "2.5"}, {-0.0, "0"}, {1e6, "1000000"},
    };
    for (const auto& [value, said] : counts) EXPECT_EQ(formatCount(value), said) << value;
    EXPECT_EQ(quantity(1, "lemon", "lemons"), "1 lemon");
    EXPECT_EQ(quantity(2, "lemon", "lemons"), "2 lemons");
    EXPECT_EQ(quantity(0, "lemon", "lemons"), "0 lemons");
    EXPECT_EQ(quantity(0.5, "lemon", "lemons"), "0.5 lemons");
}

}  // namespace
