// The game's generator against the C runtime's own rand, which the
// Windows build links: the same seed must give the same draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "rules/random.h"

namespace {

TEST(CrtRandom, SameDrawsAsTheRuntimeForTheSameSeed) {
    // Small seeds, a calendar seed as the game takes it, the top bit set,
    // and the largest: seeds are taken modulo 2^32 on both sides.
    const std::uint32_t seeds[] = {0u, 1u, 2u, 12345u, 1704067200u, 0x80000000u, 0xFFFFFFFFu};
    for (std::uint32_t seed : seeds) {
        std::srand(seed);
        seedRandom(seed);
        for (int i = 0; i < 10000; ++i) {
            int expected = std::rand();
            ASSERT_EQ(nextRandom(), expected) << "seed " << seed << ", draw " << i;
        }
    }
}

TEST(CrtRandom, ReseedingStartsTheSequenceAgain) {
    std::srand(99);
    seedRandom(99);
    for (int i = 0; i < 37; ++i) {
        std::rand();
        nextRandom();
    }
    std::srand(7);
    seedRandom(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(nextRandom(), std::rand()) << "draw " << i;
}

// The runtime's first draws for seed 1, as its documentation's examples
// print them: a check that this build really draws from that runtime.
TEST(CrtRandom, RuntimeIsTheClassicGenerator) {
    std::srand(1);
    EXPECT_EQ(std::rand(), 41);
    EXPECT_EQ(std::rand(), 18467);
    EXPECT_EQ(std::rand(), 6334);
    EXPECT_EQ(RAND_MAX, 32767);
}

}  // namespace
