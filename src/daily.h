// --daily: today's game set up for the run (its seed, days and goal), and
// taken for the record in the statistics, or found taken (practice).
#pragma once

#include "driver.h"

// Call once the platform is installed: its clock says which day it is.
void setUpDailyGame(RunOptions& options);
