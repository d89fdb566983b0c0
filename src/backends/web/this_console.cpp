// The game plays on the web page's terminal.
#include "backends/shared/this_console.h"

#include "backends/web/web_terminal.h"

int playOnThisConsole(bool plain, bool screenReader, int (*play)(Platform& console)) {
    WebPlatform console(plain, screenReader);
    // After Asyncify has unwound main, its return no longer ends the
    // runtime: the exit is called, as endProgram does.
    console.endProgram(play(console));
}
