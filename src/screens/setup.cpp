#include "screens/setup.h"

#include "console/console.h"
#include "console/input.h"

int inputInteger(const std::string& message) {
    for (;;) {
        writeText(message);
        int number = 0;
        if (readInt(number) && number > 0) return number;
        discardLine();
    }
}

void askName(GameState& state) {
    state.name = readLine();
}

void askDays(GameState& state) {
    state.maxDays = inputInteger("\nDays? ");
}

void askGoal(GameState& state) {
    while (!readDouble(state.incomeGoal) || state.incomeGoal <= 0) discardLine();
}
