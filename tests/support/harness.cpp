/*
 * Plays the game against a scripted platform and lets a test see how it ended and what it showed.
 * The constructor installs the session's platform; run turns a ProgramEnded exception into a plain
 * status, and runProgram builds on it. screen() feeds the output to an emulator kept between
 * calls. The seed functions work backwards from wanted draws to a seed that gives them.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include "buffer/screen.h"
#include "console/startup.h"
#include "rules/random.h"

Session::Session(std::string keys, long long clock, bool inputTerminal, bool outputTerminal,
                 TerminalSize size)
    : platform(std::move(keys), clock, inputTerminal, outputTerminal, size) {
    installPlatform(platform);
}

int Session::run(const std::function<void()>& step) {
    try {
        step();
        return -1;
    } catch (const ProgramEnded& ended) {
        return ended.status;
    }
}

int Session::runProgram(const RunOptions& options) {
    int status = -1;
    int ended = run([&] { status = ::runProgram(options); });
    // A run that returns gives the terminal back, which writes the last lines.
    if (ended < 0 && platform.lines) platform.draw(Settle::End);
    return ended >= 0 ? ended : status;
}

#ifndef SQUEEZE_NO_VTERM
VtScreen& Session::screen() {
    platform.draw();
    if (!screen_) screen_ = std::make_unique<VtScreen>(platform.view.rows, platform.view.cols);
    // Only the bytes past fed_ go in: the emulator keeps its state, and earlier bytes fed again
    // would repeat their cursor moves and scrolling.
    screen_->feed(std::string_view(platform.output).substr(fed_));
    fed_ = platform.output.size();
    return *screen_;
}
#endif

#ifndef SQUEEZE_NO_VTERM
int writtenFg(const VtScreen& terminal, int col, int row, const ScriptedPlatform::Event* moment) {
    if (terminal.text(col, row, 1) != " ") return terminal.fg(col, row);
    const Screen& s = screen();
    if (moment == nullptr) return cellAt(s, s.windowLeft + col, s.windowTop + row).attr & 0x0F;
    if (!moment->window) {
        ADD_FAILURE() << "the wait or pause kept no window: set keepWindows";
        return -1;
    }
    return (*moment->window)[static_cast<std::size_t>(row * moment->windowCols + col)].attr & 0x0F;
}
#endif

std::vector<int> drawsAfterSeed(std::uint32_t seed, int count) {
    std::vector<int> draws;
    std::uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        // The state wraps at 32 bits, and a draw is its bits 16 to 30: seed 0 gives state 2531011,
        // so its first draw is 38.
        state = state * 214013u + 2531011u;
        draws.push_back(static_cast<int>((state >> 16) & 0x7FFF));
    }
    return draws;
}

std::uint32_t findSeed(int count, const std::function<bool(const std::vector<int>&)>& wanted,
                       std::uint32_t limit) {
    for (std::uint32_t seed = 0; seed < limit; ++seed)
        if (wanted(drawsAfterSeed(seed, count))) return seed;
    ADD_FAILURE() << "no seed below " << limit << " gives the wanted draws";
    return 0;
}

void seedSalesDraw(int randNum) {
    // Seed 0 draws 38 first and so serves randNum 39; 42 takes seed 1, whose first draw is 41.
    seedRandom(findSeed(1, [&](const std::vector<int>& d) { return d[0] % 100 + 1 == randNum; }));
}
