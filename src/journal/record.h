// A game as its answers: what the journal of a game in progress holds and
// what a recording of a finished one holds, as plain text. A game is a
// function of its seed and the answers the player gave, so this is all
// that is needed to resume it, watch it again or report on it. No I/O.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One answer as the keyboard layer took it.
struct Answer {
    enum Kind { Line, Key };
    Kind kind = Line;
    std::string text;  // a line without its line break, or the bytes of one key
};

struct Record {
    std::string program;  // the version of the game that wrote it
    long long seed = 0;
    std::vector<Answer> answers;
    // Where it stands, from the notes written as the game went: the
    // player's name, the game of the run, its day and days, and the
    // last question noted, which a cut-off game was waiting for.
    std::string name;
    int game = 0;
    int day = 0;
    int days = 0;
    std::string question;
    int gamesEnded = 0;
};

// The first line of every such file.
constexpr std::string_view kRecordHeader = "squeezeborough game, version 1";

// The text of a new file: the header, the program's version and the seed.
std::string recordStart(std::string_view program, long long seed);
// One line each, ready to be added to the file.
std::string answerLine(const Answer& answer);
std::string nameLine(std::string_view name);
std::string dayLine(int game, int day, int days);
std::string questionLine(std::string_view question);
std::string gameEndLine(int game);

// Reads a file's text. False, with why (naming the line), for anything
// this game did not write. A last line cut short (a game cut off as it
// wrote it) is left out, as if it had never been written.
bool readRecord(std::string_view text, Record& record, std::string& why);
