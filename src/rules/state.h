// Everything one run knows about the player's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a game that reached its end ended.
enum class GameResult { Win, Loss, Bankrupt };

// One day of a game as it went, for the season report.
struct DayRecord {
    int day = 0;
    int weather = 0;  // the weather roll, 0-99
    int event = 0;    // the event roll, 0-9
    int sugar = 0;    // bags bought
    int lemons = 0;
    int water = 0;            // liters bought
    int price = 0;            // cents a glass
    std::int64_t sold = 0;    // glasses
    std::int64_t income = 0;  // cents
    std::int64_t cash = 0;    // at the day's end, cents
};

// Money is whole cents. Cash, income, costs and glass counts are 64-bit so
// that a long, well-played game can never wrap; typed answers stay int.
struct GameState {
    std::string name;               // the player's name, as typed
    int price = 0;                  // price of a glass today, cents (1-100)
    std::int64_t totalCash = 0;     // cash in hand, cents
    int day = 0;                    // current day, from 1
    double numLemons = 0.0;         // lemons in stock
    double numWater = 0.0;          // liters of water in stock
    double numSugar = 0.0;          // 1 kg bags of sugar in stock
    int buyLemons = 0;              // lemons asked for at the lemon prompt
    int buySugar = 0;               // bags asked for at the sugar prompt
    int buyWater = 0;               // liters asked for at the water prompt
    double incomeGoal = 0.0;        // the cash wanted at the end, dollars
    int maxDays = 0;                // days in this game
    int costLemons = 0;             // today's price of a lemon, cents
    int costWater = 0;              // today's price of a liter of water, cents
    int costSugar = 0;              // today's price of a bag of sugar, cents
    std::int64_t totalCost = 0;     // cost of the purchase being asked for, cents
    std::int64_t maxGlasses = 0;    // glasses today's stock allows, after purchases
    std::int64_t numSales = 0;      // glasses sold today
    std::int64_t income = 0;        // today's takings, cents
    long long seed = 0;             // seeds the generator: the clock at start, or --seed
    int game = 0;                   // which game of the run, from 1
    std::string run;                // the run's identity, when it is kept (its journal's)
    long long endedAt = 0;          // when the game ended, as its journal has it (0: now)
    std::int64_t startCash = 0;     // this game's cash before its first day, cents
    int x = 0;                      // working column of the shop panel
    int y = 0;                      // working row of the shop panel
    int weather = 0;                // today's weather roll, 0-99
    int additionalprofit = 0;       // today's event roll, 0-9
    std::vector<DayRecord> season;  // this game's days that ended
};
