// The two screens that open every day: the weather, then the day's event.
// Each is a picture with a short message, held for 2.5 seconds. A meteor or
// a burglary is billed only after its screen has gone, so the player reads
// the bad news first and then pays, or meets the bankruptcy screen on a
// blank console.
#include "screens/weather.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/colors.h"
#include "console/console.h"
#include "rules/weather.h"
#include "screens/ending.h"
#include "screens/format.h"

namespace {

// How long each screen stays up.
constexpr int kHoldMs = 2500;

// Messages under the pictures, blanks and all.
constexpr std::string_view kSunnyMessage[] = {"  It's sunny today! It's a known fact ",
                                              "  that lemonade tastes better in sun! "};
constexpr std::string_view kCloudyMessage[] = {"       It's cloudy today! Lemonade doesn't ",
                                               "       taste as good, but it's still great!"};
constexpr std::string_view kHeatwaveMessage[] = {" It's a heatwave!!! Lemonade sales are",
                                                 " on (Bad pun alert) fire!!! XDDDDDDDDD"};
constexpr std::string_view kRainFirstLine = " Rain, Rain, go away. Come back another day.";
// The second rain line puts the player's name between these two.
constexpr std::string_view kRainBeforeName = " Little ";
constexpr std::string_view kRainAfterName = " wants to sell lemonade.";
constexpr std::string_view kSnowMessage[] = {"  Yay! It's finally snowing! But... studies show",
                                             "  that lemonade tastes bad in snow... Oh well..."};
constexpr std::string_view kMeteorMessage[] = {
    "         Oh dear... It seems like a meteor has crashed  ",
    "         into your stand! It will cost $20 to repair it. "};
constexpr std::string_view kBurglaryMessage[] = {" Alas! It seems that you have been burgled by",
                                                 " some burglars! They stole $5 from you!    :/"};
constexpr std::string_view kPrizeCaption = "           *Each bag is filled with dimes lol";
constexpr std::string_view kPrizeMessage[] = {
    "  YIPPEE! You won the prize for the best squeezeborough!",
    " The LTG (Lemonade Tasting Group) has given you $10 (lol)"};
constexpr std::string_view kConsolationMessage[] = {
    " LOL! Your stand isn't good enough for an award,  ",
    "but hey, at least you weren't burgled, right? lol ",
    "Anyway, here's a dollar so you don't go broke XD  "};

// Told, each picture is one short line with what it does to the day, then
// its joke as a sentence, less what the short line said already and the
// faces made of letters (XD, :/), which a reader spells out. Sales are those of a cloudy day times
// the weather's factor.
struct ToldWeather {
    const char* picture;
    const char* joke;
};
constexpr ToldWeather kToldSunny = {"Sunny: a fifth more sales.",
                                    "It's a known fact that lemonade tastes better in sun!"};
constexpr ToldWeather kToldCloudy = {"Cloudy: the usual sales.",
                                     "Lemonade doesn't taste as good, but it's still great!"};
constexpr ToldWeather kToldHeatwave = {"A heatwave: half as many sales again.",
                                       "Lemonade sales are on (bad pun alert) fire!!!"};
constexpr ToldWeather kToldSnow = {
    "Snow: only a fifth of the usual sales.",
    "Yay! It's finally snowing! But studies show that lemonade tastes bad in snow... Oh well..."};
constexpr ToldWeather kToldMeteor = {
    "A meteor: the usual sales, but a repair to pay.",
    "Oh dear... It seems like a meteor has crashed into your stand! It will cost $20 to repair "
    "it."};
constexpr const char* kToldRain = "Rain: only half the usual sales.";
constexpr const char* kToldBurglary =
    "Alas! It seems that you have been burgled by some burglars! They stole $5 from you!";
constexpr const char* kToldPrize =
    "YIPPEE! You won the prize for the best squeezeborough! The LTG (Lemonade Tasting Group) "
    "has given you $10 (lol), in bags of dimes.";
constexpr const char* kToldConsolation =
    "LOL! Your stand isn't good enough for an award, but at least you weren't burgled! "
    "Here's a dollar so you don't go broke.";

void tellWeather(const ToldWeather& told) {
    tell(told.picture);
    tellJoke(told.joke);
}

// The raspberry's face rows come first; the rows after them are the tongue.
constexpr std::size_t kRaspberryFaceRows = 12;

// Pictures: each row is written from column 0, so the leading blanks place it.
// clang-format off
// Sunny: the sun beaming, rays on every side.
const char* const kSunny[] = {
    R"(                   ||)",
    R"(           \       ||       /)",
    R"(            \    ______    /)",
    R"(              .-'      '-.)",
    R"(             /            \)",
    R"(          - |   (o)  (o)   | -)",
    R"(         -- |              | --)",
    R"(          - |   \      /   | -)",
    R"(             \   '.__.'   /)",
    R"(              '-.______.-')",
    R"(            /      ||      \)",
    R"(           /       ||       \)",
};

// Cloudy: a bank of heaped clouds.
const char* const kCloudy[] = {
    R"(                      .--.)",
    R"(                   .-(    )-.  .--.)",
    R"(                  (          )(    )-.)",
    R"(               .--'                   ))",
    R"(              (                    .-')",
    R"(               '-._   .--.     _.-')",
    R"(                 .-'-(    )-'--'---.)",
    R"(              .-'                   '-.)",
    R"(             (                         ))",
    R"(              '-.____.--.____.--.___.-')",
};

// Heatwave: smoke puffs over flames on a bed of 35 carets (columns 6-40).
const char* const kHeatwave[] = {
    R"(         (  )         ( )        (  ))",
    R"(       (    )   ( )       (   )      ( ))",
    R"(         (  ( )        (      ( )   ()",
    R"(         )\      )     )\     )     )\)",
    R"(        / ) (   ( \   / ) (  ( \   / ) ()",
    R"(       ( (  \) ) ) ( ( (  \)) ) ( ( (  \))",
    R"(       )\_)_/((\_(_/))\_)_/(\_(_/))\_)_/()",
    R"(      ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^)",
};

// Rain: a storm cloud with the rain slanting down under it.
const char* const kRain[] = {
    R"(                 .--.        .-.)",
    R"(            .--.(    )--.  .(   )-.)",
    R"(         .-(            '--'       '-.)",
    R"(       .(                             ).)",
    R"(      (    ~~~~~     ~~~~~~     ~~~~    ))",
    R"(     (                                  ))",
    R"(    (    ~~~~~~    ~~~~~~    ~~~~~~      ))",
    R"(   (                                     ))",
    R"(    '--.___.--.___.--.___.--.___.--.__.-')",
    R"(         /     /           /           /)",
    R"(        /           /     /           /)",
    R"(       /           /           /     /)",
    R"(            /     /           /)",
    R"(           /           /     /)",
    R"(    /     /           /           /     /)",
    R"(               /     /           /)",
    R"(              /           /     /)",
    R"(       /     /           /           /)",
    R"(      /           /     /           /)",
    R"(     /           /           /     /)",
    R"(          /     /           /           /)",
};

// Snow: a snowman in a top hat on a snow bank, flakes all about.
const char* const kSnow[] = {
    R"(        *                *              *)",
    R"(            *        _________      *)",
    R"(       *            |         |           *)",
    R"(                    |=========| *)",
    R"(          *     ____|_________|____   *)",
    R"(       \|/        /   O   O   \          \|/)",
    R"(        \         |     >     |           /)",
    R"(         \___     \  '.___.'  /       ___/)",
    R"(             \___  '-._____.-'    ___/)",
    R"(                .-'     o     '-.           *)",
    R"(         *     /        o        \)",
    R"(               |        o        |    *)",
    R"(      *        \        o        /)",
    R"(                '-.           .-'        *)",
    R"(          *    .-'             '-.)",
    R"(             .'                   '.   *)",
    R"(       *    /                       \)",
    R"(            |                       |      *)",
    R"(        *   |                       |)",
    R"(            \                       /   *)",
    R"(      *   __'.                   .'__)",
    R"(         .-'  '-._______________.-'  '-.)",
    R"(       .'     .           '         .    '.)",
    R"(      (   '       .    '      .      '    ))",
    R"(      (      .        .     '        .    ))",
    R"(      '~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~')",
};

// Meteor: the mushroom cloud of the impact.
const char* const kMeteor[] = {
    R"(                   _.-~~-._ _.-~~~-._ _.-~~-._)",
    R"(               .-'        '~'       '~'        '-.)",
    R"(            .'   .-~-.       .-~~~-.       .-~-.   '.)",
    R"(           (    (     )     (       )     (     )    ))",
    R"(          (      '-~-'  .-.  '-~~~-'  .-.  '-~-'      ))",
    R"(          (   .-.        '-'   .~.   '-'        .-.   ))",
    R"(           '. '-' .-~~-.       '~'       .-~~-. '-' .')",
    R"(             '-.__ '-~~-' __.-~~~~~-.__ '-~~-' __.-')",
    R"(               '~~--..__.-' )       ( '-.__..--~~')",
    R"(                            (       ))",
    R"(                             )     ()",
    R"(                      .-~~~-(       )-~~~-.)",
    R"(                     (       )     (       ))",
    R"(                      '-~~~-(       )-~~~-')",
    R"(                             )     ()",
    R"(                            (       ))",
    R"(                           )         ()",
    R"(                      _.-~'           '~-._)",
    R"(                 .-~'   .-~~-.     .-~~-.   '~-.)",
    R"(              .-'     (      )     (      )     '-.)",
    R"(            (   .-.     '-~~-'     '-~~-'     .-.   ))",
    R"(           (   (   )  .   *   .   .   *   .  (   )   ))",
    R"(          '~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~')",
};


// Burglary: a burglar bent under his sack of loot.
const char* const kBurglar[] = {
    R"(               _.-~~~~~~~-._)",
    R"(            .-'   $     $   '-.)",
    R"(          .'   $     $     $   '.)",
    R"(         /  $     $  LOOT   $    \)",
    R"(        |     $     $     $    $  |)",
    R"(        |  $     $     $     $   .'.)",
    R"(         \    $     $     $    .'  )))",
    R"(          '.      $     $   .-'   //)",
    R"(            '-.___________.-'    //)",
    R"(          .-=================-. //  ____)",
    R"(         /=====================/mm /____\)",
    R"(        |=====================|  /|=(o)=|)",
    R"(        |=====================| / |     >)",
    R"(         \===================/ /   \ '~~/)",
    R"(          |=====|'---------'_/     '--')",
    R"(          |  |  |)",
    R"(          |  |  |)",
    R"(          |  |  \)",
    R"(          |  |\  \)",
    R"(          |  | \  \)",
    R"(          |  |  \  \)",
    R"(          |  |   \  \)",
    R"(          |  |    \  \)",
    R"(         _|  |_    \  \__)",
    R"(        (______)    \____))",
};

// Prize: three money bags in a heap; the caption goes under them.
const char* const kMoneyBags[] = {
    R"(                      \\|//)",
    R"(                       )=()",
    R"(                    .-'_|_'-.)",
    R"(                   /  ( |    \)",
    R"(                  |    '-.    |)",
    R"(                  |     | )   |)",
    R"(                   \   -|-'  /)",
    R"(              \\|// '-._|_.-' \\|//)",
    R"(               )=(             )=()",
    R"(             .-'_|_'-.      .-'_|_'-.)",
    R"(            /  ( |    \    /  ( |    \)",
    R"(           |    '-.    |  |    '-.    |)",
    R"(           |     | )   |  |     | )   |)",
    R"(            \   -|-'  /    \   -|-'  /)",
    R"(             '-._|_.-'      '-._|_.-')",
};

// Consolation: a goggle-eyed face blowing a raspberry; the last rows are
// its tongue and speech bubble.
const char* const kRaspberry[] = {
    R"(              .-"""-.    .-"""-.)",
    R"(             /       \  /       \)",
    R"(            |   .-.   ||   .-.   |)",
    R"(            |  ( @ )  ||  ( @ )  |)",
    R"(            |   '-'   ||   '-'   |)",
    R"(             \       /  \       /)",
    R"(           .-'-.___.-'  '-.___.-'-.)",
    R"(           |          __          |)",
    R"(           |         (__)         |)",
    R"(           \     .-''''''''-.     /)",
    R"(            '.   (  ======  )   .')",
    R"(              '-.__'-.__.-'__.-')",
    R"(                   (  ||  )   .-----------.)",
    R"(                    \ || /   < Pttthhhhh! |)",
    R"(                     '--'     '-----------')",
};

// clang-format on

template <std::size_t N>
std::size_t widthOf(const char* const (&rows)[N]) {
    std::size_t width = 0;
    for (const char* row : rows) width = std::max(width, std::strlen(row));
    return width;
}

// One row of a picture, padded with blanks to the picture's width.
void writeRow(std::string_view row, std::size_t width) {
    writeText(row);
    if (row.size() < width) writeBlanks(static_cast<int>(width - row.size()));
    writeText("\n");
}

template <std::size_t N>
void writePicture(const char* const (&rows)[N], WORD colour) {
    setForegroundColor(colour);
    const std::size_t width = widthOf(rows);
    for (const char* row : rows) writeRow(row, width);
}

template <std::size_t N>
void writeMessage(const std::string_view (&lines)[N], WORD colour) {
    setForegroundColor(colour);
    for (std::string_view line : lines) writeRow(line, 0);
}

// The screen stays up for the player to read, then goes.
void holdAndClear() {
    sleepMs(kHoldMs);
    clearScreen();
}

// The bill is paid only from a larger sum, so at least a cent is left;
// otherwise the stand is bankrupt and the program ends here. Told, what
// was paid and the cash left (paid says how: "A burglar took").
void payOrLose(GameState& state, std::int64_t bill, const std::string& paid) {
    if (state.totalCash <= bill) {
        tell(paid + " " + formatMoney(bill) + ", and your cash of " + formatMoney(state.totalCash) +
             " cannot pay it.");
        Lose(state);
    }
    state.totalCash -= bill;
    tell(paid + " " + formatMoney(bill) + ". Cash " + formatMoney(state.totalCash) + ".");
}

// Told: the money and the cash; what gave it, when its joke was not told
// (brief, the second time).
void receive(GameState& state, std::int64_t money, bool joked, const char* what) {
    state.totalCash += money;
    tell((joked ? std::string("You get ") : std::string(what) + ": you get ") + formatMoney(money) +
         ". Cash " + formatMoney(state.totalCash) + ".");
}

void showRain(const GameState& state) {
    writePicture(kRain, fBRIGHT_TEAL);
    setForegroundColor(fBRIGHT_WHITE);
    writeRow(kRainFirstLine, 0);
    std::string second(kRainBeforeName);
    second += state.name;
    second += kRainAfterName;
    writeRow(second, 0);
    tell(kToldRain);
    tellJoke("Rain, rain, go away. Come back another day. Little " + state.name +
             " wants to sell lemonade.");
}

// The meteor's rows alternate red and white, starting red; the blank row
// under it is the next white one.
void showMeteor() {
    const std::size_t width = widthOf(kMeteor);
    std::size_t row = 0;
    for (const char* text : kMeteor) {
        setForegroundColor(row++ % 2 == 0 ? fBRIGHT_RED : fWHITE);
        writeRow(text, width);
    }
    setForegroundColor(fWHITE);
    writeRow("", width);
    writeMessage(kMeteorMessage, fBRIGHT_WHITE);
}

void showPrize() {
    const std::size_t width = std::max(widthOf(kMoneyBags), kPrizeCaption.size());
    setForegroundColor(fYELLOW);
    for (const char* row : kMoneyBags) writeRow(row, width);
    writeRow(kPrizeCaption, width);
    writeRow("", width);
    writeMessage(kPrizeMessage, fYELLOW);
}

void showConsolation() {
    const std::size_t width = widthOf(kRaspberry);
    std::size_t row = 0;
    for (const char* text : kRaspberry) {
        if (row == 0) setForegroundColor(fBRIGHT_WHITE);
        if (row == kRaspberryFaceRows) setForegroundColor(fBRIGHT_RED);
        writeRow(text, width);
        ++row;
    }
    setForegroundColor(fYELLOW);
    writeRow("", width);
    writeMessage(kConsolationMessage, fYELLOW);
}

}  // namespace

void showWeatherScreen(GameState& state) {
    const WeatherBand band = weatherBand(state.weather);
    // The day opens here, where a listener starts to hear it.
    tell("Day " + std::to_string(state.day) + " of " + std::to_string(state.maxDays) + ".");
    switch (band) {
        case WeatherBand::Sunny:
            writePicture(kSunny, fYELLOW);
            writeRow("", widthOf(kSunny));
            writeMessage(kSunnyMessage, fYELLOW);
            tellWeather(kToldSunny);
            break;
        case WeatherBand::Cloudy:
            writePicture(kCloudy, fBRIGHT_WHITE);
            writeRow("", widthOf(kCloudy));
            writeMessage(kCloudyMessage, fBRIGHT_WHITE);
            tellWeather(kToldCloudy);
            break;
        case WeatherBand::Heatwave:
            writePicture(kHeatwave, fBRIGHT_RED);
            writeMessage(kHeatwaveMessage, fBRIGHT_RED);
            tellWeather(kToldHeatwave);
            break;
        case WeatherBand::Rain:
            showRain(state);
            break;
        case WeatherBand::Snow:
            writePicture(kSnow, fBRIGHT_WHITE);
            writeMessage(kSnowMessage, fBRIGHT_WHITE);
            tellWeather(kToldSnow);
            break;
        case WeatherBand::Meteor:
            showMeteor();
            tellWeather(kToldMeteor);
            break;
    }
    holdAndClear();
    if (band == WeatherBand::Meteor) payOrLose(state, kMeteorRepair, "The repair cost");
}

void showEventScreen(GameState& state) {
    const DayEvent event = dayEvent(state.additionalprofit);
    bool joked = true;
    switch (event) {
        case DayEvent::Burglary:
            writePicture(kBurglar, fWHITE);
            writeRow("", widthOf(kBurglar));
            writeMessage(kBurglaryMessage, fBRIGHT_WHITE);
            joked = tellJoke(kToldBurglary);
            break;
        case DayEvent::Prize:
            showPrize();
            joked = tellJoke(kToldPrize);
            break;
        case DayEvent::Consolation:
            showConsolation();
            joked = tellJoke(kToldConsolation);
            break;
    }
    holdAndClear();
    switch (event) {
        case DayEvent::Burglary:
            payOrLose(state, kBurglaryLoss, "A burglar took");
            break;
        case DayEvent::Prize:
            receive(state, kPrizeMoney, joked, "The prize");
            break;
        case DayEvent::Consolation:
            receive(state, kConsolationMoney, joked, "Consolation");
            break;
    }
}
