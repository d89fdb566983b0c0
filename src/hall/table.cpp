#include "hall/table.h"

#include <algorithm>

#include "buffer/screen.h"
#include "buffer/utf8.h"
#include "hall/entries.h"
#include "hall/program_name.h"

namespace {

constexpr int kNameWidth = 18;

std::string padRight(std::string text, int width) {
    int have = textColumns(text);
    if (have < width) text.append(static_cast<std::size_t>(width - have), ' ');
    return text;
}

std::string padLeft(const std::string& text, int width) {
    int have = textColumns(text);
    return have < width ? std::string(static_cast<std::size_t>(width - have), ' ') + text : text;
}

// The name as the terminal may show it (no control characters, nothing
// that is not UTF-8), cut to the column with "..." when it is longer.
std::string shownName(const std::string& name) {
    std::string text = visibleText(name);
    std::replace(text.begin(), text.end(), '\t', ' ');
    if (textColumns(text) <= kNameWidth) return text;
    // Whole characters, their accents with them, up to the room left for
    // the dots.
    std::size_t cut = 0;
    int count = 0;
    char32_t ch = 0;
    for (std::size_t i = 0; i < text.size();) {
        ch = static_cast<unsigned char>(text[i]);
        const std::size_t length =
            std::max<std::size_t>(validUtf8(std::string_view(text).substr(i), ch), 1);
        count += charWidth(ch);
        if (count > kNameWidth - 3) break;
        i += length;
        cut = i;
    }
    return text.substr(0, cut) + "...";
}

// The sign is the profit's: a loss too small to show in cents is "-$0.00".
std::string perDay(const HallEntry& e) {
    std::int64_t cents = centsPerDay(e);
    std::string sign = e.finalCash < e.startCash ? "-" : "+";
    std::int64_t size = cents < 0 ? -cents : cents;
    std::string hundredths = std::to_string(size % 100);
    if (hundredths.size() < 2) hundredths.insert(0, "0");
    return sign + "$" + std::to_string(size / 100) + "." + hundredths;
}

// One row: marker, rank, name, average, result, days, date, seed/game.
std::string row(const std::string& marker, const std::string& rank, const std::string& name,
                const std::string& average, const std::string& result, const std::string& days,
                const std::string& date, const std::string& replay) {
    std::string line = marker + padLeft(rank, 4) + "  " + padRight(name, kNameWidth) + " " +
                       padLeft(average, 9) + "  " + padRight(result, 8) + " " + padLeft(days, 7) +
                       "  " + padRight(date, 10) + "  " + replay;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + "\n";
}

std::string entryRow(const HallEntry& e, std::size_t place, bool mark) {
    return row(
        mark ? ">" : " ", std::to_string(place + 1), shownName(e.name), perDay(e),
        std::string(resultName(e.result)),
        std::to_string(e.daysPlayed) + "/" + std::to_string(e.daysChosen),
        utcDateTime(e.endedAt).substr(0, 10),
        // The day's game is played again with --daily, not its seed.
        e.daily ? std::string("daily") : std::to_string(e.seed) + "/" + std::to_string(e.game));
}

bool isMarked(const HallEntry& e, const std::vector<HallEntry>& marked) {
    return std::find(marked.begin(), marked.end(), e) != marked.end();
}

// Told: "up 31 cents a day", "down $1.20 a day"; a loss too small to
// show in cents is still down, as the table's sign is.
std::string toldPerDay(const HallEntry& e) {
    return (e.finalCash < e.startCash ? "down " : "up ") + toldMoney(centsPerDay(e)) + " a day";
}

std::string toldEnd(const HallEntry& e) {
    switch (e.result) {
        case GameResult::Win:
            return "won in " + std::to_string(e.daysPlayed) +
                   (e.daysPlayed == 1 ? " day" : " days");
        case GameResult::Loss:
            return "lost in " + std::to_string(e.daysPlayed) +
                   (e.daysPlayed == 1 ? " day" : " days");
        case GameResult::Bankrupt:
            break;
    }
    return "bankrupt on day " + std::to_string(e.daysPlayed) + " of " +
           std::to_string(e.daysChosen);
}

// The name as said: control characters shown, Tabs as blanks, nothing cut.
std::string toldName(const std::string& name) {
    std::string text = visibleText(name);
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text.empty() ? "no name" : text;
}

}  // namespace

std::string hallTable(const std::vector<HallEntry>& hall, const std::vector<HallEntry>& marked) {
    std::string text = "Squeezeborough hall of fame: the best profit per day played\n\n";
    if (hall.empty() && marked.empty()) return text + "No game has reached its end yet.\n";
    text += row(" ", "", "Name", "Per day", "Result", "Days", "Date", "Seed/game");
    for (std::size_t i = 0; i < hall.size() && i < kShownResults; ++i)
        text += entryRow(hall[i], i, isMarked(hall[i], marked));
    bool gap = false;
    for (std::size_t i = kShownResults; i < hall.size(); ++i) {
        if (!isMarked(hall[i], marked)) continue;
        if (!gap) text += "  ...\n";
        gap = true;
        text += entryRow(hall[i], i, true);
    }
    for (const HallEntry& e : marked) {
        if (std::find(hall.begin(), hall.end(), e) != hall.end()) continue;
        text += "> " + shownName(e.name) + ", " + perDay(e) + " a day: not among the best " +
                std::to_string(kHallSize) + ".\n";
    }
    text += std::string("\nDates are UTC. To play a game again: ") + programName() +
            " --seed SEED, and the\nsame answers as in that run up to its game GAME.\n";
    return text;
}

std::string toldHallOfFame(const std::vector<HallEntry>& hall,
                           const std::vector<HallEntry>& marked) {
    if (hall.empty() && marked.empty())
        return "The hall of fame is empty: no game has reached its end yet.\n";
    std::string text;
    // Where this run's games stand comes first, with how they did: it is
    // what the player waits to hear. The list then names them only.
    for (std::size_t m = 0; m < marked.size(); ++m) {
        const std::string which =
            marked.size() == 1 ? "Your game" : "Your game " + std::to_string(m + 1);
        auto at = std::find(hall.begin(), hall.end(), marked[m]);
        if (at == hall.end()) {
            text += which + ", " + toldPerDay(marked[m]) + ", is not among the best " +
                    std::to_string(kHallSize) + ".\n";
        } else {
            text += which + " is number " + std::to_string(at - hall.begin() + 1) + " of " +
                    std::to_string(hall.size()) + " in the hall of fame: " + toldPerDay(*at) +
                    ", " + toldEnd(*at) + ".\n";
        }
    }
    const std::size_t shown = std::min(hall.size(), kShownResults);
    bool others = false;
    for (std::size_t i = 0; i < shown; ++i) others = others || !isMarked(hall[i], marked);
    if (!others) return text;  // the best are this run's, just said
    text += "The best, by profit a day:\n";
    for (std::size_t i = 0; i < shown; ++i)
        text += "Number " + std::to_string(i + 1) + ": " +
                (isMarked(hall[i], marked) ? std::string("yours")
                                           : toldName(hall[i].name) + ", " + toldPerDay(hall[i]) +
                                                 ", " + toldEnd(hall[i])) +
                ".\n";
    return text;
}
