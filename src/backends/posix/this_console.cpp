// The game plays on the terminal.
#include "backends/shared/this_console.h"

#include "backends/posix/terminal.h"

int playOnThisConsole(bool plain, bool screenReader, int (*play)(Platform& console)) {
    TerminalPlatform console(plain, screenReader);  // gives the terminal back on every way out
    return play(console);
}
