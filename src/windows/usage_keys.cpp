/*
 * Gives the Windows part of the help as a string literal, so the returned view stays valid for the
 * whole run; the text opens with a newline.
 */
#include "usage_keys.h"

std::string_view usageKeys() {
    return "\n"
           "Keys: type an answer and press Enter. Backspace erases a character, Esc\n"
           "or Ctrl-U the whole answer; Ctrl-Z or Ctrl-D ends the game, Ctrl-C quits\n"
           "at once. Console window: at least 80 columns by 24 rows; with 56 rows or\n"
           "more every screen shows whole. Answers may also come from a file:\n"
           "  squeezeborough.exe < answers.txt\n"
           "Results are kept in %LOCALAPPDATA%\\squeezeborough\\hall-of-fame.txt.\n";
}
