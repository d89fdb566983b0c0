// The number formats the screens write. Expected texts are those of the C
// formats "%4.2f" and "%g", worked out with Python's own printf-style
// formatting, not with the game's.
#include "console/format.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(Format, General) {
    EXPECT_EQ(formatGeneral(9.5), "9.5");
    EXPECT_EQ(formatGeneral(10), "10");
    EXPECT_EQ(formatGeneral(0.1), "0.1");
    EXPECT_EQ(formatGeneral(1234567), "1.23457e+06");
}

}  // namespace
