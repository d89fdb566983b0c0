#include <cstdio>

#include "cli.h"
#include "driver.h"
#ifdef _WIN32
#include "console/windows_console.h"
using RealPlatform = WindowsConsolePlatform;
#else
#include "console/terminal.h"
using RealPlatform = TerminalPlatform;
#endif

int main(int argc, char* argv[]) {
    // Options are settled before the terminal is taken over, so --help and
    // --version leave its modes alone and print plain text.
    CommandLine command = parseCommandLine(argc, argv);
    if (!command.play) {
        std::fputs(command.out.c_str(), stdout);
        std::fputs(command.err.c_str(), stderr);
        // Text that never arrived (a full disk, a closed pipe) is a failure.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fputs("squeezeborough: write error\n", stderr);
            return 1;
        }
        return command.status;
    }
    RunOptions options;
    options.quick = command.quick;
    options.haveSeed = command.haveSeed;
    options.seed = command.seed;
    RealPlatform console;  // gives the terminal or console back on every way out
    installPlatform(console);
    return runProgram(options);
}
