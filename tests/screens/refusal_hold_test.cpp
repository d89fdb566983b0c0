// With --quick at a keyboard, a refusal that the game takes away stays on
// the screen until the player's next key, and that key is the first of
// the next answer; without --quick, and with piped input, the 2 s wait
// comes and goes as before.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/console.h"
#include "rules/state.h"
#include "screens/purchase.h"
#include "screens/setup.h"
#include "support/harness.h"

namespace {

struct Refusal {
    const char* where;
    std::string keys;     // the bad answer, then the good one
    std::string message;  // the refusal, as the screen shows it
    std::function<void(GameState&)> ask;
    std::function<int(const GameState&)> answer;  // the good answer, as taken
    int want;
};

GameState shopper() {
    GameState state;
    state.name = "Sam";
    state.maxDays = 5;
    state.totalCash = 900;
    state.costSugar = 50;
    state.costLemons = 20;
    state.costWater = 10;
    return state;
}

const Refusal kRefusals[] = {
    {"days", "x\n4\n", "Please enter a valid number!", [](GameState& s) { askDays(s); },
     [](const GameState& s) { return s.maxDays; }, 4},
    {"goal", "abc\n7\n", "You cannot roll in a letter, lol!", [](GameState& s) { askGoal(s); },
     [](const GameState& s) { return static_cast<int>(s.incomeGoal); }, 7},
    {"sugar", "abc\n3\n", "Please enter a NUMBER.",
     [](GameState& s) { askPurchase(s, Good::Sugar); },
     [](const GameState& s) { return static_cast<int>(s.numSugar); }, 3},
    {"lemons", "-2\n6\n", "negative amount of lemons!",
     [](GameState& s) { askPurchase(s, Good::Lemons); },
     [](const GameState& s) { return static_cast<int>(s.numLemons); }, 6},
    {"price", "0\n25\n", "Lemonade cannot cost", [](GameState& s) { askPrice(s); },
     [](const GameState& s) { return s.price; }, 25},
};

TEST(RefusalUnderQuick, StaysUntilTheNextKeyWhichBeginsTheAnswer) {
    for (const Refusal& r : kRefusals) {
        for (bool quick : {true, false}) {
            SCOPED_TRACE(std::string(r.where) + (quick ? ", quick" : ", patient"));
            Session s(r.keys);
            setQuickWaits(quick);
            GameState state = shopper();
            ASSERT_EQ(s.run([&] { r.ask(state); }), -1);
            EXPECT_EQ(r.answer(state), r.want);
            // The screen when the good answer's first key was read.
            const auto& reads = s.platform.readOffsets;
            ASSERT_GE(reads.size(), 2u);
            const std::string screen = screenTextAt(s.platform.output, reads[1]);
            EXPECT_EQ(screen.find(r.message) != std::string::npos, quick) << screen;
            // Quick takes no time; patient waits its 2 s, after which the
            // message is gone.
            EXPECT_EQ(s.platform.sleptMs(), quick ? 0 : 2000);
        }
    }
}

// Piped, there is no key to wait for: quick refusals take no time, and
// nothing of the next answer is read early.
TEST(RefusalUnderQuick, PipedInputWaitsForNoKey) {
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.where);
        Session s(r.keys, Session::kClock, false, false);
        setQuickWaits(true);
        GameState state = shopper();
        ASSERT_EQ(s.run([&] { r.ask(state); }), -1);
        EXPECT_EQ(r.answer(state), r.want);
        EXPECT_EQ(s.platform.sleptMs(), 0);
        EXPECT_NE(s.platform.text.find(r.message), std::string::npos);
    }
}

}  // namespace
