/*
 * Turns rolls into outcomes without range checks. The weather bounds are tested in ascending
 * order, so 71 fails two tests and is a heatwave; -1 gives sunny, 100 a meteor.
 */
#include "rules/weather.h"

WeatherBand weatherBand(int weather) {
    if (weather <= 50) return WeatherBand::Sunny;
    if (weather <= 70) return WeatherBand::Cloudy;
    if (weather <= 80) return WeatherBand::Heatwave;
    if (weather <= 90) return WeatherBand::Rain;
    if (weather <= 95) return WeatherBand::Snow;
    return WeatherBand::Meteor;
}

DayEvent dayEvent(int additionalprofit) {
    if (additionalprofit == 0) return DayEvent::Burglary;
    if (additionalprofit == 1) return DayEvent::Prize;
    return DayEvent::Consolation;
}
