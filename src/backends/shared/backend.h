// What every real backend does alike, written once: a screen meant to stay
// up is written down when the screens go out as plain lines, the clock is
// the calendar's, and the ending gives the terminal back before the
// process exits. A backend fills in how it draws and how it gives back.
#pragma once

#include <cstdlib>
#include <ctime>

#include "buffer/lines.h"
#include "console/platform.h"

class Backend : public Platform {
  public:
    bool tellsInLines() const override { return told_; }
    void holdScreen(int ms) override {
        // In lines, a short wait (an animation's frame, a count-up's step)
        // is no moment to write the screen down.
        if (lines_ && ms >= kLinesHeldMs) draw(Settle::Wait, true);
    }
    long long calendarSeconds() override { return static_cast<long long>(std::time(nullptr)); }
    [[noreturn]] void endProgram(int status) override {
        restore();
        std::exit(status);
    }

  protected:
    // told: the game is told (--screen-reader), its lines going out as
    // they are written.
    explicit Backend(bool told) : told_(told) {}

    // Brings the terminal or console up to date with the console buffer.
    // In lines, a settle that is not shown changes nothing.
    virtual void draw(Settle settle, bool show) = 0;
    // Gives the terminal or console back as it was; once is enough.
    virtual void restore() = 0;

    bool lines_ = false;  // the screens go out as plain lines
    const bool told_;     // the game is told: its lines go out as written
};
