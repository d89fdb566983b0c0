/*
 * Puts the place where a game was cut off on the screen and into the told lines, then turns one
 * typed word into a ResumeAnswer. The written text goes out once, while the told text is repeated
 * until lookAtAnswer reports an answer to read.
 */
#include "screens/resume.h"

#include "console/colors.h"
#include "console/console.h"
#include "console/input.h"

namespace {

constexpr int kLeft = 5;  // the text's left margin

// Tells where the game stood, a sentence to a row.
std::string whereItStood(const CutOffPlace& place) {
    // No closing punctuation, since the caller adds a comma or a full stop: Ada, day 3 of 7 gives
    // "Ada's game was cut off on day 3 of 7".
    std::string who = place.name.empty() ? "A game" : place.name + "'s game";
    if (place.day == 0) return who + " was cut off before its first day";
    return who + " was cut off on day " + std::to_string(place.day) + " of " +
           std::to_string(place.days);
}

}  // namespace

ResumeAnswer askToResume(const CutOffPlace& place) {
    const std::string margin(kLeft, ' ');
    clearScreen();
    setForegroundColor(fYELLOW);
    writeText("\n" + margin + whereItStood(place) + ",\n");
    if (!place.question.empty()) {
        writeText(margin + "at the question:\n\n");
        setForegroundColor(fWHITE);
        writeText(margin + "  " + place.question + "\n\n");
    } else {
        writeText("\n");
    }
    setForegroundColor(fBRIGHT_WHITE);
    writeText(margin + "Go on with it (y/n)? ");
    // Told, '?' (or Enter alone) says it again and answers nothing.
    do {
        tell(whereItStood(place) +
             (place.question.empty() ? "." : ", at the question: " + place.question + "."));
        tell("Go on with it (y/n)?");
    } while (lookAtAnswer().kind != AnswerAhead::Kind::Answer);
    std::string answer = readWord();
    // Both tests are needed: a word read just before the input ended still counts as an answer.
    if (answer.empty() && keyboard().eof()) {
        tell("Not answered: that game is kept, and offered again at the next start.");
        return ResumeAnswer::None;
    }
    // Drops the rest of the line, so that "y 5" leaves no 5 for the next question.
    discardLine();
    clearScreen();
    // Only these five spellings accept; "yEs" gives No.
    const bool yes =
        answer == "y" || answer == "Y" || answer == "yes" || answer == "YES" || answer == "Yes";
    if (!yes && !answer.empty()) tell("Not taken up: that game is kept as a recording.");
    return yes ? ResumeAnswer::Yes : ResumeAnswer::No;
}
