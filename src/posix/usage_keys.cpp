/*
 * Supplies the help text on keys as one string literal, so the returned view stays valid for the
 * whole run.
 */
#include "usage_keys.h"

std::string_view usageKeys() {
    return "\n"
           "Keys: type an answer and press Enter. Backspace erases a character,\n"
           "Ctrl-U the whole answer; Ctrl-D ends the game, Ctrl-C quits at once,\n"
           "Ctrl-Z suspends it (fg resumes). Terminal: at least 80 columns by 24 rows;\n"
           "with 56 rows or more every screen shows whole. Answers may also come from\n"
           "a file: squeezeborough < answers.txt\n";
}
