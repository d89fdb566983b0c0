/*
 * Compares rollMarketPrices with the raw random draws behind it. The draws expected from a seed
 * are fetched first, then the generator is seeded again and the three rolled prices are matched to
 * them one by one. The cash amount picks which ranges apply, and the lowest and highest prices
 * gathered over the seeds must reach both ends of each range.
 */
#include "rules/market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "rules/random.h"
#include "support/harness.h"

namespace {

// A price is draw % modulus + offset, so {30, 10} covers 10 to 39: the top is offset + modulus -
// 1.
struct Range {
    int modulus, offset;
};

struct MarketCase {
    std::int64_t cash;
    Range lemons, water, sugar;
};

// Over many seeds, each price is its own draw (lemons, water, sugar, in that
// order) mapped into its range, the range is covered end to end, and the
// day's other draws are left alone.
TEST(MarketPrices, EachPriceIsItsOwnDrawInTheRangeTheCashChooses) {
    // The neighbours 999 and 1000 pin both sides of the switch between the two sets of ranges.
    const MarketCase cases[] = {
        {0, {30, 10}, {25, 5}, {100, 100}},
        {999, {30, 10}, {25, 5}, {100, 100}},
        {1000, {80, 10}, {55, 5}, {300, 100}},
        {5000000, {80, 10}, {55, 5}, {300, 100}},
    };
    Session s;
    for (const MarketCase& c : cases) {
        int low[3] = {INT_MAX, INT_MAX, INT_MAX}, high[3] = {INT_MIN, INT_MIN, INT_MIN};
        for (std::uint32_t seed = 0; seed < 4000; ++seed) {
            std::vector<int> draws = drawsAfterSeed(seed, 4);
            GameState state;
            state.totalCash = c.cash;
            // Seeding has to follow drawsAfterSeed and come right before the roll, so that the
            // roll starts at the seed's first draw.
            seedRandom(seed);
            rollMarketPrices(state);
            const int prices[3] = {state.costLemons, state.costWater, state.costSugar};
            const Range ranges[3] = {c.lemons, c.water, c.sugar};
            for (int i = 0; i < 3; ++i) {
                ASSERT_EQ(prices[i], draws[i] % ranges[i].modulus + ranges[i].offset)
                    << "cash " << c.cash << ", seed " << seed << ", price " << i;
                low[i] = std::min(low[i], prices[i]);
                high[i] = std::max(high[i], prices[i]);
            }
            ASSERT_EQ(nextRandom(), draws[3]) << "exactly three draws, seed " << seed;
            ASSERT_EQ(state.totalCash, c.cash);
        }
        const Range ranges[3] = {c.lemons, c.water, c.sugar};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(low[i], ranges[i].offset) << "cash " << c.cash << ", price " << i;
            EXPECT_EQ(high[i], ranges[i].offset + ranges[i].modulus - 1)
                << "cash " << c.cash << ", price " << i;
        }
    }
}

}  // namespace
