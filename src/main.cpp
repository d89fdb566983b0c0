#include "driver.h"
#ifdef _WIN32
#include "console/windows_console.h"
using RealPlatform = WindowsConsolePlatform;
#else
#include "console/terminal.h"
using RealPlatform = TerminalPlatform;
#endif

int main() {
    RealPlatform console;  // gives the terminal or console back on every way out
    installPlatform(console);
    return runProgram();
}
