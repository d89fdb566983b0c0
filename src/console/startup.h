// Start-up of the console layer: the one call that hands it a platform.
// It sits above console, colours and input, so that none of them needs to
// know about the others' state.
#pragma once

#include "console/platform.h"

// Makes p the current platform and resets the console layer's own state
// (colours, cursor, input stream) to that of a fresh process.
void installPlatform(Platform& p);
