#include "screens/ending.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"
#include "screens/format.h"

namespace {

// Left column of each picture; every row of a picture starts there.
constexpr int kLemonadeColumn = 27;
constexpr int kYouWinColumn = 12;
constexpr int kGraveColumn = 8;
// Every gravestone row is padded to this length, so a row overwrites
// whatever an earlier screen left under it.
constexpr std::size_t kGraveLineLength = 48;
// The empty band between a picture and its message.
constexpr int kWinBlankRows = 5;
constexpr std::size_t kWinBlankLength = 68;
constexpr int kLoseBlankRows = 3;
constexpr std::size_t kLoseBlankLength = 50;

// A picture keeps one row to a line.
// clang-format off
// A tall glass of lemonade: a lemon wheel on the rim, ice cubes, bubbles,
// and a straw leaning out over the right of the rim.
constexpr std::string_view kLemonade[] = {
    R"(                 __)",
    R"(                / /)",
    R"(   .-.         / /)",
    R"(  (\|/)       / /)",
    R"( _(/|\)______/ /_)",
    R"(|  `-'      / /  |)",
    R"(|~~~~~~~~~~/ /~~~|)",
    R"(| ~   ~   / /  ~ |)",
    R"(|   .--. / / o   |)",
    R"(| o |  |/ /   ~  |)",
    R"(|   '--/ /  .--. |)",
    R"(| ~   / /  o|  | |)",
    R"(|    / / ~  '--' |)",
    R"(| o /_/  .     o |)",
    R"(|  ~   ~    ~  ~ |)",
    R"(|________________|)",
    R"( \______________/)",
};

constexpr std::string_view kYouWin[] = {
    R"(__   __             __        __ _         _  _  _)",
    R"(\ \_/ / ___  _   _  \ \  /\  / /(_)_ __   | || || |)",
    R"( \   / / _ \| | | |  \ \/  \/ / | |  _ \  | || || |)",
    R"(  | | | (_) | |_| |   \  /\  /  | | | | | |_||_||_|)",
    R"(  |_|  \___/ \___/     \/  \/   |_|_| |_| (_)(_)(_))",
};

// A cracked gravestone with a bird on top; the crack stands for the I of
// R I P. Drawn in grey; the grass under it is kGrass.
constexpr std::string_view kGravestone[] = {
    R"(                  _)",
    R"(               __(o>)",
    R"(               \___))",
    R"(         _.-''''''\'''''-._)",
    R"(        /         /        \)",
    R"(        |  ____  /    ____  |)",
    R"(        | |    \ \   |    \ |)",
    R"(        | |    |  \  |    | |)",
    R"(        | |___/   /  |___/  |)",
    R"(        | |   \  /   |      |)",
    R"(        | |    \ \   |      | ,')",
    R"(        |         \         |'.')",
    R"(        |_________/_________|)",
    R"(*.*  * /_____________________\ *  *.*)",
};
constexpr std::string_view kGrass = R"( \|/,\|/'\\|//,\|/,\\|//,\|/,\\|/,\|/)";
// clang-format on

// Writes each row of a picture on its own line, starting at column.
template <std::size_t N>
void writePicture(const std::string_view (&rows)[N], int column, std::size_t length = 0) {
    for (std::string_view row : rows) {
        std::string line(static_cast<std::size_t>(column), ' ');
        line += row;
        if (line.size() < length) line.resize(length, ' ');
        writeText(line + "\n");
    }
}

void writeBlankRows(int count, std::size_t length) {
    for (int i = 0; i < count; ++i) writeText(std::string(length, ' ') + "\n");
}

// The gravestone in grey on grass, then the blank band in bright white,
// the colour the message lines keep.
void drawGrave() {
    setForegroundColor(fWHITE);
    writePicture(kGravestone, kGraveColumn, kGraveLineLength);
    setForegroundColor(fBRIGHT_GREEN);
    const std::string_view grass[] = {kGrass};
    writePicture(grass, kGraveColumn, kGraveLineLength);
    setForegroundColor(fBRIGHT_WHITE);
    writeBlankRows(kLoseBlankRows, kLoseBlankLength);
}

void drawWin() {
    setForegroundColor(fYELLOW);
    writePicture(kLemonade, kLemonadeColumn);
    writePicture(kYouWin, kYouWinColumn);
    writeBlankRows(kWinBlankRows, kWinBlankLength);
    writeText("                  Yay! You win, you business-loving tycoon!       \n\n");
    if (!tellJoke("You win! Yay! You win, you business-loving tycoon!")) tell("You win!");
}

void drawLoss() {
    drawGrave();
    writeText("  You lose, you Gronk-Fizzle, sour offspring of a Lemon!!!\n\n");
    if (!tellJoke("You lose, you Gronk-Fizzle, sour offspring of a Lemon!!!")) tell("You lose.");
}

// The goal is dollars in a double; times 100 it needs at most 58
// significant bits, which long double holds exactly. So no rounding hides a
// missing fraction of a cent: a goal of 20.10 is a hair above 20.1 and
// needs 2011 cents.
static_assert(std::numeric_limits<long double>::digits >= 58,
              "the goal test needs an exact product");
bool goalReached(const GameState& state) {
    return static_cast<long double>(state.totalCash) >=
           static_cast<long double>(state.incomeGoal) * 100.0L;
}

// Only a to z: the answer is compared as plain ASCII, whatever the locale.
std::string upperCased(std::string word) {
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return word;
}

GameEndHandler gameEndHandler = nullptr;

// Told: the replay question, with what it stands on.
void tellReplayQuestion(const void* game) {
    const GameState& state = *static_cast<const GameState*>(game);
    tell("Your goal was $" + formatAmount(state.incomeGoal) + " and you made " +
         formatMoney(state.totalCash) + ".");
    tell("Do you want to play again? (y or n)");
}

void tellGameEnded(const GameState& state, GameResult result) {
    if (gameEndHandler) gameEndHandler(state, result);
}

}  // namespace

