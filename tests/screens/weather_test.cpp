/*
 * Checks the weather and event screens of a day: which roll shows which picture, where its rows,
 * columns and colours lie, and what the screen does to the player's cash. A test builds a
 * GameState with chosen rolls, runs showWeatherScreen, showEventScreen or both in that order
 * inside a Session, and replays the output up to a recorded wait, since the screens clear
 * themselves before they return. The table in pictureCases drives the layout tests, while Band and
 * BillCase tables cover the rolls and the money. A status of -1 means that play goes on, 0 that
 * bankruptcy ended the program.
 */
#include "screens/weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rules/state.h"
#include "support/harness.h"

namespace {

using Event = ScriptedPlatform::Event;

// Columns looked at when checking the colour of a row: every picture and
// message ends well before this.
constexpr int kScanCols = 80;

// The first wait, and the screen as it stood when it began.
const Event* firstWait(const Session& s) {
    // The pointer leads into the session's own event list, so it is good only while that Session
    // lives.
    for (const Event& e : s.platform.events)
        if (e.kind == Event::Sleep) return &e;
    // ADD_FAILURE marks the test as failed but does not leave it, so callers must cope with the
    // null pointer returned next.
    ADD_FAILURE() << "the screen never waited";
    return nullptr;
}
std::unique_ptr<VtScreen> screenAtFirstWait(const Session& s) {
    // With no wait recorded the result is a new VtScreen instead of a null pointer, so callers can
    // use it without a test of their own.
    const Event* wait = firstWait(s);
    return wait ? screenAt(s.platform.output, wait->offset) : std::make_unique<VtScreen>();
}

std::string trimRight(const std::string& text) {
    // Text of blanks alone gives an empty string, because npos + 1 wraps to 0.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

int lineCount(const std::string& dump) {
    if (dump.empty()) return 0;
    // Counts one line more than there are line breaks, then takes it back if the last break only
    // closes a line: both "a\nb" and "a\nb\n" give 2. Blank rows count as lines.
    int lines = 1;
    for (char c : dump) lines += c == '\n';
    return dump.back() == '\n' ? lines - 1 : lines;
}

// Runs of (count, colour) spelled out row by row.
std::vector<int> rowsOf(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> colours;
    // Appends count copies of each colour, so {{12, 15}, {3, 12}, {1, 14}} becomes 16 entries,
    // with rows 12 to 14 in colour 12.
    for (auto [count, colour] : runs) colours.insert(colours.end(), count, colour);
    return colours;
}

std::vector<int> alternating(int rows, int first, int second) {
    std::vector<int> colours;
    // Even rows take the first colour and odd rows the second, counted from row 0.
    for (int r = 0; r < rows; ++r) colours.push_back(r % 2 == 0 ? first : second);
    return colours;
}

// The event roll travels in additionalprofit, which is a choice of event here and not an amount of
// money. Cash is in cents, so 5000 is $50.
GameState stateWith(int weather, int event, std::int64_t cash, std::string name = "Squeezy") {
    GameState state;
    state.weather = weather;
    state.additionalprofit = event;
    state.totalCash = cash;
    state.name = std::move(name);
    return state;
}

// One screen and everything the player must see on it.
struct PictureCase {
    const char* name;
    bool weather;  // a weather screen, else an event screen
    // One roll taken from the band that shows this picture; the whole bands are tried in the roll
    // tests further down.
    int roll;
    // Can be smaller than rowColours.size(), which also counts a caption or blank row between
    // drawing and message: 15 against 17 for the prize.
    int drawingRows;              // rows of the drawing itself
    // The outermost columns over all rows of the drawing, counted from 0 with both ends included;
    // a single row may be narrower.
    int firstCol, lastCol;        // drawn columns of the drawing
    std::vector<int> rowColours;  // every row above the message, blank ones too
    std::vector<bool> blankRows;  // which of those rows are blank
    int messageColour;
    // Kept with their trailing blanks, which are looked for in the output although the screen rows
    // are compared without them.
    std::vector<std::string> message;
};

std::vector<bool> blanksAfter(int rows, int blanks) {
    // Makes one entry for each row above the message, so rows + blanks must equal the length of
    // rowColours. The prize passes 16 and 1, its 15 drawn rows and caption followed by one blank
    // row.
    std::vector<bool> blank(rows, false);
    blank.insert(blank.end(), blanks, true);
    return blank;
}

const std::vector<PictureCase>& pictureCases() {
    // Being static, the table is built on the first call and shared by later ones, so the returned
    // reference stays valid.
    static const std::vector<PictureCase> cases = {
        {"sunny",
         true,
         0,
         12,
         9,
         30,
         rowsOf({{13, 14}}),
         blanksAfter(12, 1),
         14,
         {"  It's sunny today! It's a known fact ", "  that lemonade tastes better in sun! "}},
        {"cloudy",
         true,
         51,
         10,
         13,
         39,
         rowsOf({{11, 15}}),
         blanksAfter(10, 1),
         15,
         {"       It's cloudy today! Lemonade doesn't ",
          "       taste as good, but it's still great!"}},
        {"heatwave",
         true,
         71,
         8,
         6,
         40,
         rowsOf({{8, 12}}),
         blanksAfter(8, 0),
         12,
         {" It's a heatwave!!! Lemonade sales are", " on (Bad pun alert) fire!!! XDDDDDDDDD"}},
        {"rain",
         true,
         81,
         21,
         3,
         41,
         rowsOf({{21, 11}}),
         blanksAfter(21, 0),
         15,
         {" Rain, Rain, go away. Come back another day.",
          " Little Squeezy wants to sell lemonade."}},
        {"snow",
         true,
         91,
         26,
         6,
         44,
         rowsOf({{26, 15}}),
         blanksAfter(26, 0),
         15,
         {"  Yay! It's finally snowing! But... studies show",
          "  that lemonade tastes bad in snow... Oh well..."}},
        {"meteor",
         true,
         96,
         23,
         10,
         54,
         alternating(24, 12, 7),
         blanksAfter(23, 1),
         15,
         {"         Oh dear... It seems like a meteor has crashed  ",
          "         into your stand! It will cost $20 to repair it. "}},
        {"burglary",
         false,
         0,
         25,
         8,
         40,
         rowsOf({{26, 7}}),
         blanksAfter(25, 1),
         15,
         {" Alas! It seems that you have been burgled by",
          " some burglars! They stole $5 from you!    :/"}},
        // The caption row under the bags is checked on its own.
        {"prize",
         false,
         1,
         15,
         11,
         38,
         rowsOf({{17, 14}}),
         blanksAfter(16, 1),
         14,
         {"  YIPPEE! You won the prize for the best squeezeborough!",
          " The LTG (Lemonade Tasting Group) has given you $10 (lol)"}},
        {"consolation",
         false,
         2,
         15,
         11,
         42,
         rowsOf({{12, 15}, {3, 12}, {1, 14}}),
         blanksAfter(15, 1),
         14,
         {" LOL! Your stand isn't good enough for an award,  ",
          "but hey, at least you weren't burgled, right? lol ",
          "Anyway, here's a dollar so you don't go broke XD  "}},
    };
    return cases;
}

// Shows a case's screen with cash enough for any bill.
void showCase(Session& s, const PictureCase& c) {
    // Only the roll of the screen under test matters; the other gets a fixed value. 1000000 cents
    // is far above the 2000 and 500 that the meteor and the burglary take, so neither ends the
    // game here.
    GameState state = stateWith(c.weather ? c.roll : 50, c.weather ? 2 : c.roll, 1000000);
    int status = s.run([&] { c.weather ? showWeatherScreen(state) : showEventScreen(state); });
    // A failed ASSERT leaves only this helper, and the calling test carries on with its own
    // checks.
    ASSERT_EQ(status, -1) << c.name;
}

TEST(WeatherScreens, EveryPictureHasItsRowsColumnsAndColours) {
    for (const PictureCase& c : pictureCases()) {
        SCOPED_TRACE(c.name);
        Session s;
        // Must be set before the screen is drawn, as writtenFg is asked below about cells as they
        // were at the wait.
        s.platform.keepWindows = true;
        showCase(s, c);
        auto screen = screenAtFirstWait(s);
        const Event* wait = firstWait(s);

        // Starting values outside the screen, so the first drawn row replaces both. A blank row
        // gives a negative firstCol, which the test in the loop keeps out of the minimum.
        int first = 1000, last = -1;
        for (int r = 0; r < c.drawingRows; ++r) {
            EXPECT_GE(screen->firstCol(r), 0) << "row " << r << " of the drawing is blank";
            if (screen->firstCol(r) >= 0) first = std::min(first, screen->firstCol(r));
            last = std::max(last, screen->lastCol(r));
        }
        EXPECT_EQ(first, c.firstCol);
        EXPECT_EQ(last, c.lastCol);

        // The loop uses one index for both lists, so a table row with unequal lengths has to stop
        // the test before it reads past the end.
        ASSERT_EQ(c.rowColours.size(), c.blankRows.size());
        for (int r = 0; r < static_cast<int>(c.rowColours.size()); ++r) {
            if (c.blankRows[r]) {
                EXPECT_EQ(screen->row(r), "") << "row " << r;
                // The blank row is written as blanks, so its cells carry the colour.
                EXPECT_EQ(writtenFg(*screen, 0, r, wait), c.rowColours[r]) << "blank row " << r;
                continue;
            }
            for (int col = 0; col < kScanCols; ++col) {
                // A blank shows no foreground colour, so only cells with a visible character are
                // compared.
                if (screen->text(col, r, 1) == " ") continue;
                EXPECT_EQ(screen->fg(col, r), c.rowColours[r]) << "row " << r << " col " << col;
            }
        }
    }
}

TEST(WeatherScreens, EveryMessageSitsUnderItsPictureInItsColour) {
    for (const PictureCase& c : pictureCases()) {
        SCOPED_TRACE(c.name);
        Session s;
        showCase(s, c);
        auto screen = screenAtFirstWait(s);

        // The message begins right under the last listed row: 13 colours for the sunny picture put
        // its two lines on rows 13 and 14.
        const int top = static_cast<int>(c.rowColours.size());
        for (int i = 0; i < static_cast<int>(c.message.size()); ++i) {
            const std::string& line = c.message[i];
            const int r = top + i;
            EXPECT_EQ(screen->row(r), trimRight(line)) << "message row " << r;
            // row() gives the line without its trailing blanks, whereas text() is asked for the
            // full length and must give them back.
            EXPECT_EQ(screen->text(0, r, static_cast<int>(line.size())), line);
            // Trailing blanks leave no mark on the screen; they are in the output.
            EXPECT_NE(s.platform.text.find(line + "\n"), std::string::npos) << line;
            for (int col = 0; col < kScanCols; ++col) {
                if (screen->text(col, r, 1) == " ") continue;
                EXPECT_EQ(screen->fg(col, r), c.messageColour) << "row " << r << " col " << col;
            }
        }
        // Nothing below the message.
        EXPECT_EQ(lineCount(screen->dump()), top + static_cast<int>(c.message.size()));
    }
}

TEST(WeatherScreens, EveryScreenWaitsTwoAndAHalfSecondsThenClears) {
    for (const PictureCase& c : pictureCases()) {
        SCOPED_TRACE(c.name);
        Session s;
        showCase(s, c);
        // A single event also proves that no key press is asked for. The ASSERT guards the reads
        // of events[0] below.
        ASSERT_EQ(s.platform.events.size(), 1u);
        EXPECT_EQ(s.platform.events[0].kind, Event::Sleep);
        EXPECT_EQ(s.platform.events[0].ms, 2500);
        // The wait starts with the whole screen drawn...
        EXPECT_NE(screenAtFirstWait(s)->dump().find(trimRight(c.message.back())),
                  std::string::npos);
        // ...and the screen is blank afterwards, ready for the next one.
        EXPECT_EQ(s.screen().dump(), "");
        // The cursor has to be back in the top left corner, or the next screen's rows and columns
        // would be shifted.
        EXPECT_EQ(s.screen().cursorCol(), 0);
        EXPECT_EQ(s.screen().cursorRow(), 0);
    }
}

TEST(WeatherScreens, FixedTextsInsidePictures) {
    {
        SCOPED_TRACE("heatwave carets");
        Session s;
        GameState state = stateWith(75, 2, 5000);
        s.run([&] { showWeatherScreen(state); });
        auto screen = screenAtFirstWait(s);
        // Row 7 is the last of the picture's 8 rows; 6 blanks and 35 carets fill columns 6 to 40,
        // the same limits as in the table.
        EXPECT_EQ(screen->row(7), std::string(6, ' ') + std::string(35, '^'));
    }
    {
        SCOPED_TRACE("prize caption");
        Session s;
        s.platform.keepWindows = true;
        GameState state = stateWith(50, 1, 5000);
        s.run([&] { showEventScreen(state); });
        auto screen = screenAtFirstWait(s);
        EXPECT_EQ(screen->row(15), "           *Each bag is filled with dimes lol");
        EXPECT_EQ(screen->lastCol(15), 44);
        // The caption has 34 characters from column 11, so it ends at 44. writtenFg is used
        // because the blanks between the words are checked too, where the table test skips blank
        // cells.
        for (int col = 11; col <= 44; ++col)
            EXPECT_EQ(writtenFg(*screen, col, 15, firstWait(s)), 14) << col;
    }
    {
        SCOPED_TRACE("raspberry bubble");
        Session s;
        GameState state = stateWith(50, 7, 5000);
        s.run([&] { showEventScreen(state); });
        auto screen = screenAtFirstWait(s);
        // On the middle tongue row, to the right of the tongue, in the tongue's red.
        EXPECT_EQ(screen->text(31, 13, 10), "Pttthhhhh!");
        // The ten characters fill columns 31 to 40. Row 13 lies in the middle of the three rows,
        // 12 to 14, that the consolation picture has in colour 12.
        for (int col = 31; col < 41; ++col) EXPECT_EQ(screen->fg(col, 13), 12) << col;
    }
}

// The name goes in untrimmed, with its own blanks next to those of the sentence. The line is the
// second of the message, so it is on row 22 under 21 rows of rain.
TEST(WeatherScreens, RainLineCarriesTheNameAsTyped) {
    const std::pair<std::string, std::string> cases[] = {
        {"", " Little  wants to sell lemonade."},  // two blanks where the name would be
        {"Anna Lee", " Little Anna Lee wants to sell lemonade."},
        {"  x  ", " Little   x   wants to sell lemonade."},
    };
    for (const auto& [name, line] : cases) {
        SCOPED_TRACE("name '" + name + "'");
        Session s;
        GameState state = stateWith(85, 2, 5000, name);
        s.run([&] { showWeatherScreen(state); });
        auto screen = screenAtFirstWait(s);
        EXPECT_EQ(screen->row(22), trimRight(line));
        EXPECT_NE(s.platform.text.find(line + "\n"), std::string::npos);
    }
}

// A band of rolls and how its screen shows: the start of its first message
// line, on the row just under its picture.
struct Band {
    // Both ends belong to the band.
    int low, high;
    int messageRow;
    const char* start;
};

TEST(WeatherScreens, EveryWeatherRollShowsItsBand) {
    const Band bands[] = {
        {0, 50, 13, "  It's sunny today!"},
        {51, 70, 11, "       It's cloudy today!"},
        {71, 80, 8, " It's a heatwave!!!"},
        {81, 90, 21, " Rain, Rain, go away."},
        {91, 95, 26, "  Yay! It's finally snowing!"},
        {96, 99, 24, "         Oh dear... It seems like a meteor"},
    };
    // The next roll not yet covered. Each band must start exactly there, so a gap or an overlap
    // fails: after 0 to 50 it is 51, the low end of the cloudy band.
    int next = 0;
    for (const Band& band : bands) {
        ASSERT_EQ(band.low, next) << "the table must cover every roll once";
        next = band.high + 1;
        for (int roll = band.low; roll <= band.high; ++roll) {
            SCOPED_TRACE("weather " + std::to_string(roll));
            Session s;
            GameState state = stateWith(roll, 2, 1000000);
            ASSERT_EQ(s.run([&] { showWeatherScreen(state); }), -1);
            // rfind with position 0 can match only at the start of the row, so a result of 0 means
            // that the row begins with this text.
            EXPECT_EQ(screenAtFirstWait(s)->row(band.messageRow).rfind(band.start, 0), 0u);
        }
    }
    EXPECT_EQ(next, 100);
}

// Rolls 2 to 9 share the consolation screen. The message rows 26, 17 and 16 are the numbers of
// rows that the picture table lists above each message.
TEST(WeatherScreens, EveryEventRollShowsItsEvent) {
    const Band events[] = {
        {0, 0, 26, " Alas! It seems that you have been burgled"},
        {1, 1, 17, "  YIPPEE! You won the prize"},
        {2, 9, 16, " LOL! Your stand isn't good enough"},
    };
    for (const Band& event : events) {
        for (int roll = event.low; roll <= event.high; ++roll) {
            SCOPED_TRACE("event " + std::to_string(roll));
            Session s;
            GameState state = stateWith(50, roll, 1000000);
            ASSERT_EQ(s.run([&] { showEventScreen(state); }), -1);
            EXPECT_EQ(screenAtFirstWait(s)->row(event.messageRow).rfind(event.start, 0), 0u);
        }
    }
}

struct BillCase {
    bool weather;
    int roll;
    std::int64_t cashBefore;
    int status;  // 0 when the program ends through bankruptcy, -1 when it goes on
    // Equals cashBefore when the game ends, because a bill that cannot be met is not taken off.
    std::int64_t cashAfter;
};

// The limits are strict: a player with exactly 2000 cents goes bankrupt on the meteor, while 2001
// pays and keeps 1. The same holds for 500 and 501 at the burglary. The prize row with 10000000000
// cents is beyond 32 bits, so cash must stay 64 bits wide throughout.
TEST(WeatherScreens, MeteorAndEventsChangeTheCashOrEndTheGame) {
    const BillCase cases[] = {
        // Meteor repair: needs more than 2000 cents.
        {true, 96, 2000, 0, 2000},
        {true, 99, 2001, -1, 1},
        {true, 97, 1000, 0, 1000},  // the most any first day can hold
        {true, 98, 0, 0, 0},
        {true, 96, 987654, -1, 985654},
        // No other weather touches the cash.
        {true, 0, 0, -1, 0},
        {true, 70, 2000, -1, 2000},
        {true, 80, 2000, -1, 2000},
        {true, 90, 1, -1, 1},
        {true, 95, 2000, -1, 2000},
        // Burglary: needs more than 500 cents.
        {false, 0, 500, 0, 500},
        {false, 0, 501, -1, 1},
        {false, 0, 0, 0, 0},
        {false, 0, 20000, -1, 19500},
        // The prize and the consolation dollar, whatever the cash.
        {false, 1, 0, -1, 1000},
        {false, 1, 500, -1, 1500},
        {false, 1, 10000000000LL, -1, 10000001000LL},
        {false, 2, 0, -1, 100},
        {false, 5, 500, -1, 600},
        {false, 9, 2000, -1, 2100},
    };
    for (const BillCase& c : cases) {
        SCOPED_TRACE(std::string(c.weather ? "weather " : "event ") + std::to_string(c.roll) +
                     " with " + std::to_string(c.cashBefore) + " cents");
        Session s;
        GameState state = stateWith(c.weather ? c.roll : 50, c.weather ? 2 : c.roll, c.cashBefore);
        int status = s.run([&] { c.weather ? showWeatherScreen(state) : showEventScreen(state); });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(state.totalCash, c.cashAfter);
    }
}

// Both cases hold exactly the amount of the bill, the largest sum that still ends the game, and so
// lead from the day's screen into bankruptcy.
TEST(WeatherScreens, BankruptcyComesAfterTheScreenHasGone) {
    const std::pair<BillCase, const char*> cases[] = {
        {{true, 96, 2000, 0, 2000}, "meteor has crashed"},
        {{false, 0, 500, 0, 500}, "burgled by"},
    };
    for (const auto& [c, words] : cases) {
        SCOPED_TRACE(words);
        Session s;
        GameState state = stateWith(c.weather ? c.roll : 50, c.weather ? 2 : c.roll, c.cashBefore);
        ASSERT_EQ(s.run([&] { c.weather ? showWeatherScreen(state) : showEventScreen(state); }), 0);
        // The bankruptcy screen waits for a key; by then the wait is over and
        // the day's screen has been cleared away.
        ASSERT_GE(s.platform.events.size(), 2u);
        EXPECT_EQ(s.platform.events[0].kind, Event::Sleep);
        EXPECT_EQ(s.platform.events[0].ms, 2500);
        const Event& pause = s.platform.events.back();
        EXPECT_EQ(pause.kind, Event::Pause);
        // Replays the output up to the key wait, which shows that the day's words had gone before
        // the player was asked for a key.
        EXPECT_EQ(screenTextAt(s.platform.output, pause.offset).find(words), std::string::npos);
        EXPECT_EQ(s.screen().dump().find(words), std::string::npos);
    }
}

TEST(WeatherScreens, MeteorAndBurglaryOnTheSameDay) {
    {
        SCOPED_TRACE("2400 cents: the meteor leaves 400, the burglary ends the game");
        Session s;
        GameState state = stateWith(96, 0, 2400);
        int status = s.run([&] {
            showWeatherScreen(state);
            showEventScreen(state);
        });
        EXPECT_EQ(status, 0);
        // The 400 cents show that the meteor was paid and the burglary was not. Two waits prove
        // that the burglary screen was shown in full before the game ended.
        EXPECT_EQ(state.totalCash, 400);
        EXPECT_NE(s.platform.text.find("burgled by"), std::string::npos);
        EXPECT_EQ(s.platform.sleeps(), (std::vector<int>{2500, 2500}));
    }
    {
        SCOPED_TRACE("2501 cents: both paid, 1 cent left");
        Session s;
        GameState state = stateWith(99, 0, 2501);
        int status = s.run([&] {
            showWeatherScreen(state);
            showEventScreen(state);
        });
        EXPECT_EQ(status, -1);
        // 2501 - 2000 leaves 501, one cent more than the burglary needs, so this is the smallest
        // sum that survives both.
        EXPECT_EQ(state.totalCash, 1);
    }
    {
        SCOPED_TRACE("a meteor that bankrupts shows no event screen");
        Session s;
        // The event is the prize, so a call that wrongly went on to showEventScreen would show
        // YIPPEE and add 1000 cents. The single 2500 also shows that the bankruptcy screen adds no
        // timed wait.
        GameState state = stateWith(96, 1, 2000);
        int status = s.run([&] {
            showWeatherScreen(state);
            showEventScreen(state);
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(state.totalCash, 2000);
        EXPECT_EQ(s.platform.text.find("YIPPEE"), std::string::npos);
        EXPECT_EQ(s.platform.sleeps(), (std::vector<int>{2500}));
    }
}

TEST(WeatherScreens, ADayOpensWithOneWeatherAndOneEventScreen) {
    Session s;
    GameState state = stateWith(30, 1, 700);
    ASSERT_EQ(s.run([&] {
        showWeatherScreen(state);
        showEventScreen(state);
    }),
              -1);
    ASSERT_EQ(s.platform.sleeps(), (std::vector<int>{2500, 2500}));
    // Each wait shows one screen: the sun first, then the money bags alone on
    // a fresh screen.
    const std::string first = screenTextAt(s.platform.output, s.platform.events[0].offset);
    const std::string second = screenTextAt(s.platform.output, s.platform.events[1].offset);
    EXPECT_NE(first.find("It's sunny today!"), std::string::npos);
    EXPECT_EQ(first.find("YIPPEE"), std::string::npos);
    EXPECT_NE(second.find("YIPPEE"), std::string::npos);
    EXPECT_EQ(second.find("It's sunny today!"), std::string::npos);
    EXPECT_EQ(s.screen().dump(), "");
    // The sunny day costs nothing and the prize adds 1000 cents to the 700.
    EXPECT_EQ(state.totalCash, 1700);
}

}  // namespace
