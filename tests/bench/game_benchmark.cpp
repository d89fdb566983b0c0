// CPU time and bytes written per game day: a scripted 30-day game run
// through the test platform, so no wait is slept and every byte the
// screens produce is counted.
#include <benchmark/benchmark.h>

#include <string>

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

// Bytes written from the first day's opening wait (the only 1500 ms wait
// of a run) to the key press that ends the last sales screen: the days
// alone, without the opening, the setup and the verdict.
std::size_t bytesOfTheDays(const ScriptedPlatform& p) {
    std::size_t first = 0;
    std::size_t last = 0;
    int pauses = 0;
    for (const auto& e : p.events) {
        if (e.kind == ScriptedPlatform::Event::Sleep && e.ms == 1500 && first == 0)
            first = e.offset;
        if (e.kind == ScriptedPlatform::Event::Pause && ++pauses == kDays) last = e.offset;
    }
    return last - first;
}

void ThirtyDayGame(benchmark::State& state) {
    static const std::string keys = thirtyDayScript();
    static const long long clock = playableClock(keys);  // searched once, not per repetition
    if (clock == 0) {
        state.SkipWithError("no start time lets the script play 30 days");
        return;
    }
    std::size_t bytes = 0;
    std::size_t dayBytes = 0;
    for (auto _ : state) {
        Session s(keys, clock);
        benchmark::DoNotOptimize(s.runProgram());
        bytes = s.platform.output.size();
        dayBytes = bytesOfTheDays(s.platform);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["bytes_per_game"] = static_cast<double>(bytes);
    state.counters["bytes_per_day"] = static_cast<double>(dayBytes) / kDays;
    // CPU seconds per game day, the opening and the verdict shared out
    // over the days; shown in the benchmark's time units.
    state.counters["cpu_per_day"] = benchmark::Counter(
        kDays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ThirtyDayGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
