/*
 * Fixes how rolls map to weather bands and to day events. One test counts the rolls from 0 to 99
 * that land in each band, another checks the first and last roll of each band, so a moved boundary
 * shows up in both, and the last goes through the event rolls 0 to 9.
 */
#include "rules/weather.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(WeatherRules, BandsShareTheHundredRollsAsIntended) {
    std::map<WeatherBand, int> share;
    // A missing key starts at 0 in a map, so a band that is not rolled reads as a share of 0
    // below.
    for (int roll = 0; roll <= 99; ++roll) ++share[weatherBand(roll)];
    EXPECT_EQ(share[WeatherBand::Sunny], 51);
    EXPECT_EQ(share[WeatherBand::Cloudy], 20);
    EXPECT_EQ(share[WeatherBand::Heatwave], 10);
    EXPECT_EQ(share[WeatherBand::Rain], 10);
    EXPECT_EQ(share[WeatherBand::Snow], 5);
    EXPECT_EQ(share[WeatherBand::Meteor], 4);
}

TEST(WeatherRules, BandEdges) {
    const std::pair<int, WeatherBand> edges[] = {
        {0, WeatherBand::Sunny},   {50, WeatherBand::Sunny},    {51, WeatherBand::Cloudy},
        {70, WeatherBand::Cloudy}, {71, WeatherBand::Heatwave}, {80, WeatherBand::Heatwave},
        {81, WeatherBand::Rain},   {90, WeatherBand::Rain},     {91, WeatherBand::Snow},
        {95, WeatherBand::Snow},   {96, WeatherBand::Meteor},   {99, WeatherBand::Meteor},
    };
    for (auto [roll, band] : edges) EXPECT_EQ(weatherBand(roll), band) << "roll " << roll;
}

TEST(WeatherRules, EventOfEachRoll) {
    EXPECT_EQ(dayEvent(0), DayEvent::Burglary);
    EXPECT_EQ(dayEvent(1), DayEvent::Prize);
    for (int roll = 2; roll <= 9; ++roll) EXPECT_EQ(dayEvent(roll), DayEvent::Consolation) << roll;
}

}  // namespace
