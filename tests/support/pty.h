// A pseudo-terminal for tests, set up as a shell leaves its terminal, and
// the terminal modes tests compare. Every test that opens a terminal opens
// it here.
#pragma once

#include <termios.h>

struct Pty {
    int master = -1;  // the terminal's side: what it shows, what is typed
    int slave = -1;   // the program's side
};

// Opens a terminal of cols x rows in a shell's usual cooked modes (line
// editing, echo, signals, flow control, CR to NL in, NL to CR NL out), made
// explicit rather than trusted, with close-on-exec on both ends. False,
// with errno set, when no terminal could be had.
bool openShellPty(Pty& pty, int cols, int rows);
// Closes both ends that are open.
void closePty(Pty& pty);

// The modes of the terminal fd stands for.
termios modesOf(int fd);
// Whether two sets of modes are the same: flags, control characters and
// speeds.
bool sameModes(const termios& a, const termios& b);
// The game's playing modes: no line editing, no echo and no output flow
// control (Ctrl-S and Ctrl-Q are keys), signals still on.
bool inGameModes(const termios& m);
