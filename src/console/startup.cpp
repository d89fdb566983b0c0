/*
 * Switches the platform first, so the three resets run under it.
 */
#include "console/startup.h"

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"

void installPlatform(Platform& p) {
    setCurrentPlatform(p);
    resetConsoleOutput();
    resetColorState();
    resetKeyboard();
}
