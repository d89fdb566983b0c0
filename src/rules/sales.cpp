#include "rules/sales.h"

#include <algorithm>
#include <limits>

#include "rules/random.h"
#include "rules/weather.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "the sales arithmetic needs a long double with a 64-bit significand");

namespace {
using Extended = long double;

std::int64_t truncated(Extended value) {
    return static_cast<std::int64_t>(value);
}
}  // namespace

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
