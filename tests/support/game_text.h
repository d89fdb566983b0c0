// Texts of the game that tests in several files look for, written out
// once here as a player reads them (never taken from the game's code).
#pragma once

#include <string>
#include <vector>

// The briefing under the title, line by line as the game writes it: the
// first two lines centred, the last one with a blank after it.
inline const std::vector<std::string>& briefingLines() {
    static const std::vector<std::string> lines = {
        std::string(31, ' ') + "is finally done loading... :P",
        std::string(27, ' ') + "Oh by the way, you should know that:",
        "1 liter of water makes 4 glasses of lemonade, a lemon makes 2 glasses of",
        "lemonade, and a 1kg bag of sugar makes 20 glasses of lemonade.",
        "",
        "That being said, a glass of lemonade contains 250ml of water, half a lemon, and",
        "50ml sugar.",
        "",
        "Also, shopkeeper Quog will gradually lose body parts as you buy things",
        "because he's so excited someone's actually visiting his shop.",
        "              P.S. Lemonade cannot cost more than $1.00!!! ",
    };
    return lines;
}

// The three questions of the opening dialogue.
constexpr char kNamePrompt[] = "Yo homie! Welcome to the Squeezeborough. What's your name? ";
inline std::string daysPrompt(const std::string& name) {
    return "Yo " + name + "! For how many days would you like to play? ";
}
inline std::string goalPrompt(const std::string& name, const std::string& days) {
    return "How much dough would you like to be rolling in after " + days + " day(s), " + name +
           " ? $ ";
}
