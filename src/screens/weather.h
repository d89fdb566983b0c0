// The day's weather and event screens, with the meteor and burglary charges.
#pragma once

#include "rules/state.h"

void showWeatherScreen(GameState& state);
void showEventScreen(GameState& state);
