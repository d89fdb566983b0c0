#include "driver.h"

#include <memory>

#include "console/console.h"
#include "console/input.h"
#include "console/platform.h"
#include "journal/journal.h"
#include "journal/replay.h"
#include "rules/market.h"
#include "rules/random.h"
#include "screens/ending.h"
#include "screens/opening.h"
#include "screens/purchase.h"
#include "screens/report.h"
#include "screens/sales.h"
#include "screens/setup.h"
#include "screens/watching.h"
#include "screens/weather.h"

namespace {

GameEndHandler toldOfEnd = nullptr;
DayEndHandler toldOfDay = nullptr;
bool journaled = false;  // the run keeps a journal, so a game cut off is kept
bool watching = false;   // a recording watched (--replay) loses nothing when it stops
bool named = false;      // the player's name is taken: before it there is no game to keep

// Told, what a way out now (Ctrl-D, Ctrl-C) does to the game: it is kept
// while its journal is written as it goes.
void updateFarewell() {
    if (watching) {
        setFarewell("");
    } else if (!journaled || !named) {
        setFarewell("The game stops here, and is not kept.");
    } else if (journalTrouble().empty()) {
        setFarewell("The game stops here, and is kept: start the game again to go on with it.");
    } else {
        setFarewell("The game stops here; it could not be kept.");
    }
}

// A game's end is noted in the journal and its recording kept before its
// result is told: a cut at any step leaves the game to resume, or its
// result with its recording. A resumed run passing an end it had noted
// tells the same result again (the same run, game and time), which the
// hall of fame holds once. A bankruptcy ends the run: its journal goes.
void gameEnded(const GameState& state, GameResult result) {
    GameState ended = state;
    ended.endedAt = journalGameEnded(state.game, platform().calendarSeconds());
    if (toldOfEnd && ended.endedAt != 0) toldOfEnd(ended, result);
    if (result == GameResult::Bankrupt) {
        finishJournal();
        setFarewell("");  // the game is over and recorded: nothing more to lose
    }
}

}  // namespace

void resetGame(GameState& state) {
    ++state.game;
    state.numSugar = 0.0;
    state.numLemons = 0.0;
    state.numWater = 0.0;
    state.maxDays = 0;
    state.day = 0;
    state.season.clear();
}

void drawStartingCash(GameState& state) {
    state.totalCash = nextRandom() % 501 + 500;
    state.startCash = state.totalCash;
}

void startDay(GameState& state) {
    ++state.day;
    state.additionalprofit = nextRandom() % 10;
    state.weather = nextRandom() % 100;
}

void playDay(GameState& state) {
    startDay(state);
    journalDay(state.game, state.day, state.maxDays);
    updateFarewell();
    sleepMs(1500);
    clearScreen();
    showWeatherScreen(state);
    showEventScreen(state);
    showDayReport(state);
    rollMarketPrices(state);
    showShopPanel(state);
    journalQuestion("how many bags of sugar to buy");
    askPurchase(state, Good::Sugar);
    journalQuestion("how many lemons to buy");
    askPurchase(state, Good::Lemons);
    journalQuestion("how many liters of water to buy");
    askPurchase(state, Good::Water);
    checkStock(state);
    journalQuestion("the price of a glass");
    askPrice(state);
    journalQuestion("the day's sales, a key to go on");
    showSalesScreen(state);
    state.season.push_back({state.day, state.weather, state.additionalprofit, state.buySugar,
                            state.buyLemons, state.buyWater, state.price, state.numSales,
                            state.income, state.totalCash});
    if (toldOfDay) toldOfDay(state);
}

int runProgram(const RunOptions& options) {
    setQuickWaits(options.quick);
    setBriefTelling(options.brief);
    toldOfEnd = options.gameEnded;
    toldOfDay = options.dayEnded;
    setGameEndHandler(gameEnded);
    GameState state;
    state.seed = options.haveSeed ? options.seed : platform().calendarSeconds();
    Platform& real = platform();
    std::unique_ptr<ReplayPlatform> replay;
    if (options.watch) {
        state.seed = options.watch->seed;
        replay = std::make_unique<ReplayPlatform>(real, options.watch->answers,
                                                  ReplayPlatform::Mode::Watch);
        replay->quick = options.quick;
        replay->atEnd = showWatchingEnd;
        setCurrentPlatform(*replay);
        showWatchingTitle({options.watch->name, options.watchedEndedAt});
    } else if (options.resume) {
        state.seed = options.resume->record.seed;
        replay = std::make_unique<ReplayPlatform>(real, options.resume->record.answers);
        setCurrentPlatform(*replay);
        resumeJournal(*options.resume);
    } else if (options.journal) {
        startJournal(options.program, state.seed);
    } else {
        closeJournal();  // nothing of an earlier run's journal is this run's
    }
    if (!options.watch && (options.resume || options.journal)) state.run = journalRun();
    seedRandom(static_cast<std::uint32_t>(state.seed));
    journaled = options.journal || options.resume;
    watching = options.watch != nullptr;
    named = false;
    updateFarewell();
    showOpeningScreens();
    journalQuestion("your name");
    askName(state);
    journalName(state.name);
    named = true;
    updateFarewell();
    do {
        resetGame(state);
        if (options.fixedDays > 0 && state.game == 1) {
            state.maxDays = options.fixedDays;
            state.incomeGoal = options.fixedGoal;
            showTerms(options.fixedTerms);
        } else {
            journalQuestion("how many days to play");
            askDays(state);
            journalQuestion("the cash to aim for");
            askGoal(state);
        }
        drawStartingCash(state);
        clearScreen();
        do {
            playDay(state);
        } while (state.day < state.maxDays);
        journalQuestion("whether to play again");
    } while (showVerdict(state));
    finishJournal();
    setFarewell("");
    pauseScreen();
    setCurrentPlatform(real);
    return 0;
}
