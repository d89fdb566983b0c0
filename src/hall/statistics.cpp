/*
 * Keeps the player's running totals in a small text file and tells them as a table or in
 * sentences. Both changes, a game's result and a daily game, go through change(), which ties the
 * file to one StatisticsChange: the text is parsed into its stats, a step alters them, and the
 * whole text is made anew. kFieldList drives writer and reader alike, so the two agree on names
 * and order. The reader refuses figures that contradict each other, and countResult and takeDaily
 * keep those relations true.
 */
#include "hall/statistics.h"

#include <charconv>
#include <functional>

#include "files/field_text.h"
#include "files/safe_file.h"
#include "hall/kept_file.h"

namespace {

// Compared whole by the reader: a file with any other first line is refused, so changing this text
// shuts out the files already written.
constexpr std::string_view kVersionLine = "squeezeborough statistics, version 1";
constexpr std::string_view kCountedName = "counted";  // a line of its own for each
constexpr const char* kFileName = "statistics.txt";
// A few hundred bytes; a file far larger is not the game's.
constexpr std::size_t kMostFileBytes = 64 << 10;

// The lines of the file, in order: a name, a tab, a whole number.
struct Field {
    // Exactly one of the three member pointers is set in each entry; it picks both the member and
    // the range setValue allows.
    std::string_view name;
    long long Statistics::*wide;
    int Statistics::*count;
    std::int64_t Statistics::*cents;
};
// The reader wants these names in this order, each once. Renaming, moving or adding an entry makes
// existing files unreadable under the same version line.
constexpr Field kFieldList[] = {
    {"played", nullptr, &Statistics::played, nullptr},
    {"won", nullptr, &Statistics::won, nullptr},
    {"lost", nullptr, &Statistics::lost, nullptr},
    {"bankrupt", nullptr, &Statistics::bankrupt, nullptr},
    {"best cents a day", nullptr, nullptr, &Statistics::bestPerDay},
    {"worst cents a day", nullptr, nullptr, &Statistics::worstPerDay},
    {"daily day", &Statistics::dailyDay, nullptr, nullptr},
    {"daily run", nullptr, &Statistics::dailyRun, nullptr},
    {"daily longest", nullptr, &Statistics::dailyLongest, nullptr},
};

long long valueOf(const Statistics& stats, const Field& field) {
    if (field.wide) return stats.*field.wide;
    if (field.count) return stats.*field.count;
    return stats.*field.cents;
}

// A whole number in the field's range: counts from 0, the day from -1.
bool setValue(Statistics& stats, const Field& field, std::string_view text) {
    // from_chars takes no leading blank or plus sign and reports overflow; the check against end
    // refuses a tail, as in "12x".
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) return false;
    if (field.wide) {
        if (value < -1) return false;
        stats.*field.wide = value;
    } else if (field.count) {
        // The upper bound fits a 32-bit int, so the cast below keeps the value.
        if (value < 0 || value > 2000000000) return false;
        stats.*field.count = static_cast<int>(value);
    } else {
        stats.*field.cents = value;
    }
    return true;
}

// RUN/GAME: a run's identity as the journal names it (digits, letters,
// dashes) and a game's number.
bool countedId(std::string_view id) {
    // The run takes 1 to 64 characters and the game 1 to 9 digits: in "ab-1/3" the slash is at 4
    // and 6 - 4 - 1 leaves one digit. A second slash fails the digit check.
    const std::size_t slash = id.find('/');
    if (slash == 0 || slash == std::string_view::npos || slash > 64 || slash + 1 == id.size())
        return false;
    for (char c : id.substr(0, slash))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-')) return false;
    for (char c : id.substr(slash + 1))
        if (c < '0' || c > '9') return false;
    return id.size() - slash - 1 <= 9;
}

}  // namespace

// The sign is taken off first, so that division and remainder work on a size: -105 gives 105, then
// "1" and "5" padded to "05", so "-$1.05". Zero counts as a gain, "+$0.00".
std::string money(std::int64_t cents) {
    std::string sign = cents < 0 ? "-" : "+";
    std::int64_t size = cents < 0 ? -cents : cents;
    std::string hundredths = std::to_string(size % 100);
    if (hundredths.size() < 2) hundredths.insert(0, "0");
    return sign + "$" + std::to_string(size / 100) + "." + hundredths;
}

