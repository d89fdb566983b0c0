#include "screens/sales.h"

#include "console/console.h"
#include "rules/sales.h"

void showSalesScreen(GameState& state) {
    clearScreen();
    settleSales(state);
    pauseScreen();
    clearScreen();
    consumeStock(state);
}
