/* The floor the game's start is measured against: the least a program
 * can do to put one 80 x 24 screen on a terminal. It writes the game's
 * first picture (the request to switch to full screen, in yellow) on the
 * alternate screen in one write, then waits for its input to end, so that
 * its memory can be read while it waits, and gives the screen back.
 *
 *   squeeze_one_screen            (on a terminal, or with both ends piped)
 */
#include <unistd.h>

static const char kScreen[] =
    "\033[?1049h"   /* the alternate screen */
    "\033[H\033[2J" /* cursor home, screen cleared */
    "\033[33m"      /* yellow */
    "                                                _________________\n"
    "                                               | Please turn on  |\n"
    "                                      (@)(@)(@)| fullscreen mode.|\n"
    "                     __________      (@(@@)(@)@|  _______________|\n"
    "                  .-'\\   ||   /'-.   @@ o  o @@|/\n"
    "                 /'.  \\  ||  /  .'\\  (@   <  @@)\n"
    "                /   '. \\ || / .'   \\ (@ \\__/ @@) \\|/\n"
    "                |     '.\\||/.'     |  __|  |__   | |\n"
    "                |--------()==========/  \\__/  \\__| |\n"
    "                |     .'/||\\'.     | |   ()   |____/\n"
    "                \\   .' / || \\ '.   / |   ()   |\n"
    "                 \\.'  /  ||  \\  './  |   ()   |\n"
    "                  '-./   ||   \\.-'   [________]\n"
    "                     '--------'       |  ||  |\n"
    "                                      |  ||  |\n"
    "                                      |  ||  |\n"
    "                                      |  ||  |\n"
    "                                      |  ||  |\n"
    "                                      |__||__|\n"
    "                                     (___)(___)";
static const char kEnd[] = "\033[0m\033[?1049l"; /* colours off, the shell's screen back */

int main(void) {
    char byte;
    if (write(STDOUT_FILENO, kScreen, sizeof kScreen - 1) < 0) return 1;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return write(STDOUT_FILENO, kEnd, sizeof kEnd - 1) < 0;
}
