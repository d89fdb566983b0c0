#include "support/scripted_platform.h"

ScriptedPlatform::ScriptedPlatform(std::string keys, long long clock, bool inputTerminal,
                                   bool outputTerminal)
    : keys_(std::move(keys)),
      clock_(clock),
      inputTerminal_(inputTerminal),
      outputTerminal_(outputTerminal) {}

int ScriptedPlatform::readByte() {
    if (next_ >= keys_.size()) return -1;
    return static_cast<unsigned char>(keys_[next_++]);
}

int ScriptedPlatform::waitKey() {
    events.push_back({Event::Pause, 0, output.size()});
    return readByte();
}

void ScriptedPlatform::sleepMs(int ms) {
    events.push_back({Event::Sleep, ms, output.size()});
}

void ScriptedPlatform::endProgram(int status) {
    throw ProgramEnded{status};
}

std::vector<int> ScriptedPlatform::sleeps() const {
    std::vector<int> waits;
    for (const Event& e : events)
        if (e.kind == Event::Sleep) waits.push_back(e.ms);
    return waits;
}

long long ScriptedPlatform::sleptMs() const {
    long long total = 0;
    for (int ms : sleeps()) total += ms;
    return total;
}
