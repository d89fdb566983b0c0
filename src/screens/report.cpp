#include "screens/report.h"

void showDayReport(const GameState&) {}
void showShopPanel(GameState& state) {
    showMarketWarnings(state);
}
void showMarketWarnings(GameState&) {}
