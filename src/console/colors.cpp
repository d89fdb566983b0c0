#include "console/colors.h"

#include <cstdio>

#include "console/console.h"

namespace {

struct Coord {
    std::int16_t X = 0;
    std::int16_t Y = 0;
};

// The layer's own state; everything else lives in the GameState.
struct ColorState {
    WORD foregroundColor = 0;  // foreground value last set
    WORD backgroundColor = 0;  // background value last set
    Coord coord;               // start cell of the blanking fill
    Coord coord2;              // cursor position last asked of setCoord
    char chFillChar = 0;       // fill character of initScreen
};
ColorState state;

// Console colour bits are blue=1, green=2, red=4; ANSI numbers them
// red=1, green=2, blue=4.
int ansiIndex(int bits) {
    return ((bits & 1) << 2) | (bits & 2) | ((bits & 4) >> 2);
}

void applyAttribute() {
    writeControl(colourSequence(currentAttribute()));
}

}  // namespace

std::string colourSequence(WORD attribute) {
    int fg = attribute & 0x0F;
    int bg = (attribute >> 4) & 0x0F;
    // SGR 0 drops anything a previous program left (bold, underline...);
    // 30-37/90-97 select the foreground, 40-47/100-107 the background.
    int fgCode = (fg & 8 ? 90 : 30) + ansiIndex(fg);
    int bgCode = (bg & 8 ? 100 : 40) + ansiIndex(bg);
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[0;%d;%dm", fgCode, bgCode);
    return buf;
}

WORD currentAttribute() {
    return state.foregroundColor | state.backgroundColor;
}

void initScreen(WORD fg, WORD bg) {
    state.coord = Coord{};
    state.chFillChar = ' ';
    state.foregroundColor = fg;
    state.backgroundColor = bg;
    // ED 2 erases every cell in the current background and leaves the
    // cursor where it is.
    writeControl(colourSequence(currentAttribute()) + "\x1b[2J");
}

void setForegroundColor(WORD fg) {
    state.foregroundColor = fg;
    applyAttribute();
}

void setBackgroundColor(WORD bg) {
    state.backgroundColor = bg;
    applyAttribute();
}

void setColors(WORD fg, WORD bg) {
    state.foregroundColor = fg;
    state.backgroundColor = bg;
    applyAttribute();
}

void setCoord(int x, int y) {
    state.coord2.X = static_cast<std::int16_t>(x);
    state.coord2.Y = static_cast<std::int16_t>(y);
    // A cell off the screen leaves the cursor where it was.
    if (state.coord2.X < 0 || state.coord2.Y < 0) return;
    char buf[32];
    // CUP counts from 1.
    std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", state.coord2.Y + 1, state.coord2.X + 1);
    writeControl(buf);
}

void resetColorState() {
    state = ColorState{};
}
