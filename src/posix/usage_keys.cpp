#include "usage_keys.h"

std::string_view usageKeys() {
    return "Keys: type an answer and press Enter. Backspace erases a character,\n"
           "Ctrl-U the whole answer; Ctrl-D ends the game, Ctrl-C quits at once,\n"
           "Ctrl-Z suspends it (fg resumes).\n"
           "\n"
           "Terminal: at least 80 columns by 24 rows; with 56 rows or more every\n"
           "screen shows whole. Answers may also come from a file:\n"
           "  squeezeborough < answers.txt\n"
           "\n"
           "Full manual, with where the results are kept: man 6 squeezeborough\n";
}
