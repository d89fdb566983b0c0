#include "console/console.h"

#include <cstdlib>

#include "console/colors.h"
#include "console/input.h"
#include "console/platform.h"

namespace {
Platform* current = nullptr;
}

Platform& platform() {
    return *current;
}

void installPlatform(Platform& p) {
    current = &p;
    resetColorState();
    resetKeyboard();
}

void writeText(std::string_view text) {
    platform().write(text);
}

void writeControl(std::string_view sequence) {
    if (platform().outputIsTerminal()) platform().write(sequence);
}

// CUP home, then ED 2: every cell blank in the current background.
void clearScreen() {
    writeControl("\x1b[H\x1b[2J");
}

void pauseScreen() {
    writeText("Press any key to continue . . . ");
    // Piped input has no keyboard to wait for.
    if (platform().inputIsTerminal()) platform().waitKey();
    writeText("\n");
}

void sleepMs(int ms) {
    platform().sleepMs(ms);
}

void endProgram(int status) {
    platform().endProgram(status);
    std::abort();  // a platform's endProgram never returns
}
