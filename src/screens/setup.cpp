#include "screens/setup.h"

#include <string>

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"
#include "screens/format.h"
#include "screens/report.h"

namespace {

const char* const kNamePrompt = "Yo homie! Welcome to the Squeezeborough. What's your name? ";
const char* const kBadNumber = "Please enter a valid number!";
const char* const kLetterGoal = "You cannot roll in a letter, lol!";
const char* const kNoMoneyGoal = "You cannot roll in a pile of no money, lol!";

// How long an error message stays up before the prompt comes back.
constexpr int kErrorWaitMs = 2000;

// The shared tail of every error: the message in red, the colour set back,
// the bad line dropped, a moment to read it, and a clean screen. Told, the
// message is said as it stands, without the blanks that place it.
void showError(const std::string& message, const char* told) {
    setForegroundColor(fBRIGHT_RED);
    writeText(message);
    tell(told);
    setForegroundColor(fYELLOW);
    discardLine();
    holdMessage(kErrorWaitMs);
    clearScreen();
}

}  // namespace

int inputInteger(const GameState& state, const std::string& message, const std::string& question,
                 const std::string& forWhat) {
    AnswerAhead ahead;
    for (;;) {
        writeText(message);
        tell(question);
        if (askAgain(state, ahead)) continue;
        int number = 0;
        const bool read = readInt(number);
        tellLeftoverTaken(ahead, forWhat);
        if (read && number > 0) return number;
        // The Enter key already moved to the line below the answer.
        showError(std::string(22, ' ') + kBadNumber, kBadNumber);
    }
}

void askName(GameState& state) {
    setForegroundColor(fBRIGHT_TEAL);
    writeText(std::string(10, ' ') + "\n\n" + kNamePrompt);
    tell("Yo homie! Welcome to the Squeezeborough.");
    tell("What's your name?");
    state.name = readLine();
    setForegroundColor(fYELLOW);
}

// No colour is set here: a later game asks in whatever colour its last
// screen left. Told, the question greets the player by name, which is
// what confirms the name.
void askDays(GameState& state) {
    state.maxDays =
        inputInteger(state,
                     "\n" + std::string(13, ' ') + "Yo " + state.name +
                         "! For how many days would you like to play? ",
                     "Yo " + state.name + "! For how many days would you like to play? (1 or more)",
                     "the number of days");
    // Brief, the goal's question says the days next.
    if (!tellingBriefly()) tell("You will play " + quantity(state.maxDays, "day", "days") + ".");
}

void askGoal(GameState& state) {
    AnswerAhead ahead;
    for (;;) {
        writeText("  How much dough would you like to be rolling in after " +
                  std::to_string(state.maxDays) + " day(s), " + state.name + " ? $ ");
        tell("How much dough would you like to be rolling in after " +
             quantity(state.maxDays, "day", "days") + ", in dollars (more than 0)?");
        if (askAgain(state, ahead)) continue;
        const bool read = readDouble(state.incomeGoal);
        tellLeftoverTaken(ahead, "the goal");
        if (!read) {
            showError("\n" + std::string(21, ' ') + kLetterGoal, kLetterGoal);
        } else if (state.incomeGoal <= 0) {
            showError("\n" + std::string(19, ' ') + kNoMoneyGoal, kNoMoneyGoal);
        } else {
            tell("Your goal is $" + formatAmount(state.incomeGoal) + ".");
            return;  // whatever follows the number stays for the next read
        }
    }
}

void showTerms(const std::string& terms) {
    writeText("\n\n  " + terms + "\n\n  ");
    tell(terms);
    pauseScreen();
}
