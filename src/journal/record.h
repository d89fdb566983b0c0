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
    std::string question;  // empty when cut off among a day's first screens
    bool named = false;    // the player's name was taken
    int gamesEnded = 0;
    // When each game ended, seconds since 1970, by game from 1 (0: not noted).
    std::vector<long long> endedAt;
    // The notes after the last answer, as written: a resumed game makes
    // them again as it comes back to where it stood.
    std::string afterLastAnswer;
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
// endedAt, seconds since 1970, makes the game's result and recording the
// same however often a resumed run comes to its end.
std::string gameEndLine(int game, long long endedAt);

// Reads a file's text. False, with why (naming the line), for anything
// this game did not write. A last line cut short (a game cut off as it
// wrote it) is left out, as if it had never been written. Lines may end
// in CR LF (a file copied through Windows).
bool readRecord(std::string_view text, Record& record, std::string& why);
