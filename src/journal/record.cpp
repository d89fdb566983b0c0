/*
 * Turns a game into lines of text and back. The small writers each build one line, a word, a space
 * and its value, and readRecord takes such lines in file order, filling a Record by the word each
 * starts with. Later notes overwrite earlier ones, so the record ends up saying where the game
 * last stood, while answers pile up in order for the replay. A change to a writer's form needs the
 * same change in readRecord.
 */
#include "journal/record.h"

#include <charconv>

#include "files/field_text.h"

namespace {

// The first character must be a digit because from_chars would take a minus sign. The whole text
// must be used up, so "12x" fails. value may be overwritten even when the result is false, as the
// range is checked after parsing.
template <typename Int>
bool readNumber(std::string_view text, Int low, Int high, Int& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && value >= low && value <= high;
}

// "word rest": the word and what follows its space.
bool split(std::string_view line, std::string_view& word, std::string_view& rest) {
    // Only the first space divides, so rest may hold more spaces or be empty. On false, word and
    // rest are left as they were.
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return false;
    word = line.substr(0, space);
    rest = line.substr(space + 1);
    return true;
}

}  // namespace

std::string recordStart(std::string_view program, long long seed) {
    return std::string(kRecordHeader) + "\nprogram " + escapedField(program, false) + "\nseed " +
           std::to_string(seed) + "\n";
}

// The space after the word is written whatever the text, since split refuses a line without one.
std::string answerLine(const Answer& answer) {
    return (answer.kind == Answer::Line ? "line " : "key ") + escapedField(answer.text, false) +
           "\n";
}

std::string nameLine(std::string_view name) {
    return "name " + escapedField(name, false) + "\n";
}

std::string dayLine(int game, int day, int days) {
    return "day " + std::to_string(game) + " " + std::to_string(day) + " " + std::to_string(days) +
           "\n";
}

std::string questionLine(std::string_view question) {
    return "ask " + escapedField(question, false) + "\n";
}

std::string gameEndLine(int game, long long endedAt) {
    return "end " + std::to_string(game) + " " + std::to_string(endedAt) + "\n";
}

// On false the record may be partly filled and is not to be used.
bool readRecord(std::string_view text, Record& record, std::string& why) {
    record = Record{};
    int number = 0;
    bool seedSeen = false;
    while (!text.empty()) {
        ++number;
        std::string_view line;
        // Cut short: the game was cut off while it wrote this line.
        if (!takeLine(text, line)) break;
        auto bad = [&](const char* what) {
            why = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (number == 1) {
            if (line != kRecordHeader) return bad("not a game of this version");
            continue;
        }
        std::string_view word, rest;
        if (!split(line, word, rest)) return bad("no value");
        std::string value;
        if (word == "program") {
            if (!unescapedField(rest, record.program, false)) return bad("a broken escape");
        } else if (word == "seed") {
            if (!readNumber(rest, 0LL, 4294967295LL, record.seed)) return bad("a bad seed");
            seedSeen = true;
        } else if (word == "line" || word == "key") {
            if (!unescapedField(rest, value, false)) return bad("a broken escape");
            // The replay reads a key's first byte without checking for one; an empty line still
            // has its added line break.
            if (word == "key" && value.empty()) return bad("an empty key");
            record.answers.push_back({word == "line" ? Answer::Line : Answer::Key, value});
            record.afterLastAnswer.clear();
            continue;
        } else if (word == "name") {
            if (!unescapedField(rest, record.name, false)) return bad("a broken escape");
            record.named = true;
        } else if (word == "ask") {
            if (!unescapedField(rest, record.question, false)) return bad("a broken escape");
        } else if (word == "day") {
            std::string_view game, day, days;
            std::string_view after;
            if (!split(rest, game, after) || !split(after, day, days) ||
                !readNumber(game, 1, 1000000, record.game) ||
                !readNumber(day, 1, 1000000, record.day) ||
                !readNumber(days, 1, 2147483647, record.days))
                return bad("a bad day");
            record.question.clear();  // the day's first screens, until its first question
        } else if (word == "end") {
            // "end GAME" or "end GAME WHEN"
            std::string_view game = rest, when;
            int ended = 0;
            long long endedAt = 0;
            // For "end 3" split fails and leaves game as "3" and the time 0, meaning not noted.
            if (split(rest, game, when) && !readNumber(when, 0LL, 253402300799LL, endedAt))
                return bad("a bad game");
            if (!readNumber(game, 1, 1000000, ended)) return bad("a bad game");
            record.gamesEnded = ended;
            // Games without a noted end get 0: "end 3 500" on an empty list gives 0, 0, 500. The
            // limit on the game number also bounds this growth.
            if (record.endedAt.size() < static_cast<std::size_t>(ended))
                record.endedAt.resize(static_cast<std::size_t>(ended));
            record.endedAt[static_cast<std::size_t>(ended) - 1] = endedAt;
        } else {
            return bad("an unknown line");
        }
        if (word != "program" && word != "seed") {
            // Rebuilt just as the writers form it, because the journal compares a resumed game's
            // notes with this text from its start.
            record.afterLastAnswer += line;
            record.afterLastAnswer += '\n';
        }
    }
    // A missing program line is not refused here; record.program just stays empty.
    if (number == 0 || !seedSeen) {
        why = "no seed";
        return false;
    }
    return true;
}
