// The opening of every run: full-screen request, loading animation, briefing.
#pragma once

void showOpeningScreens();
