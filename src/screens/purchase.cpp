#include "screens/purchase.h"

#include "console/input.h"
#include "rules/sales.h"

void askPurchase(GameState&, Good) {}

void checkStock(GameState& state) {
    state.maxGlasses = getMaxSales(state.numLemons, state.numWater, state.numSugar);
}

void askPrice(GameState& state) {
    while (!readInt(state.price) || state.price < 1 || state.price > 100) discardLine();
}
