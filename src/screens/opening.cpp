#include "screens/opening.h"

#include "console/colors.h"

void showOpeningScreens() {
    initScreen(fYELLOW, bBLACK);
}
