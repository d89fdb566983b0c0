// The run's one pseudo-random generator: the classic C runtime linear
// congruential generator, so a seed always gives the same draws.
#pragma once

#include <cstdint>

void seedRandom(std::uint32_t seed);
// Next draw, 0 to 32767.
int nextRandom();
