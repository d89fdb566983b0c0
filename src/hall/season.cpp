/*
 * Turns a season's day records into text in two forms: sentences to be heard, one a day, or a
 * table with a bar chart of the cash under it. Both take the names of the weather and the event
 * from the rolls stored in each record, through the same helpers, so the two forms agree. The
 * records must be in playing order, because a day's gain is worked out from the cash of the record
 * before it. Nothing is kept between calls.
 */
#include "hall/season.h"

#include <algorithm>

#include "buffer/screen.h"
#include "hall/entries.h"
#include "rules/weather.h"

namespace {

const char* weatherName(int roll) {
    switch (weatherBand(roll)) {
        case WeatherBand::Sunny:
            return "sunny";
        case WeatherBand::Cloudy:
            return "cloudy";
        case WeatherBand::Heatwave:
            return "heatwave";
        case WeatherBand::Rain:
            return "rain";
        case WeatherBand::Snow:
            return "snow";
        case WeatherBand::Meteor:
            return "meteor";
    }
    // Reached only by a band without a case above; leaving out a default lets the compiler warn
    // when one is added.
    return "";
}

const char* eventName(int roll) {
    switch (dayEvent(roll)) {
        case DayEvent::Burglary:
            return "burglary";
        case DayEvent::Prize:
            return "prize";
        case DayEvent::Consolation:
            return "a dollar";
    }
    return "";
}

// "$12.34"
std::string dollars(std::int64_t cents) {
    // The sign is settled here because whole dollars can lose it: -5 cents divides to 0, yet must
    // read "-$0.05".
    std::string text = cents < 0 ? "-$" : "$";
    std::int64_t whole = cents < 0 ? -(cents / 100) : cents / 100;
    int part = static_cast<int>(cents < 0 ? -(cents % 100) : cents % 100);
    return text + std::to_string(whole) + "." + (part < 10 ? "0" : "") + std::to_string(part);
}

// text padded with blanks on the left to width (right-aligned).
std::string right(const std::string& text, std::size_t width) {
    // Text that is too long is kept whole and pushes its row out of line; the test also keeps the
    // unsigned subtraction from wrapping.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string left(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// One bar of the chart: one '#' per `step` cents, rounded to the nearest.
std::string bar(std::int64_t cash, std::int64_t step) {
    if (cash <= 0) return "";
    // With a step of 50, 24 cents draw nothing and 25 draw one mark, so an empty bar can still
    // mean a little cash.
    return std::string(static_cast<std::size_t>((cash + step / 2) / step), '#');
}

// Told: the weather and the event as a listener hears them named.
std::string toldWeather(int roll) {
    const WeatherBand band = weatherBand(roll);
    const bool one = band == WeatherBand::Heatwave || band == WeatherBand::Meteor;
    return std::string(one ? "a " : "") + weatherName(roll);
}

std::string toldEvent(int roll) {
    const DayEvent event = dayEvent(roll);
    // The consolation's name, "a dollar", brings its own article.
    const char* article = event == DayEvent::Burglary ? "a "
                          : event == DayEvent::Prize  ? "the "
                                                      : "";
    return article + std::string(eventName(roll));
}

std::string count(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "1 sugar, 4 lemons, 2 water" (the units are the game's: bags, liters);
// "nothing".
std::string toldBought(const DayRecord& d) {
    std::string text;
    // Amounts of zero are skipped, and the comma waits for something before it: no sugar, 2 lemons
    // and 1 water give "2 lemons, 1 water".
    const auto add = [&text](int n, const char* one, const char* many) {
        if (n == 0) return;
        text += (text.empty() ? "" : ", ") + count(n, one, many);
    };
    add(d.sugar, "sugar", "sugar");
    add(d.lemons, "lemon", "lemons");
    add(d.water, "water", "water");
    return text.empty() ? "nothing" : text;
}

}  // namespace

std::string toldSeason(const std::string& name, std::int64_t startCash,
                       const std::vector<DayRecord>& days) {
    // The closing sentence reads the last day and the search starts from the first, so both need
    // at least one record.
    if (days.empty()) return "";
    // Short to hear: no word that the game has said all along (bags,
    // liters, glasses).
    std::string text = visibleText(name) + "'s season:\n";
    for (const DayRecord& d : days)
        text += "Day " + std::to_string(d.day) + ", " + toldWeather(d.weather) + ", " +
                toldEvent(d.event) + ": bought " + toldBought(d) + ", sold " +
                (d.sold == 0 ? "none at " + count(d.price, "cent", "cents")
                             : std::to_string(d.sold) + " at " + count(d.price, "cent", "cents") +
                                   " for " + toldMoney(d.income)) +
                ", cash " + dollars(d.cash) + ".\n";
    // The chart's shape in words: where the cash began and ended, and the
    // days that moved it most up and down (the first of equals).
    text += "Cash from " + dollars(startCash) + " to " + dollars(days.back().cash);
    std::size_t best = 0, worst = 0;
    // Runs parallel to days: each entry is the whole move in cash since the day before, not the
    // income alone. A start of 200 and cash of 250, 230 and 300 give 50, -20 and 70, so the third
    // day is best and the second worst.
    std::vector<std::int64_t> change;
    std::int64_t before = startCash;
    for (const DayRecord& d : days) {
        change.push_back(d.cash - before);
        before = d.cash;
    }
    for (std::size_t i = 1; i < days.size(); ++i) {
        if (change[i] > change[best]) best = i;
        if (change[i] < change[worst]) worst = i;
    }
    // The two places coincide only when every day moved the cash equally, as in a season of one
    // day; there is then nothing to single out.
    if (best != worst)
        text += ", best day " + std::to_string(days[best].day) + ", worst day " +
                std::to_string(days[worst].day);
    return text + ".\n";
}

std::string seasonReport(const std::string& name, std::int64_t startCash,
                         const std::vector<DayRecord>& days) {
    if (days.empty()) return "";
    std::string text = visibleText(name) + "'s season, day by day\n\n";
    // The headings are spaced by hand to the column widths used below; change both together.
    text += "Day  Weather   Event     Sugar Lemons Water Price  Sold    Income        Cash\n";
    for (const DayRecord& d : days)
        text += right(std::to_string(d.day), 3) + "  " + left(weatherName(d.weather), 10) +
                left(eventName(d.event), 9) + right(std::to_string(d.sugar), 6) +
                right(std::to_string(d.lemons), 7) + right(std::to_string(d.water), 6) +
                right(std::to_string(d.price) + "c", 6) + right(std::to_string(d.sold), 6) +
                right(dollars(d.income), 10) + right(dollars(d.cash), 12) + "\n";

    // The chart's step: the largest cash makes the longest bar.
    std::int64_t most = startCash;
    for (const DayRecord& d : days) most = std::max(most, d.cash);
    // Rounded up, so that even the largest cash fits in kChartWidth marks: one cent more than
    // kChartWidth makes the step 2. The floor of 1 keeps bar from dividing by zero when there was
    // never any cash.
    const std::int64_t step = std::max<std::int64_t>(1, (most + kChartWidth - 1) / kChartWidth);
    text += "\nCash by day (each # is " + dollars(step) + ")\n\n";
    // The widest amount, the start's included, sets the label width, so that the bars begin in one
    // column.
    std::size_t labels = dollars(startCash).size();
    for (const DayRecord& d : days) labels = std::max(labels, dollars(d.cash).size());
    text += "start " + right(dollars(startCash), labels) + " |" + bar(startCash, step) + "\n";
    for (const DayRecord& d : days)
        text += right(std::to_string(d.day), 5) + " " + right(dollars(d.cash), labels) + " |" +
                bar(d.cash, step) + "\n";
    return text;
}
