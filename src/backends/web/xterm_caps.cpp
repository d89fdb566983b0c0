#include "backends/web/xterm_caps.h"

TermCaps xtermJsCaps() {
    TermCaps caps;
    caps.colors = 16;  // 30-37 and 90-97, as the page's theme paints them
    // xterm.js erases in the pen's background, as xterm does.
    caps.backgroundErase = true;
    // A '\n' written to xterm.js moves down only (its convertEol is off).
    caps.newlineReturns = false;
    // Wrap is turned off while the game plays, and xterm.js defers a wrap
    // in the last column anyway.
    caps.lastColumnSafe = true;
    caps.resetPen = "\x1b[m";
    caps.bold = "\x1b[1m";
    caps.clearScreen = "\x1b[H\x1b[2J";
    caps.eraseLine = "\x1b[K";
    caps.carriageReturn = "\r";
    caps.cursorLeft = "\b";
    caps.scrollUpOne = "\n";
    caps.scrollDownOne = "\x1bM";
    caps.enterAlternate = "\x1b[?1049h";
    caps.leaveAlternate = "\x1b[?1049l";
    caps.wrapOff = "\x1b[?7l";
    caps.wrapOn = "\x1b[?7h";
    caps.showCursor = "\x1b[?25h";
    // The numbered ones in their ECMA-48 forms, which the renderer writes
    // itself: nothing needs expanding.
    caps.moveTo = {"\x1b[%i%p1%d;%p2%dH", true};
    caps.right = {"\x1b[%p1%dC", true};
    caps.column = {"\x1b[%i%p1%dG", true};
    caps.row = {"\x1b[%i%p1%dd", true};
    caps.eraseChars = {"\x1b[%p1%dX", true};
    caps.foreground = {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", true};
    caps.background = {"\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m", true};
    caps.scrollUp = {"\x1b[%p1%dS", true};
    caps.scrollDown = {"\x1b[%p1%dT", true};
    return caps;
}