namespace {

std::string count(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

HallPlace place() {
    return statisticsPlace();
}

// The callbacks hold a reference to stats, which must outlive the KeptFile returned.
KeptFile statisticsFile(Statistics& stats) {
    KeptFile kept;
    kept.most = kMostFileBytes;
    kept.what = "statistics";
    kept.read = [&stats](std::string_view text, std::string& why) {
        return readStatisticsText(text, stats, why);
    };
    kept.fresh = [&stats]() { stats = Statistics{}; };
    return kept;
}

// result is declared before kept because kept's callbacks write into it. The step works on the
// figures just read from the file, not on a copy the caller had earlier, so another process's
// change is not lost.
StatisticsChange change(long long now, const std::function<void(StatisticsChange&)>& step) {
    StatisticsChange result;
    KeptFile kept = statisticsFile(result.stats);
    kept.change = [&result, &step]() -> std::optional<std::string> {
        step(result);
        return statisticsText(result.stats);
    };
    KeptUpdate update = updateKeptFile(place(), now, kept);
    result.done = update.done;
    result.why = update.why;
    result.keptAside = update.keptAside;
    result.unreadable = update.unreadable;
    return result;
}

}  // namespace

HallPlace statisticsPlace() {
    HallPlace place;
    place.file = environmentText(kStatisticsVariable);
    if (!place.file.empty()) return place;
    // Follows the hall even where kHallVariable moved it. When the hall has no place, its answer
    // is passed on with the reason in why.
    const HallPlace hall = hallPlace();
    if (hall.file.empty()) return hall;
    place.file = folderOf(hall.file) + kPathSlash + kFileName;
    place.folder = hall.folder;  // made when missing, as the hall's is
    return place;
}

std::string statisticsText(const Statistics& stats) {
    std::string text(kVersionLine);
    text += '\n';
    for (const Field& field : kFieldList) {
        text += field.name;
        text += '\t';
        text += std::to_string(valueOf(stats, field));
        text += '\n';
    }
    for (const std::string& id : stats.counted) {
        text += kCountedName;
        text += '\t';
        text += id;
        text += '\n';
    }
    return text;
}

// Stops at the first bad line. On false, stats holds whatever was read up to there and is not to
// be used.
bool readStatisticsText(std::string_view text, Statistics& stats, std::string& why) {
    stats = Statistics{};
    if (text.empty()) return true;
    int lineNumber = 0;
    std::size_t next = 0;  // the field the next line must hold
    while (!text.empty()) {
        ++lineNumber;
        std::string_view line;
        if (!takeLine(text, line)) {
            why = "line " + std::to_string(lineNumber) + " is cut short";
            return false;
        }
        if (lineNumber == 1) {
            if (line != kVersionLine) {
                why = "the first line is not \"" + std::string(kVersionLine) + "\"";
                return false;
            }
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber);
        if (next == std::size(kFieldList)) {
            // Then the results counted: "counted", a tab, RUN/GAME.
            const std::size_t tab = line.find('\t');
            // Without a tab the id is empty, which countedId refuses.
            const std::string_view id = tab == std::string_view::npos ? "" : line.substr(tab + 1);
            if (line.substr(0, tab) != kCountedName || !countedId(id) ||
                stats.counted.size() == kCountedKept) {
                why = where + " is one too many";
                return false;
            }
            stats.counted.emplace_back(id);
            continue;
        }
        const Field& field = kFieldList[next++];
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || line.substr(0, tab) != field.name ||
            !setValue(stats, field, line.substr(tab + 1))) {
            why = where + " is not \"" + std::string(field.name) + "\" and a whole number";
            return false;
        }
    }
    if (next < std::size(kFieldList)) {
        why = "\"" + std::string(kFieldList[next].name) + "\" is missing";
        return false;
    }
    // A new player's zeros pass too: best and worst are equal until a second game differs.
    if (stats.played != stats.won + stats.lost + stats.bankrupt ||
        stats.dailyRun > stats.dailyLongest || stats.worstPerDay > stats.bestPerDay) {
        why = "its figures do not add up";
        return false;
    }
    return true;
}

