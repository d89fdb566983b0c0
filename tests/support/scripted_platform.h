// A platform for tests: keys come from a script, output is kept byte for
// byte, waits are recorded instead of slept, and the clock stands still.
#pragma once

#include <string>
#include <vector>

#include "console/platform.h"

// Thrown by endProgram so a test can see the program end without it ending
// the test process.
struct ProgramEnded {
    int status;
};

class ScriptedPlatform : public Platform {
  public:
    // What happened at a blocking point, and where in the output it did.
    struct Event {
        enum Kind { Sleep, Pause } kind;
        int ms;              // the wait, for Sleep
        std::size_t offset;  // bytes written before it
        bool operator==(const Event& other) const {
            return kind == other.kind && ms == other.ms && offset == other.offset;
        }
    };

    explicit ScriptedPlatform(std::string keys = "", long long clock = 1700000000,
                              bool inputTerminal = true, bool outputTerminal = true);

    void write(std::string_view bytes) override { output.append(bytes); }
    bool outputIsTerminal() const override { return outputTerminal_; }
    bool inputIsTerminal() const override { return inputTerminal_; }
    int readByte() override;
    int waitKey() override;
    void sleepMs(int ms) override;
    long long calendarSeconds() override { return clock_; }
    [[noreturn]] void endProgram(int status) override;

    // More keys, as if typed now.
    void type(const std::string& keys) { keys_ += keys; }
    // Keys not yet taken by any read.
    std::string unread() const { return keys_.substr(next_); }
    // The waits only, in order.
    std::vector<int> sleeps() const;
    // Total of all waits, in milliseconds.
    long long sleptMs() const;

    std::string output;         // every byte the game wrote
    std::vector<Event> events;  // every wait and pause, in order

  private:
    std::string keys_;
    std::size_t next_ = 0;
    long long clock_;
    bool inputTerminal_;
    bool outputTerminal_;
};
