#include "screens/weather.h"

void showWeatherScreen(GameState&) {}
void showEventScreen(GameState&) {}
