// Plays recorded answers into the game: a platform that stands in front
// of the real one and gives the keyboard layer the recorded lines and key
// presses, as if typed, while every wait takes no time and nothing is
// drawn. The console buffer fills as the game writes, so once the answers
// run out the real platform draws the very screen the game would show,
// and the player goes on from there.
#pragma once

#include <cstddef>
#include <vector>

#include "console/platform.h"
#include "journal/record.h"

// Watching a recording instead (--replay), everything is drawn and each
// wait takes its time (none with --quick), with a pause before each
// answer as if it were being typed; any key at the keyboard stops it, and
// once the answers run out it ends (see atEnd).
class ReplayPlatform : public Platform {
  public:
    enum class Mode { Resume, Watch };
    ReplayPlatform(Platform& real, std::vector<Answer> answers, Mode mode = Mode::Resume);
    // A watched answer comes after this long (the quick waits' 0 with --quick).
    static constexpr int kAnswerMs = 700;
    bool quick = false;  // watching with --quick: no pause before an answer
    // Watching, where the answers run out: says so and waits for a key,
    // and the program ends (none: the last screen stays until a key).
    void (*atEnd)() = nullptr;

    // Whether the game has not yet asked past the recorded answers: until
    // then (the pictures and count-ups after the last answer too) nothing
    // is drawn and no wait takes time.
    bool replaying() const { return !caughtUp_; }

    // Resuming, what the game writes before it catches up is not sent:
    // the screen is drawn from the console buffer, and a told game's
    // sentences would be heard twice. What it told since the last recorded
    // answer (the question it now waits for) is sent as it catches up, so
    // that a told game says where it stands; the replayed typing is never
    // echoed.
    void write(std::string_view bytes) override;
    bool outputIsTerminal() const override { return real_.outputIsTerminal(); }
    TerminalSize terminalSize() const override { return real_.terminalSize(); }
    bool inputIsTerminal() const override { return real_.inputIsTerminal(); }
    int readByte() override;
    int readByteWithin(int ms) override;
    int waitKey() override;
    void echo(std::string_view bytes) override;
    void sleepMs(int ms) override;
    void holdScreen(int ms) override;
    long long calendarSeconds() override { return real_.calendarSeconds(); }
    void keepFarewell(std::string_view line) override { real_.keepFarewell(line); }
    [[noreturn]] void endProgram(int status) override;

  private:
    // The next recorded answer's bytes, as a new key begins; false once
    // there are none.
    bool startNext();

    Platform& real_;
    std::vector<Answer> answers_;
    std::size_t next_ = 0;   // the answer to start next
    std::string current_;    // the bytes of the answer being given
    std::size_t at_ = 0;     // the next of them
    bool caughtUp_ = false;  // a read found no recorded answer left
    Mode mode_;
    std::string sinceAnswer_;  // resuming: written since the last answer began
    // Watching: waits for ms; a key pressed meanwhile stops the program.
    void watchFor(int ms);
};

// A platform that shows nothing, waits for nothing and has no keyboard:
// a recording played into the game on it only computes (--report). Its
// end comes as a QuietEnd thrown from endProgram.
struct QuietEnd {
    int status;
};
class QuietPlatform : public Platform {
  public:
    void write(std::string_view) override {}
    bool outputIsTerminal() const override { return false; }
    TerminalSize terminalSize() const override { return {80, 24}; }
    // The recorded answers are a terminal's lines and keys.
    bool inputIsTerminal() const override { return true; }
    int readByte() override { return -1; }
    int readByteWithin(int) override { return -1; }
    int waitKey() override { return -1; }
    void echo(std::string_view) override {}
    void sleepMs(int) override {}
    long long calendarSeconds() override { return 0; }
    [[noreturn]] void endProgram(int status) override;
};
