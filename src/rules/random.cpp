/*
 * Keeps one generator state, which seedRandom replaces and each nextRandom call advances.
 */
#include "rules/random.h"

namespace {
std::uint32_t randomState = 1;
}

void seedRandom(std::uint32_t seed) {
    randomState = seed;
}

int nextRandom() {
    randomState = randomState * 214013u + 2531011u;  // wraps mod 2^32
    return static_cast<int>((randomState >> 16) & 0x7FFF);
}
