#include "console/terminal.h"
#include "driver.h"

int main() {
    TerminalPlatform terminal;  // gives the terminal back on every way out
    installPlatform(terminal);
    return runProgram();
}
