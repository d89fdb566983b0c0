#include <cstdio>

#include "cli.h"
#include "console/terminal.h"
#include "driver.h"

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
    TerminalPlatform terminal;  // gives the terminal back on every way out
    installPlatform(terminal);
    return runProgram();
}
