// --hall-of-fame: the best results printed, read only.
#pragma once

#include "cli.h"

CommandLine showHallOfFame(bool told);