void setGameEndHandler(GameEndHandler handler) {
    gameEndHandler = handler;
}

bool showVerdict(GameState& state) {
    bool won = goalReached(state);
    tellGameEnded(state, won ? GameResult::Win : GameResult::Loss);
    if (won) {
        drawWin();
    } else {
        drawLoss();
    }
    writeText("     Your goal was $" + formatGeneral(state.incomeGoal) + " and you made $ " +
              formatGeneral(static_cast<double>(state.totalCash) / 100.0) + "\n");
    writeText("      Do you want to play again (y/n)? ");
    // Told, '?' asks for the question again, with the goal and the cash;
    // it answers nothing, nor does an empty Enter.
    tellReplayQuestion(&state);
    setAskAgain(tellReplayQuestion, &state);
    AnswerAhead ahead;
    for (ahead = lookAtAnswer(); ahead.kind != AnswerAhead::Kind::Answer; ahead = lookAtAnswer())
        tellReplayQuestion(&state);
    std::string answer = upperCased(readWord());
    setAskAgain(nullptr, nullptr);
    if (!ahead.leftover.empty())
        tell("The rest of your last line, " + takenOfLeftover(ahead.leftover) +
             ", is taken for whether to play again.");
    if (answer == "Y" || answer == "YES") {
        clearScreen();
        tell("A new game.");
        return true;
    }
    tell("No more games. Thanks for playing!");
    return false;
}

void Lose(const GameState& state) {
    tellGameEnded(state, GameResult::Bankrupt);
    drawGrave();
    writeText("   You lose, you Gronk-Fizzle, sour offspring of a Lemon!!!\n");
    writeText("       You are too poor to keep running your stand, lol! \n");
    writeText("  Since you are so unlucky, we will not even let you play again!\n");
    writeText("   If you really want to play again, then rerun the program!!!\n");
    tell(
        "You lose, you Gronk-Fizzle, sour offspring of a Lemon!!! You are too poor to keep "
        "running your stand, lol!");
    tell(
        "Since you are so unlucky, we will not even let you play again! If you really want to "
        "play again, then rerun the program!!!");
    pauseScreen();
    endProgram(0);
}
