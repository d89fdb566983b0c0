#include "screens/setup.h"

#include <string>

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"

namespace {

const char* const kNamePrompt = "Yo homie! Welcome to the Squeezeborough. What's your name? ";
const char* const kBadNumber = "Please enter a valid number!";
const char* const kLetterGoal = "You cannot roll in a letter, lol!";
const char* const kNoMoneyGoal = "You cannot roll in a pile of no money, lol!";

// How long an error message stays up before the prompt comes back.
constexpr int kErrorWaitMs = 2000;

// The shared tail of every error: the message in red, the colour set back,
// the bad line dropped, a moment to read it, and a clean screen.
void showError(const std::string& message) {
    setForegroundColor(fBRIGHT_RED);
    writeText(message);
    setForegroundColor(fYELLOW);
    discardLine();
    sleepMs(kErrorWaitMs);
    clearScreen();
}

}  // namespace

int inputInteger(const std::string& message) {
    for (;;) {
        writeText(message);
        int number = 0;
        if (readInt(number) && number > 0) return number;
        // The Enter key already moved to the line below the answer.
        showError(std::string(22, ' ') + kBadNumber);
    }
}

void askName(GameState& state) {
    setForegroundColor(fBRIGHT_TEAL);
    writeText(std::string(10, ' ') + "\n\n" + kNamePrompt);
    state.name = readLine();
    setForegroundColor(fYELLOW);
}

// No colour is set here: a later game asks in whatever colour its last
// screen left.
void askDays(GameState& state) {
    state.maxDays = inputInteger("\n" + std::string(13, ' ') + "Yo " + state.name +
                                 "! For how many days would you like to play? ");
}

void askGoal(GameState& state) {
    for (;;) {
        writeText("  How much dough would you like to be rolling in after " +
                  std::to_string(state.maxDays) + " day(s), " + state.name + " ? $ ");
        if (!readDouble(state.incomeGoal)) {
            showError("\n" + std::string(21, ' ') + kLetterGoal);
        } else if (state.incomeGoal <= 0) {
            showError("\n" + std::string(19, ' ') + kNoMoneyGoal);
        } else {
            return;  // whatever follows the number stays for the next read
        }
    }
}