// The duplicate check comes before any figure is touched, so a repeated result returns with no
// records and no change.
std::vector<std::string> countResult(Statistics& stats, const HallEntry& entry) {
    std::vector<std::string> records;
    // A result without a run has no identity to compare, and is counted each time it comes.
    if (!entry.run.empty()) {
        const std::string id = entry.run + "/" + std::to_string(entry.game);
        for (const std::string& counted : stats.counted)
            if (counted == id) return records;
        stats.counted.push_back(id);
        // The oldest goes when a 21st arrives. The reader refuses a longer list, so the trim also
        // keeps the file readable.
        if (stats.counted.size() > kCountedKept) stats.counted.erase(stats.counted.begin());
    }
    const std::int64_t perDay = centsPerDay(entry);
    // The first game sets both ends and breaks no record, as there was nothing to beat.
    if (stats.played == 0) {
        stats.bestPerDay = perDay;
        stats.worstPerDay = perDay;
    } else {
        // An equal profit is no record. The message is built before the assignment because it
        // quotes the old best.
        if (perDay > stats.bestPerDay) {
            records.push_back("a new record: your best profit a day, " + money(perDay) +
                              " (it was " + money(stats.bestPerDay) + ")");
            stats.bestPerDay = perDay;
        }
        if (perDay < stats.worstPerDay) stats.worstPerDay = perDay;
    }
    // played and one of the three results must rise together, or the reader will refuse the file
    // for its sum.
    ++stats.played;
    switch (entry.result) {
        case GameResult::Win:
            ++stats.won;
            break;
        case GameResult::Loss:
            ++stats.lost;
            break;
        case GameResult::Bankrupt:
            ++stats.bankrupt;
            break;
    }
    return records;
}

bool takeDaily(Statistics& stats, long long day) {
    // Refuses an earlier day as well, so a clock set back cannot take a day twice.
    if (stats.dailyDay >= day) return false;
    // With a run of 3 ending on day 100, day 101 makes it 4, while day 103 starts again at 1.
    stats.dailyRun = stats.dailyDay == day - 1 ? stats.dailyRun + 1 : 1;
    stats.dailyDay = day;
    if (stats.dailyRun > stats.dailyLongest) stats.dailyLongest = stats.dailyRun;
    return true;
}

int dailyRunOn(const Statistics& stats, long long day) {
    // The stored run is left as it is when it lapses; a last game on day 100 still counts on 101
    // and gives 0 on 102.
    return stats.dailyDay >= day - 1 ? stats.dailyRun : 0;
}

std::string statisticsReport(const Statistics& stats, long long today, bool told) {
    const int run = dailyRunOn(stats, today);
    if (told) {
        // A daily game can be taken before any game has ended, so both figures must be 0 for this
        // answer.
        if (stats.played == 0 && stats.dailyLongest == 0)
            return "No game has reached its end yet.\n";
        std::string text = "You have played " + count(stats.played, "game", "games") + ": " +
                           std::to_string(stats.won) + " won, " + std::to_string(stats.lost) +
                           " lost, " + std::to_string(stats.bankrupt) + " bankrupt.\n";
        // Until a game is counted, best and worst are only their initial zeros.
        if (stats.played > 0)
            text += "Your best profit a day is " + money(stats.bestPerDay) + ", your worst " +
                    money(stats.worstPerDay) + ".\n";
        text += "You have played the daily game " + count(run, "day", "days") +
                " in a row; your longest run is " + count(stats.dailyLongest, "day", "days") +
                ".\n";
        return text;
    }
    std::string text = "Squeezeborough statistics: every game that reached its end\n\n";
    auto line = [&text](const char* label, const std::string& value) {
        std::string row = std::string("  ") + label;
        // Values start at column 24: "  Won" has 5 characters and gets 19 blanks. A label that
        // long or longer still gets one.
        row.append(row.size() < 24 ? 24 - row.size() : 1, ' ');
        text += row + value + "\n";
    };
    line("Games played", std::to_string(stats.played));
    line("Won", std::to_string(stats.won));
    line("Lost", std::to_string(stats.lost));
    line("Bankrupt", std::to_string(stats.bankrupt));
    line("Best profit a day", stats.played > 0 ? money(stats.bestPerDay) : "-");
    line("Worst profit a day", stats.played > 0 ? money(stats.worstPerDay) : "-");
    line("Daily games in a row",
         std::to_string(run) + " (longest " + std::to_string(stats.dailyLongest) + ")");
    return text;
}

// The records are filled in before the file is written, so they stand only when done is true.
StatisticsChange countInStatistics(const HallEntry& entry, long long now) {
    return change(now, [&entry](StatisticsChange& result) {
        result.records = countResult(result.stats, entry);
    });
}

// taken tells whether the day was free and done whether the file was changed; a caller needs both.
StatisticsChange takeDailyInStatistics(long long day, long long now) {
    return change(now,
                  [day](StatisticsChange& result) { result.taken = takeDaily(result.stats, day); });
}

StatisticsRead readStatistics() {
    StatisticsRead read;
    KeptRead kept = readKeptFile(place(), statisticsFile(read.stats));
    read.ok = kept.ok;
    read.why = kept.why;
    return read;
}
