// Instructions per game day, counted by callgrind: plays a scripted game
// of the given number of days through the test platform on a 200 x 60
// terminal (or, with PIPED set, with output piped) with instrumentation on
// only around the game, so the difference of two runs of different lengths
// gives the cost of a day alone. Run it as
//   valgrind --tool=callgrind --instr-atstart=no squeeze_day_cost DAYS CLOCK [OUT]
// With OUT it also writes the bytes the game sent there, to check that a
// change made to save instructions sends the same bytes.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/startup.h"
#include "driver.h"
#include "support/scripted_platform.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: squeeze_day_cost DAYS CLOCK [OUT]\n");
        return 2;
    }
    const int days = std::atoi(argv[1]);
    const long long clock = std::atoll(argv[2]);
    // The benchmark's day: a bag of sugar every third day, four lemons,
    // two liters, 50 cents a glass, a key to end the sales screen.
    std::string keys = "Bench\n" + std::to_string(days) + "\n100\n";
    for (int day = 0; day < days; ++day)
        keys += (day % 3 == 0 ? "1\n" : "0\n") + std::string("4\n2\n50\n ");
    keys += "n\n ";
    ScriptedPlatform platform(keys, clock, true, std::getenv("PIPED") == nullptr);
    platform.keepText = false;
    installPlatform(platform);
    int status = -1;
    CALLGRIND_START_INSTRUMENTATION;
    try {
        status = runProgram();
    } catch (const ProgramEnded& ended) {
        status = ended.status;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    if (argc == 4) {
        std::FILE* out = std::fopen(argv[3], "wb");
        if (out == nullptr || std::fwrite(platform.output.data(), 1, platform.output.size(), out) !=
                                  platform.output.size())
            return 1;
        std::fclose(out);
    }
    std::printf("status %d, %zu bytes, %s\n", status, platform.output.size(),
                platform.unread().empty() ? "every key read" : "keys left over");
    return status == 0 && platform.unread().empty() ? 0 : 1;
}
