#include "rules/sales.h"

#include <algorithm>
#include <limits>

#include "rules/random.h"
#include "rules/weather.h"

// Where long double is not x86's (WebAssembly's has 113 bits), the one
// step whose result depends on the rounding, a share of the glasses, is
// worked out in integers (shareOfGlasses); the other steps are exact, or
// far from an integer, in any format of 64 bits or more.
constexpr bool kX86LongDouble = std::numeric_limits<long double>::digits == 64;
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the sales arithmetic needs a long double of at least 64 bits");

namespace {
using Extended = long double;
using Wide = unsigned __int128;

std::int64_t truncated(Extended value) {
    return static_cast<std::int64_t>(value);
}

int bitLength(Wide n) {
    int bits = 0;
    for (; n != 0; n >>= 1) ++bits;
    return bits;
}

// n / 2^shift rounded to the nearest integer, ties to even.
Wide roundedShift(Wide n, int shift) {
    if (shift <= 0) return n;
    const Wide kept = n >> shift;
    const Wide rest = n - (kept << shift);
    const Wide half = Wide{1} << (shift - 1);
    return rest > half || (rest == half && (kept & 1)) ? kept + 1 : kept;
}
}  // namespace

std::int64_t shareOfGlasses(std::int64_t maxGlasses, int percentage) {
    // Rounding to nearest and truncating are both symmetric about zero.
    if (percentage < 0) return -shareOfGlasses(maxGlasses, -percentage);
    if (maxGlasses <= 0 || percentage == 0) return 0;
    if (percentage >= 100) return maxGlasses;
    // percentage / 100 as x87 holds it: share / 2^exponent, share of 64 bits.
    int exponent = 63;
    while ((Wide(percentage) << exponent) / 100 < (Wide{1} << 63)) ++exponent;
    Wide numerator = Wide(percentage) << exponent;
    Wide share = numerator / 100;
    const Wide rest = numerator % 100;
    if (rest * 2 > 100 || (rest * 2 == 100 && (share & 1))) ++share;
    if (share >> 64) {
        share >>= 1;
        --exponent;
    }
    // The product, rounded to 64 bits, then truncated.
    const Wide product = Wide(static_cast<std::uint64_t>(maxGlasses)) * share;
    int shift = bitLength(product) > 64 ? bitLength(product) - 64 : 0;
    Wide rounded = roundedShift(product, shift);
    if (rounded >> 64) {
        rounded >>= 1;
        ++shift;
    }
    // rounded * 2^(shift - exponent), with shift < exponent for any share
    // below one.
    return static_cast<std::int64_t>(rounded >> (exponent - shift));
}

std::int64_t getMaxSales(double numLemons, double numWater, double numSugar) {
    std::int64_t lemonGlasses = truncated(Extended{2} * numLemons);
    std::int64_t waterGlasses = truncated(Extended{4} * numWater);
    std::int64_t sugarGlasses = truncated(Extended{20} * numSugar);
    return std::min({lemonGlasses, waterGlasses, sugarGlasses});
}

std::int64_t getSales(int price, std::int64_t maxGlasses) {
    int randNum = nextRandom() % 100 + 1;
    if (price <= 0) {
        price = 1;
    } else if (price > 300) {
        price = 300;
    }
    // The double nearest -1/3 falls a hair short at multiples of 3: 3k
    // cents give 101 - k, and that is how the game has always sold.
    int calcSales =
        static_cast<int>(truncated(static_cast<Extended>(price) * Extended{-1.0 / 3.0})) + 100;
    int difference = randNum - calcSales;
    int percentage = randNum > calcSales ? randNum - difference / 3 : calcSales - difference / 3;
    percentage = std::min(percentage, 100);
    if constexpr (!kX86LongDouble) return shareOfGlasses(maxGlasses, percentage);
    Extended share = static_cast<Extended>(percentage) / Extended{100};
    return truncated(static_cast<Extended>(maxGlasses) * share);
}

std::int64_t applyWeather(int weather, std::int64_t sales) {
    if (weather < 0 || weather > 99) return sales;  // no band: no effect
    Extended n = static_cast<Extended>(sales);
    switch (weatherBand(weather)) {
        case WeatherBand::Sunny:
            return truncated(n * Extended{1.2});
        case WeatherBand::Heatwave:
            return truncated(n * Extended{1.5});
        case WeatherBand::Rain:
            return truncated(n * Extended{0.5});
        case WeatherBand::Snow:
            return truncated(n * Extended{0.2});
        case WeatherBand::Cloudy:
        case WeatherBand::Meteor:
            break;
    }
    return sales;
}

void settleSales(GameState& state) {
    std::int64_t sold = applyWeather(state.weather, getSales(state.price, state.maxGlasses));
    state.numSales = std::min(sold, state.maxGlasses);
    state.income = state.price * state.numSales;
    state.totalCash += state.income;
}

void consumeStock(GameState& state) {
    Extended sold = static_cast<Extended>(state.numSales);
    state.numLemons = static_cast<double>(state.numLemons - sold / 2);
    state.numWater = static_cast<double>(state.numWater - sold / 4);
    state.numSugar = static_cast<double>(state.numSugar - sold / 20);
}
