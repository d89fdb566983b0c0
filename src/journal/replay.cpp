#include "journal/replay.h"

#include <cstdlib>
#include <utility>

ReplayPlatform::ReplayPlatform(Platform& real, std::vector<Answer> answers, Mode mode)
    : real_(real), answers_(std::move(answers)), mode_(mode) {}

// The wait is the real platform's own (it draws, and a resize or Ctrl-Z
// is handled as in play); a key pressed during it stops the watching at
// its end, within the longest of the game's waits.
void ReplayPlatform::watchFor(int ms) {
    real_.sleepMs(ms);
    if (real_.readByteWithin(0) >= 0) endProgram(0);
}

void ReplayPlatform::write(std::string_view bytes) {
    if (mode_ == Mode::Resume && replaying()) {
        sinceAnswer_ += bytes;
        return;
    }
    real_.write(bytes);
}

void ReplayPlatform::echo(std::string_view bytes) {
    if (mode_ == Mode::Resume && replaying()) return;
    real_.echo(bytes);
}

bool ReplayPlatform::startNext() {
    if (caughtUp_) return false;
    if (at_ < current_.size()) return true;
    if (next_ >= answers_.size()) {
        caughtUp_ = true;
        if (mode_ == Mode::Resume) {
            real_.write(sinceAnswer_);
            sinceAnswer_.clear();
        }
        if (mode_ == Mode::Watch) {
            // The end of the recording, not the recorded game's last question.
            if (atEnd) {
                atEnd();
            } else {
                real_.sleepMs(0);
                real_.waitKey();
            }
            endProgram(0);
        }
        return false;
    }
    if (mode_ == Mode::Watch) watchFor(quick ? 0 : kAnswerMs);
    sinceAnswer_.clear();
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
    if (mode_ == Mode::Watch) {
        watchFor(ms);
    } else if (!replaying()) {
        real_.sleepMs(ms);
    }
}

void ReplayPlatform::holdScreen(int ms) {
    if (mode_ == Mode::Watch || !replaying()) real_.holdScreen(ms);
}

void ReplayPlatform::endProgram(int status) {
    real_.endProgram(status);
    std::abort();  // a platform's endProgram never returns
}

void QuietPlatform::endProgram(int status) {
    throw QuietEnd{status};
}
