// --stats: the player's statistics printed, read only.
#pragma once

#include "cli.h"

CommandLine showStatistics(bool told);
