// CPU time and bytes written per game day: a scripted 30-day game run
// through the test platform, so no wait is slept and every byte the
// screens produce is counted.
#include <benchmark/benchmark.h>

#include <string>

#include "console/startup.h"
#include "driver.h"
#include "screens/opening.h"
#include "support/harness.h"

namespace {

constexpr int kDays = 30;

// Four lemons and two liters a day make eight glasses; a bag of sugar
// every third day keeps up with them. Sold at 50 cents, this pays its way.
std::string thirtyDayScript() {
    std::string keys = "Bench\n" + std::to_string(kDays) + "\n100\n";
    for (int day = 0; day < kDays; ++day) {
        keys += day % 3 == 0 ? "1\n" : "0\n";
        keys += "4\n2\n50\n";
        keys += " ";  // the key press that ends the sales screen
    }
    keys += "n\n ";  // no replay; the last key press
    return keys;
}

// A start time whose draws let the script play all 30 days: no meteor or
// burglary that bankrupts, and no purchase refused (which would throw
// the script out of step). 0 when none was found.
long long playableClock(const std::string& keys) {
    for (long long clock = Session::kClock; clock < Session::kClock + 5000; ++clock) {
        Session s(keys, clock);
        if (s.runProgram() != 0 || !s.platform.unread().empty()) continue;
        int pauses = 0;
        for (const auto& e : s.platform.events) pauses += e.kind == ScriptedPlatform::Event::Pause;
        if (pauses == kDays + 1) return clock;
    }
    return 0;
}

// What the terminal was sent: bytes, and of them the cells that changed
// and the cursor moves and colour changes that reach them.
struct Sent {
    std::size_t bytes = 0;
    long long cells = 0;
    long long control = 0;
};

Sent sentSoFar(const ScriptedPlatform& p) {
    return {p.output.size(), p.view.cellsSent, p.view.controlBytes};
}

// Notes what had been sent at the first day's opening wait (the only 1500
// ms wait of a run) and at the key press that ends the last sales screen:
// between them lie the days alone, without the opening, the setup and the
// verdict.
struct DayCountingPlatform : ScriptedPlatform {
    using ScriptedPlatform::ScriptedPlatform;
    Sent firstDay, lastPause;
    int pauses = 0;
    void sleepMs(int ms) override {
        ScriptedPlatform::sleepMs(ms);
        if (ms == 1500 && firstDay.bytes == 0) firstDay = sentSoFar(*this);
    }
    int waitKey() override {
        int key = ScriptedPlatform::waitKey();
        if (++pauses == kDays) lastPause = sentSoFar(*this);
        return key;
    }
};

void report(benchmark::State& state, const char* what, const Sent& sent, double per) {
    state.counters[std::string(what) + "_bytes"] = static_cast<double>(sent.bytes) / per;
    state.counters[std::string(what) + "_cells"] = static_cast<double>(sent.cells) / per;
    state.counters[std::string(what) + "_moves_colours"] = static_cast<double>(sent.control) / per;
    // Bytes sent per changed cell: 1 would be the cells alone.
    state.counters[std::string(what) + "_bytes_per_cell"] =
        static_cast<double>(sent.bytes) / static_cast<double>(sent.cells);
}

void ThirtyDayGame(benchmark::State& state) {
    static const std::string keys = thirtyDayScript();
    static const long long clock = playableClock(keys);  // searched once, not per repetition
    if (clock == 0) {
        state.SkipWithError("no start time lets the script play 30 days");
        return;
    }
    std::size_t bytes = 0;
    Sent days;
    for (auto _ : state) {
        DayCountingPlatform p(keys, clock);
        installPlatform(p);
        try {
            benchmark::DoNotOptimize(runProgram());
        } catch (const ProgramEnded&) {
        }
        bytes = p.output.size();
        days = {p.lastPause.bytes - p.firstDay.bytes, p.lastPause.cells - p.firstDay.cells,
                p.lastPause.control - p.firstDay.control};
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["bytes_per_game"] = static_cast<double>(bytes);
    report(state, "day", days, kDays);
    // CPU seconds per game day, the opening and the verdict shared out
    // over the days; shown in the benchmark's time units.
    state.counters["cpu_per_day"] = benchmark::Counter(
        kDays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ThirtyDayGame)->Unit(benchmark::kMillisecond);

// The opening alone: the request picture, 25 loading frames and the
// briefing, as the terminal is sent them.
void Opening(benchmark::State& state) {
    Sent sent;
    for (auto _ : state) {
        Session s;
        s.run(showOpeningScreens);
        s.platform.draw();
        sent = sentSoFar(s.platform);
    }
    report(state, "opening", sent, 1);
}
BENCHMARK(Opening)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
