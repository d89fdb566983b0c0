#include "console/colors.h"

#include "buffer/screen.h"
#include "console/console.h"

namespace {

// initScreen blanks this many cells from the top left on, as the console
// call it stands for: the first 26 rows and 400 cells of our 600-column
// buffer. The cells past them are blank on black already, which shows the
// same.
constexpr int kFillCells = 16000;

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

// The attribute in force is the buffer's: text written from now on takes it.
void applyAttribute() {
    if (outputOnScreen()) screen().attribute = currentAttribute();
}

}  // namespace

WORD currentAttribute() {
    return state.foregroundColor | state.backgroundColor;
}

void initScreen(WORD fg, WORD bg) {
    state.coord = Coord{};
    state.chFillChar = ' ';
    state.foregroundColor = fg;
    state.backgroundColor = bg;
    if (outputOnScreen())
        screenFill(screen(), static_cast<unsigned char>(state.chFillChar), currentAttribute(),
                   kFillCells);
    applyAttribute();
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
    // A cell off the buffer leaves the cursor where it was.
    if (outputOnScreen()) screenSetCursor(screen(), state.coord2.X, state.coord2.Y);
}

void resetColorState() {
    state = ColorState{};
}
