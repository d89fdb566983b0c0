// A scripted player at the keyboard: runs the game, or one of its phases,
// on a ScriptedPlatform and reads the result through a terminal emulator.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver.h"
#include "support/scripted_platform.h"
// The Windows test build has no terminal emulator: sessions there are not read back.
#ifndef SQUEEZE_NO_VTERM
#include "support/vt_screen.h"
#endif

class Session {
  public:
    static constexpr long long kClock = 1700000000;

    // Installs a fresh platform (and fresh console state) for this session.
    explicit Session(std::string keys = "", long long clock = kClock, bool inputTerminal = true,
                     bool outputTerminal = true, TerminalSize size = {200, 60});

    // Runs step; returns the exit status when the program ended inside it,
    // or -1 when step returned normally.
    int run(const std::function<void()>& step);
    // The whole program from start-up; returns its exit status however it ended.
    int runProgram(const RunOptions& options = RunOptions{});

#ifndef SQUEEZE_NO_VTERM
    // The emulated terminal (200 x 60 unless the session was given another
    // size), fed with everything written so far, the window drawn first.
    VtScreen& screen();
#endif

    ScriptedPlatform platform;

#ifndef SQUEEZE_NO_VTERM
  private:
    std::unique_ptr<VtScreen> screen_;
    std::size_t fed_ = 0;
#endif
};

#ifndef SQUEEZE_NO_VTERM
// The foreground a cell of the window was written in: the terminal's for
// a character; for a blank, which shows no foreground, the console
// buffer's: as it stood at `moment` (a wait or pause kept with
// keepWindows), or as it stands now.
int writtenFg(const VtScreen& terminal, int col, int row,
              const ScriptedPlatform::Event* moment = nullptr);
#endif

// The generator's first `count` draws after seeding with seed.
std::vector<int> drawsAfterSeed(std::uint32_t seed, int count);
// The smallest seed whose first `count` draws satisfy wanted (searched up to
// limit seeds); fails the test when none does.
std::uint32_t findSeed(int count, const std::function<bool(const std::vector<int>&)>& wanted,
                       std::uint32_t limit = 5000000);
// Seeds the generator so that the next sales draw gives randNum (1 to 100).
void seedSalesDraw(int randNum);
