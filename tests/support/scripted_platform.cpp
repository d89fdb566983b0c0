#include "support/scripted_platform.h"

#include "console/screen.h"

ScriptedPlatform::ScriptedPlatform(std::string keys, long long clock, bool inputTerminal,
                                   bool outputTerminal, TerminalSize size)
    : keys_(std::move(keys)),
      clock_(clock),
      inputTerminal_(inputTerminal),
      outputTerminal_(outputTerminal) {
    forgetView(view, size.cols, size.rows);
}

void ScriptedPlatform::write(std::string_view bytes) {
    if (keepText) text.append(bytes);
    if (!outputTerminal_) output.append(bytes);
}

void ScriptedPlatform::draw() {
    if (outputTerminal_) renderScreen(screen(), view, output);
}

void ScriptedPlatform::resize(TerminalSize size) {
    forgetView(view, size.cols, size.rows);
    screenResizeWindow(screen(), size.cols, size.rows);
}

void ScriptedPlatform::type(const std::string& keys) {
    if (!keys_.empty()) gaps_.push_back(keys_.size());
    keys_ += keys;
}

int ScriptedPlatform::readByte() {
    draw();
    if (next_ >= keys_.size()) return -1;
    // A blocking read waits out any gap.
    if (nextGap_ < gaps_.size() && gaps_[nextGap_] == next_) ++nextGap_;
    return static_cast<unsigned char>(keys_[next_++]);
}

int ScriptedPlatform::readByteWithin(int) {
    if (next_ >= keys_.size()) return -1;
    if (nextGap_ < gaps_.size() && gaps_[nextGap_] == next_) {
        ++nextGap_;  // the wait is over; the next read finds the key
        return kNoByteYet;
    }
    return static_cast<unsigned char>(keys_[next_++]);
}

int ScriptedPlatform::waitKey() {
    draw();
    events.push_back({Event::Pause, 0, output.size(), text.size()});
    return readByte();
}

void ScriptedPlatform::sleepMs(int ms) {
    draw();
    events.push_back({Event::Sleep, ms, output.size(), text.size()});
}

void ScriptedPlatform::endProgram(int status) {
    draw();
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
