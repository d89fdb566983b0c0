#include "screens/opening.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "console/colors.h"
#include "console/console.h"

namespace {

// Loading, status and blank lines all fill the same width, the text set in
// place by its leading blanks.
constexpr int kLineWidth = 78;
// Title block lines are padded out to this width.
constexpr int kTitleWidth = 78;
// Full-screen request lines are padded out to this width.
constexpr int kRequestWidth = 66;
constexpr int kRequestWaitMs = 2500;

constexpr int kLoadingBlanks = 40;
constexpr std::string_view kLoadingText = "is loading...";
// Rows under the loading line that hold status lines or blank lines.
constexpr int kStatusRows = 3;

constexpr int kDoneBlanks = 31;
constexpr std::string_view kDoneText = "is finally done loading... :P";
constexpr int kByTheWayBlanks = 27;
constexpr std::string_view kByTheWayText = "Oh by the way, you should know that:";

// Quog (or someone very like him) asks for more room, holding up a lemon slice.
constexpr std::string_view kRequestPicture[] = {
    R"(                                                _________________)",
    R"(                                               | Please turn on  |)",
    R"(                                      (@)(@)(@)| fullscreen mode.|)",
    R"(                     __________      (@(@@)(@)@|  _______________|)",
    R"(                  .-'\   ||   /'-.   @@ o  o @@|/)",
    R"(                 /'.  \  ||  /  .'\  (@   <  @@))",
    R"(                /   '. \ || / .'   \ (@ \__/ @@) \|/)",
    R"(                |     '.\||/.'     |  __|  |__   | |)",
    R"(                |--------()==========/  \__/  \__| |)",
    R"(                |     .'/||\'.     | |   ()   |____/)",
    R"(                \   .' / || \ '.   / |   ()   |)",
    R"(                 \.'  /  ||  \  './  |   ()   |)",
    R"(                  '-./   ||   \.-'   [________])",
    R"(                     '--------'       |  ||  |)",
    R"(                                      |  ||  |)",
    R"(                                      |  ||  |)",
    R"(                                      |  ||  |)",
    R"(                                      |  ||  |)",
    R"(                                      |__||__|)",
    R"(                                     (___)(___))",
};

// The same in every loading frame and on the done screen: the name split
// round a lemon with Quog's own label on it.
constexpr std::string_view kTitleBlock[] = {
    R"()",
    R"(                     ____)",
    R"(                    / ___)   ____  _   _   ___   ___  _____   ___)",
    R"(                    \___ \  / _  || | | | / _ \ / _ \(___  ) / _ \)",
    R"(                     ___) )( (_| || |_| |(  __/(  __/  / _/ (  __/)",
    R"(                    (____/  \__  | \____| \___) \___) (____) \___))",
    R"(                               |_|)",
    R"()",
    R"(                                           .'.)",
    R"(                                         .'   '.)",
    R"(                                       .' .     '.)",
    R"(                                     .'      .    '.)",
    R"(                                    /     .     .   '.)",
    R"(                                   /   .     .     .  \)",
    R"(                                  / .     .     .      \)",
    R"(                                 /     .     .     .    \)",
    R"(                                /   .     .     .     .  \)",
    R"(                               | .   __________    .      |)",
    R"(                               |    / product  \      .   |)",
    R"(                               | .  |   of.    |   .      |)",
    R"(                               |    \___Quog___/      .   |)",
    R"(                               | .     .     .     .      |)",
    R"(                               |    .     .     .     .   |)",
    R"(                                \      .     .     .     /)",
    R"(                                 \  .     .     .     . /)",
    R"(                                  '.   .     .     .  .')",
    R"(                                    '.    .     .   .')",
    R"(                                      '.     .    .')",
    R"(                                        '.      .')",
    R"(                                          '.\/.')",
    R"(                                _                                       _)",
    R"(                               | |__    ___   ___   ___   _   _   ____ | |__)",
    R"(                               |  _ \  / _ \ | '_) / _ \ | | | | / _  ||  _ \)",
    R"(                               | (_) )( (_) )| |  ( (_) )| |_| |( (_| || | | |)",
    R"(                               |____/  \___/ |_|   \___/  \____| \__  ||_| |_|)",
    R"(                                                                 (___/)",
    R"()",
    R"()",
};

struct StatusLine {
    int blanks;
    std::string_view text;
    WORD color;
};

struct LoadingFrame {
    int statusCount;
    StatusLine status[kStatusRows];
    int waitMs;
};

// The loader's progress, honest until it is not.
constexpr LoadingFrame kFrames[] = {
    {1, {{45, "0%", fBRIGHT_GREEN}}, 300},
    {1, {{45, "1%", fBRIGHT_GREEN}}, 300},
    {1, {{45, "2%", fBRIGHT_GREEN}}, 300},
    {1, {{45, "3%", fBRIGHT_GREEN}}, 300},
    {1, {{45, "4%", fBRIGHT_GREEN}}, 300},
    {1, {{45, "5%", fBRIGHT_GREEN}}, 300},
    {1, {{45, "6%", fBRIGHT_GREEN}}, 300},
    {1, {{45, "7%", fBRIGHT_GREEN}}, 300},
    {1, {{45, "8%", fBRIGHT_TEAL}}, 300},
    {1, {{45, "9%", fBRIGHT_GREEN}}, 1000},
    {1, {{42, "-99999%", fBRIGHT_RED}}, 600},
    {2, {{42, "-99999%", fBRIGHT_RED}, {33, "Nein nein nein nein nein!!!!!", fBRIGHT_RED}}, 700},
    {3,
     {{42, "-99999%", fBRIGHT_RED},
      {33, "Nein nein nein nein nein!!!!!", fBRIGHT_RED},
      {44, "lol", fYELLOW}},
     200},
    {1, {{44, "10%", fBRIGHT_GREEN}}, 100},
    {1, {{44, "11%", fBRIGHT_TEAL}}, 100},
    {1, {{44, "12%", fBRIGHT_GREEN}}, 100},
    {1, {{44, "13%", fBRIGHT_TEAL}}, 100},
    {1, {{44, "14%", fBRIGHT_GREEN}}, 700},
    {1, {{44, "42%", fBRIGHT_GREEN}}, 800},
    {1, {{44, "420%", fBRIGHT_RED}}, 500},
    {2, {{44, "420%", fBRIGHT_RED}, {39, "Fine I'll stop...", fBRIGHT_GREEN}}, 500},
    {1, {{44, "43%", fBRIGHT_TEAL}}, 700},
    {1, {{44, "66%", fBRIGHT_GREEN}}, 700},
    {1, {{44, "69%", fBRIGHT_TEAL}}, 850},
    {1, {{44, "100%", fBRIGHT_GREEN}}, 850},
};

// The opening as told: the title once, then the
// briefing, a fact a line. The full-screen request and the loading have
// nothing to say to a listener and are left out, and the highest price is
// said where it matters, with the price question.
constexpr std::string_view kToldOpening[] = {
    "Squeezeborough, a product of Quog.",
    "A lemon makes 2 glasses of lemonade, a liter of water 4, and a 1 kg bag of sugar 20.",
    "Shopkeeper Quog will gradually lose body parts as you buy things, because he's so "
    "excited someone's actually visiting his shop.",
};

// Written as they stand, under the two centred done lines.
constexpr std::string_view kBriefing[] = {
    "1 liter of water makes 4 glasses of lemonade, a lemon makes 2 glasses of",
    "lemonade, and a 1kg bag of sugar makes 20 glasses of lemonade.",
    "",
    "That being said, a glass of lemonade contains 250ml of water, half a lemon, and",
    "50ml sugar.",
    "",
    "Also, shopkeeper Quog will gradually lose body parts as you buy things",
    "because he's so excited someone's actually visiting his shop.",
    "              P.S. Lemonade cannot cost more than $1.00!!! ",
};

// Row by row, padded from the constant blanks: nothing is allocated for
// it, though every loading frame writes the title block again.
template <std::size_t N>
void writePicture(const std::string_view (&lines)[N], int width) {
    for (std::string_view line : lines) {
        writeText(line);
        writeBlanks(width - static_cast<int>(line.size()));
        writeText("\n");
    }
}

// A text set in place by its leading blanks, filled out to the line width.
void writePlacedLine(int blanks, std::string_view text) {
    std::string out(blanks, ' ');
    out += text;
    out.resize(kLineWidth, ' ');
    out += '\n';
    writeText(out);
}

void writeTitleBlock() {
    writePicture(kTitleBlock, kTitleWidth);
}

void showLoadingFrame(const LoadingFrame& frame) {
    writeTitleBlock();
    setForegroundColor(fBRIGHT_WHITE);
    writePlacedLine(kLoadingBlanks, kLoadingText);
    for (int i = 0; i < frame.statusCount; ++i) {
        setForegroundColor(frame.status[i].color);
        writePlacedLine(frame.status[i].blanks, frame.status[i].text);
    }
    // Rows without a status line stay blank, in whatever colour is left.
    for (int i = frame.statusCount; i < kStatusRows; ++i) writePlacedLine(0, "");
    sleepMs(frame.waitMs);
    clearScreen();
}

}  // namespace

void showOpeningScreens() {
    initScreen(fYELLOW, bBLACK);
    writePicture(kRequestPicture, kRequestWidth);
    sleepMs(kRequestWaitMs);
    clearScreen();

    bool first = true;
    for (const LoadingFrame& frame : kFrames) {
        // The first frame is still yellow from initScreen.
        if (!first) setForegroundColor(fYELLOW);
        first = false;
        showLoadingFrame(frame);
    }

    setForegroundColor(fYELLOW);
    writeTitleBlock();
    setForegroundColor(fBRIGHT_GREEN);
    writePlacedLine(kDoneBlanks, kDoneText);
    writePlacedLine(kByTheWayBlanks, kByTheWayText);
    std::string briefing;
    for (std::string_view line : kBriefing) {
        briefing += line;
        briefing += '\n';
    }
    writeText(briefing);
    for (std::string_view line : kToldOpening) tell(line);
}
