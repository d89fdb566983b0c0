#include "hall/table.h"

#include <algorithm>

#include "buffer/screen.h"
#include "buffer/utf8.h"
#include "hall/entries.h"

namespace {

constexpr int kNameWidth = 18;

#ifdef _WIN32
constexpr const char* kProgram = "squeezeborough.exe";
#else
constexpr const char* kProgram = "squeezeborough";
#endif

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
    text += std::string("\nDates are UTC. To play a game again: ") + kProgram +
            " --seed SEED, and the\nsame answers as in that run up to its game GAME.\n";
    return text;
}
