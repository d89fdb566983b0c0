#include "screens/ending.h"

#include <cctype>

#include "console/console.h"
#include "console/input.h"
#include "console/platform.h"

bool showVerdict(GameState&) {
    std::string answer = readWord();
    for (char& c : answer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (answer == "Y" || answer == "YES") {
        clearScreen();
        return true;
    }
    return false;
}

void Lose() {
    pauseScreen();
    endProgram(0);
}
