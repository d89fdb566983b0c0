#include "fuzz/fuzz_input.h"

#include <utility>

#include "driver.h"
#include "support/scripted_platform.h"

namespace {

// The scripted platform with a limit on the number of waits, ended as if
// the program had stopped there.
class BudgetPlatform : public ScriptedPlatform {
  public:
    BudgetPlatform(const FuzzGame& game, long long budget)
        : ScriptedPlatform(game.keys, game.clock, game.inputTerminal, game.outputTerminal),
          left_(budget) {}

    void sleepMs(int ms) override {
        if (--left_ < 0) throw ProgramEnded{kOutOfWaits};
        ScriptedPlatform::sleepMs(ms);
    }

  private:
    long long left_;
};

}  // namespace

FuzzGame decodeFuzzInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[5] = {};
    std::size_t headerSize = size < 5 ? size : 5;
    for (std::size_t i = 0; i < headerSize; ++i) header[i] = data[i];
    FuzzGame game;
    game.inputTerminal = (header[0] & 1) != 0;
    game.outputTerminal = (header[0] & 2) != 0;
    game.clock = static_cast<long long>(header[1]) | static_cast<long long>(header[2]) << 8 |
                 static_cast<long long>(header[3]) << 16 | static_cast<long long>(header[4]) << 24;
    game.keys.assign(reinterpret_cast<const char*>(data) + headerSize, size - headerSize);
    return game;
}

std::string encodeFuzzInput(const FuzzGame& game) {
    std::string bytes(5, '\0');
    bytes[0] = static_cast<char>((game.inputTerminal ? 1 : 0) | (game.outputTerminal ? 2 : 0));
    for (int i = 0; i < 4; ++i)
        bytes[1 + i] =
            static_cast<char>((static_cast<unsigned long long>(game.clock) >> (8 * i)) & 0xff);
    return bytes + game.keys;
}

FuzzOutcome playFuzzGame(const FuzzGame& game, long long waitBudget) {
    BudgetPlatform platform(game, waitBudget);
    installPlatform(platform);
    FuzzOutcome outcome;
    try {
        outcome.status = runProgram();
    } catch (const ProgramEnded& ended) {
        outcome.status = ended.status;
    }
    outcome.unread = platform.unread().size();
    outcome.output = std::move(platform.output);
    outcome.text = std::move(platform.text);
    return outcome;
}
