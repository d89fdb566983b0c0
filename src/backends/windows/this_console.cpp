// The game plays on the Windows console.
#include "backends/shared/this_console.h"

#include "backends/windows/windows_console.h"

int playOnThisConsole(bool plain, bool screenReader, int (*play)(Platform& console)) {
    WindowsConsolePlatform console(plain, screenReader);  // gives the console back on every way out
    return play(console);
}
