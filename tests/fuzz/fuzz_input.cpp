#include "fuzz/fuzz_input.h"

#include <algorithm>
#include <utility>

#include "console/startup.h"
#include "driver.h"
#include "support/scripted_platform.h"

namespace {

constexpr int kDefaultCols = 200;
constexpr int kDefaultRows = 60;
constexpr std::size_t kHeaderBytes = 7;

// The scripted platform with a limit on the number of waits, ended as if
// the program had stopped there, and the terminal resized as the input
// says, at the first wait or read once the keys before the resize are
// taken: one resize at a time, so that each is drawn.
class FuzzPlatform : public ScriptedPlatform {
  public:
    FuzzPlatform(const FuzzGame& game, long long budget, bool keepOutput)
        : ScriptedPlatform(game.keys, game.clock, game.inputTerminal, game.outputTerminal,
                           game.size),
          resizes_(game.resizes),
          left_(budget),
          keepOutput_(keepOutput) {
        keepText = keepOutput;
        told = game.told;
    }

    void sleepMs(int ms) override {
        if (--left_ < 0) throw ProgramEnded{kOutOfWaits};
        resizeIfDue();
        ScriptedPlatform::sleepMs(ms);
        dropOutput();
    }
    // The pause reads its key here too.
    int readByte() override {
        resizeIfDue();
        int byte = ScriptedPlatform::readByte();
        dropOutput();
        return byte;
    }

    std::size_t resized = 0;

  private:
    void resizeIfDue() {
        if (nextResize_ >= resizes_.size() || resizes_[nextResize_].atKey > taken()) return;
        if (outputIsTerminal()) {
            resize(resizes_[nextResize_].size);
            ++resized;
        }
        ++nextResize_;
    }
    void dropOutput() {
        if (keepOutput_) return;
        output.clear();
        events.clear();
    }

    const std::vector<FuzzResize>& resizes_;
    std::size_t nextResize_ = 0;
    long long left_;
    bool keepOutput_;
};

TerminalSize sizeOf(std::uint8_t cols, std::uint8_t rows) {
    return {cols != 0 ? cols : kDefaultCols, rows != 0 ? rows : kDefaultRows};
}

char byteOf(int length, int standard, int most) {
    return static_cast<char>(length == standard ? 0 : std::clamp(length, 1, most));
}

}  // namespace

FuzzGame decodeFuzzInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[kHeaderBytes] = {};
    std::size_t headerSize = std::min(size, kHeaderBytes);
    std::copy(data, data + headerSize, header);
    FuzzGame game;
    game.inputTerminal = (header[0] & 1) != 0;
    game.outputTerminal = (header[0] & 2) != 0;
    game.told = (header[0] & 4) != 0;
    game.clock = static_cast<long long>(header[1]) | static_cast<long long>(header[2]) << 8 |
                 static_cast<long long>(header[3]) << 16 | static_cast<long long>(header[4]) << 24;
    game.size = sizeOf(header[5], header[6]);
    game.keys.reserve(size - headerSize);
    for (std::size_t i = headerSize; i < size; ++i) {
        if (data[i] != kResizeMark) {
            game.keys += static_cast<char>(data[i]);
        } else if (i + 1 < size && data[i + 1] == kResizeMark) {
            game.keys += static_cast<char>(kResizeMark);
            ++i;
        } else if (i + 2 < size) {
            game.resizes.push_back({game.keys.size(), sizeOf(data[i + 1], data[i + 2])});
            i += 2;
        } else {
            break;
        }
    }
    return game;
}

std::string encodeFuzzInput(const FuzzGame& game) {
    std::string bytes(kHeaderBytes, '\0');
    bytes[0] = static_cast<char>((game.inputTerminal ? 1 : 0) | (game.outputTerminal ? 2 : 0) |
                                 (game.told ? 4 : 0));
    for (int i = 0; i < 4; ++i)
        bytes[1 + i] =
            static_cast<char>((static_cast<unsigned long long>(game.clock) >> (8 * i)) & 0xff);
    bytes[5] = byteOf(game.size.cols, kDefaultCols, 255);
    bytes[6] = byteOf(game.size.rows, kDefaultRows, 255);
    std::size_t resize = 0;
    for (std::size_t key = 0; key <= game.keys.size(); ++key) {
        for (; resize < game.resizes.size() && game.resizes[resize].atKey == key; ++resize) {
            bytes += static_cast<char>(kResizeMark);
            bytes += byteOf(game.resizes[resize].size.cols, kDefaultCols, 254);
            bytes += byteOf(game.resizes[resize].size.rows, kDefaultRows, 255);
        }
        if (key == game.keys.size()) break;
        bytes += game.keys[key];
        if (static_cast<unsigned char>(game.keys[key]) == kResizeMark) bytes += game.keys[key];
    }
    return bytes;
}

FuzzOutcome playFuzzGame(const FuzzGame& game, long long waitBudget, bool keepOutput) {
    FuzzPlatform platform(game, waitBudget, keepOutput);
    // What the terminal shows is kept in the storage of the last game's:
    // made anew, under ASan, it cost each game a sixth of its time.
    static TerminalView spare;
    std::swap(platform.view, spare);
    platform.view.caps = spare.caps;  // the terminal this platform plays on
    forgetView(platform.view, game.size.cols, game.size.rows);
    installPlatform(platform);
    FuzzOutcome outcome;
    try {
        outcome.status = runProgram();
    } catch (const ProgramEnded& ended) {
        outcome.status = ended.status;
    }
    outcome.unread = game.keys.size() - platform.taken();
    outcome.resized = platform.resized;
    outcome.output = std::move(platform.output);
    outcome.text = std::move(platform.text);
    std::swap(platform.view, spare);
    return outcome;
}
