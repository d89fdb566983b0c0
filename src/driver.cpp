#include "driver.h"

#include "console/console.h"
#include "console/input.h"
#include "console/platform.h"
#include "rules/market.h"
#include "rules/random.h"
#include "screens/ending.h"
#include "screens/opening.h"
#include "screens/purchase.h"
#include "screens/report.h"
#include "screens/sales.h"
#include "screens/setup.h"
#include "screens/weather.h"

void resetGame(GameState& state) {
    ++state.game;
    state.numSugar = 0.0;
    state.numLemons = 0.0;
    state.numWater = 0.0;
    state.maxDays = 0;
    state.day = 0;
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
    sleepMs(1500);
    clearScreen();
    showWeatherScreen(state);
    showEventScreen(state);
    showDayReport(state);
    rollMarketPrices(state);
    showShopPanel(state);
    askPurchase(state, Good::Sugar);
    askPurchase(state, Good::Lemons);
    askPurchase(state, Good::Water);
    checkStock(state);
    askPrice(state);
    showSalesScreen(state);
}

int runProgram(const RunOptions& options) {
    setQuickWaits(options.quick);
    setGameEndHandler(options.gameEnded);
    GameState state;
    state.seed = options.haveSeed ? options.seed : platform().calendarSeconds();
    seedRandom(static_cast<std::uint32_t>(state.seed));
    showOpeningScreens();
    askName(state);
    do {
        resetGame(state);
        askDays(state);
        askGoal(state);
        drawStartingCash(state);
        clearScreen();
        do {
            playDay(state);
        } while (state.day < state.maxDays);
    } while (showVerdict(state));
    pauseScreen();
    return 0;
}
