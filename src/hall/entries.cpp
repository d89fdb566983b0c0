/*
 * Turns finished games into hall entries, ranks them, and carries them to and from a text of
 * tab-separated lines. entryOf makes an entry from a game's state, addEntry puts it in its place
 * by ranksAbove, hallText writes a line for each entry, and readHallText takes the lines back
 * through readEntry, which checks the fields before the entry is kept. Writer and reader must
 * agree on the order of the fields. Cash is whole cents throughout, so ranking and storing it need
 * no rounding.
 */
#include "hall/entries.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "buffer/screen.h"
#include "files/field_text.h"
#include "hall/number_text.h"

namespace {

// readHallText compares the first line with this exactly, so changing a letter makes it refuse
// every file written before.
constexpr std::string_view kVersionLine = "squeezeborough hall of fame, version 1";
constexpr char kSeparator = '\t';
// And, before the name, the result's marks when it has any: the run it
// came from, "daily" for the day's game, or both as "daily:RUN".
constexpr int kFields = 10;
constexpr std::string_view kDailyMark = "daily";
// Dates are written with four-digit years.
constexpr long long kLastSecond = 253402300799;  // 9999-12-31T23:59:59Z

struct ResultName {
    GameResult result;
    std::string_view name;
};
constexpr ResultName kResultNames[] = {
    {GameResult::Win, "win"}, {GameResult::Loss, "loss"}, {GameResult::Bankrupt, "bankrupt"}};

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and
// back (H. Hinnant's algorithms).
long long daysFromCivil(long long y, long long m, long long d) {
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    y -= m <= 2 ? 1 : 0;
    // The calendar repeats every 400 years, or 146097 days. Taking 399 off a negative year makes
    // the division round down.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // The days before a month counted from March: April is month 1, and (153 + 2) / 5 is March's
    // 31.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 2000-03-01 the era is 5 and
    // doe is 0, so the result is 730485 - 719468 = 11017.
    return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, long long& y, long long& m, long long& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. Day 1460 of an era is the first leap day:
    // (1460 - 1) / 365 is year 3, and the next line gives day 365, the last of that year.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The inverse of the month formula in daysFromCivil: mp 0 is March and mp 10 is January, which
    // the last line moves to the next calendar year.
    const long long mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

void appendDigits(std::string& out, long long value, int width) {
    // Pads with zeros but never cuts: 5 at width 2 is "05", and a longer number is written whole.
    // The value must not be negative, or the zeros would stand before its sign.
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

// Whole cents as dollars, exactly: 6237 is "62.37".
std::string dollars(std::int64_t cents) {
    std::string text = std::to_string(cents / 100) + ".";
    appendDigits(text, cents % 100, 2);
    return text;
}

// Plain decimal digits, nothing else, within [low, high].
template <typename Int>
bool readNumber(std::string_view text, Int low, Int high, Int& value) {
    // from_chars would accept a minus sign for a signed type, so the first character is checked
    // here. Below, at == end refuses anything after the digits, and a number too large for Int
    // comes back as an error. value may have changed even when the answer is false.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && value >= low && value <= high;
}

bool readDollars(std::string_view text, std::int64_t& cents) {
    const std::size_t point = text.find('.');
    // Exactly two digits must follow the point: in "62.37" the size is 5 and the point is at 2,
    // which leaves 3.
    if (point == std::string_view::npos || text.size() - point != 3) return false;
    std::int64_t whole = 0;
    int hundredths = 0;
    // Low enough that whole * 100 + 99 still fits in 64 bits.
    constexpr std::int64_t kMostDollars = std::numeric_limits<std::int64_t>::max() / 100 - 1;
    if (!readNumber<std::int64_t>(text.substr(0, point), 0, kMostDollars, whole) ||
        !readNumber(text.substr(point + 1), 0, 99, hundredths))
        return false;
    cents = whole * 100 + hundredths;
    return true;
}

bool readGoal(std::string_view text, double& goal) {
    // A digit must come first, so a sign, a space, "inf" or "nan" is refused before the
    // conversion.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    return doubleFromText(text, goal) && std::isfinite(goal) && goal > 0;
}

bool readDate(std::string_view text, long long& seconds) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return false;
    long long y, mo, d, h, mi, s;
    if (!readNumber(text.substr(0, 4), 1970LL, 9999LL, y) ||
        !readNumber(text.substr(5, 2), 1LL, 12LL, mo) ||
        !readNumber(text.substr(8, 2), 1LL, 31LL, d) ||
        !readNumber(text.substr(11, 2), 0LL, 23LL, h) ||
        !readNumber(text.substr(14, 2), 0LL, 59LL, mi) ||
        !readNumber(text.substr(17, 2), 0LL, 59LL, s))
        return false;
    // Counts the date to a day and back, to catch days their month lacks: 2025-04-31 lands on the
    // day of 2025-05-01, which does not match what was read.
    const long long days = daysFromCivil(y, mo, d);
    long long cy, cm, cd;
    civilFromDays(days, cy, cm, cd);
    if (cy != y || cm != mo || cd != d) return false;  // 31 April and the like
    seconds = days * 86400 + h * 3600 + mi * 60 + s;
    return true;
}

// A run's identity as the journal names it: digits, letters and dashes.
bool readRun(std::string_view text, std::string& run) {
    // The characters let through include neither a tab nor a colon, so a run can stand in the
    // marks' field after "daily:".
    if (text.empty() || text.size() > 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-')) return false;
    run = std::string(text);
    return true;
}

bool readEntry(std::string_view line, HallEntry& entry, std::string& why) {
    std::string_view fields[kFields];
    int count = 0;
    std::size_t start = 0;
    // The name is the last field and holds no raw tab (it is escaped): a
    // line of ten separators has the marks' field (the run, "daily") before
    // the name.
    std::string_view runField;
    // Nine tabs part the ten fields, so a tenth means that the marks' field is there.
    bool hasRun = std::count(line.begin(), line.end(), kSeparator) == kFields;
    // Only the first nine fields end at a tab; start is left at whatever follows them, the marks
    // or the name.
    while (count < kFields - 1) {
        std::size_t tab = line.find(kSeparator, start);
        if (tab == std::string_view::npos) break;
        fields[count++] = line.substr(start, tab - start);
        start = tab + 1;
    }
    if (count < kFields - 1) {
        why = "too few fields";
        return false;
    }
    if (hasRun) {
        // Always finds a tab: the line has ten, and the loop used nine.
        std::size_t tab = line.find(kSeparator, start);
        runField = line.substr(start, tab - start);
        start = tab + 1;
    }
    fields[count] = line.substr(start);

    const std::string_view names[kFields] = {"date", "result",        "days played", "days chosen",
                                             "goal", "starting cash", "final cash",  "seed",
                                             "game", "name"};
    // The player reads why: what the field holds is shown safe and short.
    auto bad = [&](int field) {
        // Always returns false, so a failed check can set why and leave in one statement. The
        // field is cut to 40 bytes before visibleText, which keeps a long one from filling the
        // message.
        std::string_view held = fields[field];
        std::string shown = visibleText(held.substr(0, 40));
        if (held.size() > 40) shown += "...";
        why = "bad " + std::string(names[field]) + " '" + shown + "'";
        return false;
    };
    constexpr int kMostInt = std::numeric_limits<int>::max();
    if (!readDate(fields[0], entry.endedAt)) return bad(0);
    bool known = false;
    for (const ResultName& r : kResultNames) {
        if (fields[1] == r.name) {
            entry.result = r.result;
            known = true;
        }
    }
    if (!known) return bad(1);
    // The days chosen are read before the days played, whose upper limit they are. Both are at
    // least 1, which ranksAbove and centsPerDay need, as they divide by the days played.
    if (!readNumber(fields[3], 1, kMostInt, entry.daysChosen)) return bad(3);
    if (!readNumber(fields[2], 1, entry.daysChosen, entry.daysPlayed)) return bad(2);
    if (!readGoal(fields[4], entry.goal)) return bad(4);
    if (!readDollars(fields[5], entry.startCash)) return bad(5);
    if (!readDollars(fields[6], entry.finalCash)) return bad(6);
    if (!readNumber<std::uint32_t>(fields[7], 0, 0xFFFFFFFFu, entry.seed)) return bad(7);
    if (!readNumber(fields[8], 1, kMostInt, entry.game)) return bad(8);
    if (hasRun) {
        // "daily", "daily:RUN" or RUN: a run's identity begins with a digit.
        std::string_view marks = runField;
        const std::size_t mark = kDailyMark.size();
        // "daily" alone leaves marks empty, and "daily:2026-a" leaves "2026-a". Anything else
        // stays whole and is read as a run.
        if (marks.substr(0, mark) == kDailyMark && (marks.size() == mark || marks[mark] == ':')) {
            entry.daily = true;
            marks.remove_prefix(marks.size() == mark ? mark : mark + 1);
        }
        // Only the bare mark may come without a run: "daily:" with nothing after it goes to
        // readRun, which refuses an empty text.
        const bool dailyAlone = entry.daily && runField.size() == mark;
        if (!dailyAlone && !readRun(marks, entry.run)) {
            why = "bad run '" + visibleText(runField.substr(0, 40)) + "'";
            return false;
        }
    }
    if (!unescapedField(fields[9], entry.name, true)) return bad(9);
    return true;
}

// floor(p / d) and p - d * floor(p / d), for d > 0.
void floorDivide(std::int64_t p, std::int64_t d, std::int64_t& quotient, std::int64_t& rest) {
    // C++ division rounds towards zero, so a negative rest is moved up: -7 / 2 gives -3 rest -1,
    // which becomes -4 rest 1.
    quotient = p / d;
    rest = p % d;
    if (rest < 0) {
        --quotient;
        rest += d;
    }
}

}  // namespace

std::string_view resultName(GameResult result) {
    for (const ResultName& r : kResultNames)
        if (r.result == result) return r.name;
    return "?";
}

bool operator==(const HallEntry& a, const HallEntry& b) {
    return a.name == b.name && a.result == b.result && a.daysPlayed == b.daysPlayed &&
           a.daysChosen == b.daysChosen && a.goal == b.goal && a.startCash == b.startCash &&
           a.finalCash == b.finalCash && a.endedAt == b.endedAt && a.seed == b.seed &&
           a.game == b.game && a.daily == b.daily && a.run == b.run;
}

HallEntry entryOf(const GameState& state, GameResult result, long long endedAt) {
    HallEntry entry;
    entry.name = state.name;
    entry.result = result;
    // The days are brought into the ranges that readEntry demands, so the file can be read again,
    // and daysPlayed is never 0 as a divisor. daysChosen must be set first, as it limits
    // daysPlayed. The daily mark is not set here.
    entry.daysChosen = std::max(state.maxDays, 1);
    entry.daysPlayed = std::clamp(state.day, 1, entry.daysChosen);
    entry.goal = state.incomeGoal;
    entry.startCash = state.startCash;
    entry.finalCash = state.totalCash;
    // Kept within the years that utcDateTime can write, so the time in memory equals the one read
    // back.
    entry.endedAt = std::clamp(endedAt, 0LL, kLastSecond);
    entry.seed = static_cast<std::uint32_t>(state.seed);
    entry.game = state.game;
    entry.run = state.run;
    return entry;
}

// Both averages as a whole part and a fraction rest / days: whole parts
// first, then the fractions cross-multiplied, which stays below 2^62.
bool ranksAbove(const HallEntry& a, const HallEntry& b) {
    std::int64_t qa, ra, qb, rb;
    // 7 cents in 2 days and 10 cents in 3 are both 3 rest 1. Then 1 * 3 is more than 1 * 2, so the
    // first ranks above, as 3.5 does above 3.33.
    floorDivide(a.finalCash - a.startCash, a.daysPlayed, qa, ra);
    floorDivide(b.finalCash - b.startCash, b.daysPlayed, qb, rb);
    if (qa != qb) return qa > qb;
    // Equal averages give false both ways, as the sorting and searching below require.
    return ra * b.daysPlayed > rb * a.daysPlayed;
}

std::int64_t centsPerDay(const HallEntry& entry) {
    const std::int64_t profit = entry.finalCash - entry.startCash;
    // Rounds the size and puts the sign back afterwards, so a half goes away from zero for gains
    // and losses alike: -5 cents in 2 days is 2 rest 1, rounded to 3, hence -3.
    const std::int64_t size = profit < 0 ? -profit : profit;
    std::int64_t cents = size / entry.daysPlayed;
    if (2 * (size % entry.daysPlayed) >= entry.daysPlayed) ++cents;
    return profit < 0 ? -cents : cents;
}

bool findEntry(const std::vector<HallEntry>& hall, const HallEntry& entry, std::size_t& place) {
    // Without a run nothing tells one game from another, so such an entry is never taken for one
    // already there.
    if (entry.run.empty()) return false;
    for (place = 0; place < hall.size(); ++place)
        if (hall[place].run == entry.run && hall[place].game == entry.game) return true;
    return false;
}

std::size_t addEntry(std::vector<HallEntry>& hall, const HallEntry& entry) {
    std::size_t there = 0;
    // Adding the same game again changes nothing and gives the place it already has.
    if (findEntry(hall, entry, there)) return there;
    // The hall must be in rank order already. This finds the first entry that the new one ranks
    // above, so of two equal averages the earlier entry keeps the higher place.
    auto place = std::upper_bound(
        hall.begin(), hall.end(), entry,
        [](const HallEntry& e, const HallEntry& other) { return ranksAbove(e, other); });
    auto index = static_cast<std::size_t>(place - hall.begin());
    // kHallSize is no place in the hall: it tells the caller that the entry did not get in.
    if (index >= kHallSize) return kHallSize;
    hall.insert(place, entry);
    // A full hall is one too long after the insertion, and its lowest entry goes.
    if (hall.size() > kHallSize) hall.resize(kHallSize);
    return index;
}

std::string hallText(const std::vector<HallEntry>& hall) {
    std::string text(kVersionLine);
    text += '\n';
    for (const HallEntry& e : hall) {
        const std::string goal = doubleText(e.goal);
        const std::string_view result = resultName(e.result);
        // The same order as the names in readEntry. Each of these nine ends with a separator, so
        // the name, or the marks' field, can follow directly.
        for (const std::string& field :
             {utcDateTime(e.endedAt), std::string(result), std::to_string(e.daysPlayed),
              std::to_string(e.daysChosen), goal, dollars(e.startCash), dollars(e.finalCash),
              std::to_string(e.seed), std::to_string(e.game)}) {
            text += field;
            text += kSeparator;
        }
        // Left out altogether when there is nothing to mark, not written empty: readEntry knows
        // the field by the line's extra tab.
        if (e.daily || !e.run.empty()) {
            if (e.daily) text += kDailyMark;
            if (e.daily && !e.run.empty()) text += ':';
            text += e.run;
            text += kSeparator;
        }
        text += escapedField(e.name, true);
        text += '\n';
    }
    return text;
}

bool readHallText(std::string_view text, std::vector<HallEntry>& hall, std::string& why) {
    // An empty file holds nothing to lose: an empty hall.
    hall.clear();
    int lineNumber = 0;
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
        // A fresh entry for each line, since readEntry sets daily and run only when the line has
        // them.
        HallEntry entry;
        if (!readEntry(line, entry, why)) {
            why = "line " + std::to_string(lineNumber) + ": " + why;
            // The entries read so far stay in hall, so the caller must go by the answer and not by
            // what hall holds.
            return false;
        }
        hall.push_back(entry);
    }
    // A file put in order by hand is taken as it is, then ranked.
    std::stable_sort(hall.begin(), hall.end(), ranksAbove);
    return true;
}

std::string utcDateTime(long long seconds) {
    // Keeps the year to four digits and the divisions below clear of negative numbers; a time
    // outside the range is written as the nearest end of it.
    seconds = std::clamp(seconds, 0LL, kLastSecond);
    long long y, m, d;
    civilFromDays(seconds / 86400, y, m, d);
    // Second 3725 of a day is written 01:02:05: 3725 / 3600 is 1, 3725 / 60 % 60 is 2 and 3725 %
    // 60 is 5.
    const long long inDay = seconds % 86400;
    std::string text;
    appendDigits(text, y, 4);
    text += '-';
    appendDigits(text, m, 2);
    text += '-';
    appendDigits(text, d, 2);
    text += 'T';
    appendDigits(text, inDay / 3600, 2);
    text += ':';
    appendDigits(text, inDay / 60 % 60, 2);
    text += ':';
    appendDigits(text, inDay % 60, 2);
    text += 'Z';
    return text;
}

std::string toldMoney(std::int64_t cents) {
    // The sign is dropped, so the caller's words must tell a gain from a loss.
    if (cents < 0) cents = -cents;
    if (cents < 100) return std::to_string(cents) + (cents == 1 ? " cent" : " cents");
    const std::int64_t whole = cents / 100, part = cents % 100;
    if (part == 0) return std::to_string(whole) + (whole == 1 ? " dollar" : " dollars");
    // The part is 1 to 99 here and needs its zero below 10: 605 is "$6.05", while 200 has already
    // left as "2 dollars".
    return "$" + std::to_string(whole) + (part < 10 ? ".0" : ".") + std::to_string(part);
}
