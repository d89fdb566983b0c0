// Plain text for the shell's own screen, once the game has given the
// terminal or console back (and before the game takes it, for --help and
// the like). The seam of a platform room: one file per platform beneath
// it (posix/, windows/), chosen by the build; the web page takes the POSIX
// one, whose standard output the page prints on its terminal.
#pragma once

#include <string_view>

// UTF-8 text with '\n' line ends to standard output, or to standard error.
// On the Windows console it shows in any code page; a file or a pipe there
// gets CR LF line ends. False when not all of it could be written.
bool writeToShell(std::string_view text, bool toError = false);
