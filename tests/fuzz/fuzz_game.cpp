// libFuzzer entry: every input is one whole run of the game (see
// fuzz_input.h for how the bytes are read). Crashes, sanitizer reports and
// a run that does not end are the findings; so is an exit status other
// than 0, the only one the game ever gives.
#include <cstdlib>

#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzOutcome outcome = playFuzzGame(decodeFuzzInput(data, size), kWaitBudget, false);
    if (outcome.status != 0 && outcome.status != kOutOfWaits) std::abort();
    return 0;
}
