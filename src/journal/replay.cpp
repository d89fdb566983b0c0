#include "journal/replay.h"

#include <cstdlib>
#include <utility>

ReplayPlatform::ReplayPlatform(Platform& real, std::vector<Answer> answers)
    : real_(real), answers_(std::move(answers)) {}

bool ReplayPlatform::startNext() {
    if (caughtUp_) return false;
    if (at_ < current_.size()) return true;
    if (next_ >= answers_.size()) {
        caughtUp_ = true;
        return false;
    }
    const Answer& answer = answers_[next_++];
    current_ = answer.kind == Answer::Line ? answer.text + "\n" : answer.text;
    at_ = 0;
    return true;
}

int ReplayPlatform::readByte() {
    if (!startNext()) return real_.readByte();
    return static_cast<unsigned char>(current_[at_++]);
}

int ReplayPlatform::readByteWithin(int ms) {
    // A recorded key ends where its bytes end: what comes after is a key
    // of its own, however soon.
    if (at_ < current_.size()) return static_cast<unsigned char>(current_[at_++]);
    if (replaying()) return kNoByteYet;
    return real_.readByteWithin(ms);
}

int ReplayPlatform::waitKey() {
    if (!startNext()) return real_.waitKey();
    return static_cast<unsigned char>(current_[at_++]);
}

void ReplayPlatform::sleepMs(int ms) {
    if (!replaying()) real_.sleepMs(ms);
}

void ReplayPlatform::holdScreen(int ms) {
    if (!replaying()) real_.holdScreen(ms);
}

void ReplayPlatform::endProgram(int status) {
    real_.endProgram(status);
    std::abort();  // a platform's endProgram never returns
}
