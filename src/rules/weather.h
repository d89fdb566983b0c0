// Which weather and which event a day's two rolls bring. No screen output here.
#pragma once

#include <cstdint>

enum class WeatherBand { Sunny, Cloudy, Heatwave, Rain, Snow, Meteor };
enum class DayEvent { Burglary, Prize, Consolation };

// The weather roll is 0-99: 0-50 sunny, 51-70 cloudy, 71-80 heatwave,
// 81-90 rain, 91-95 snow, 96-99 a meteor.
WeatherBand weatherBand(int weather);
// The event roll is 0-9: 0 a burglary, 1 the prize, 2-9 the consolation dollar.
DayEvent dayEvent(int additionalprofit);

// What the day's events cost or bring, in cents.
constexpr std::int64_t kMeteorRepair = 2000;
constexpr std::int64_t kBurglaryLoss = 500;
constexpr std::int64_t kPrizeMoney = 1000;
constexpr std::int64_t kConsolationMoney = 100;
