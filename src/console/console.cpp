#include "console/console.h"

#include <cstdlib>

#include "console/colors.h"
#include "console/input.h"
#include "console/platform.h"
#include "console/screen.h"

namespace {
Platform* current = nullptr;
bool onScreen = false;  // output goes to the console buffer, not as text
}  // namespace

Platform& platform() {
    return *current;
}

void installPlatform(Platform& p) {
    current = &p;
    onScreen = p.outputIsTerminal();
    resetScreen(screen());
    TerminalSize size = p.terminalSize();
    screenResizeWindow(screen(), size.cols, size.rows);
    resetColorState();
    resetKeyboard();
}

void writeText(std::string_view text) {
    if (onScreen) screenWrite(screen(), text);
    platform().write(text);
}

void clearScreen() {
    if (onScreen) screenClear(screen());  // piped text has nothing to clear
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
