// A platform for tests: keys come from a script, output is kept byte for
// byte, waits are recorded instead of slept, and the clock stands still.
// On a terminal, output is the renderer's bytes for a terminal of the
// given size.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/shared/ansi.h"
#include "buffer/lines.h"
#include "console/platform.h"

#ifndef SQUEEZE_NO_VTERM
// The capabilities of the terminal type `term` as its terminfo description
// gives them, on a tty that turns '\n' into CR LF.
TermCaps capsOf(const char* term);
// Those of the terminal the tests play on (xterm-256color).
TermCaps xtermCaps();
#endif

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
        int ms;                  // the wait, for Sleep
        std::size_t offset;      // bytes of output before it
        std::size_t textOffset;  // bytes of text before it
        // With keepWindows: the window's cells, row by row, as the console
        // buffer held them (blanks keep the colour they were written in,
        // which no terminal shows).
        std::shared_ptr<const std::vector<Cell>> window = nullptr;
        int windowCols = 0;
        bool operator==(const Event& other) const {
            return kind == other.kind && ms == other.ms && offset == other.offset &&
                   textOffset == other.textOffset;
        }
    };

    explicit ScriptedPlatform(std::string keys = "", long long clock = 1700000000,
                              bool inputTerminal = true, bool outputTerminal = true,
                              TerminalSize size = {200, 60});

    void write(std::string_view bytes) override;
    bool outputIsTerminal() const override { return outputTerminal_; }
    bool tellsInLines() const override { return told; }
    TerminalSize terminalSize() const override { return {view.cols, view.rows}; }
    bool inputIsTerminal() const override { return inputTerminal_; }
    int readByte() override;
    // A quiet keyboard at the gap between two bursts of keys (see type()).
    int readByteWithin(int ms) override;
    int waitKey() override;
    // Kept in `echoed`, as the controlling terminal would show it; told on
    // a terminal, in `output`, where the real platform writes it.
    void echo(std::string_view bytes) override;
    void sleepMs(int ms) override;
    void holdScreen(int ms) override;
    long long calendarSeconds() override { return clock_; }
    [[noreturn]] void endProgram(int status) override;

    // Shows the console buffer's window on the emulated terminal, as the
    // real platform does before every wait, read and pause (in lines, as
    // the screen settled that way).
    void draw(Settle settle = Settle::Read);
    // The terminal takes a new size, as after SIGWINCH: the window follows
    // and the next draw repaints it whole.
    void resize(TerminalSize size);

    // More keys, typed a while after those before them: the keys of one
    // call (and those given to the constructor) arrive together, and the
    // keyboard is quiet between two calls, as long as any readByteWithin
    // waits.
    void type(const std::string& keys);
    // Keys not yet taken by any read.
    std::string unread() const { return keys_.substr(next_); }
    // How many keys reads have taken.
    std::size_t taken() const { return next_; }
    // The waits only, in order.
    std::vector<int> sleeps() const;
    // Total of all waits, in milliseconds.
    long long sleptMs() const;

    std::string output;  // every byte the game wrote
    std::string text;    // the game's text in program order, as piped output has it
    // Off where only the cost of the game counts: the real platform keeps
    // no transcript.
    bool keepText = true;
    std::string echoed;         // the echo sent to the controlling terminal
    std::vector<Event> events;  // every wait and pause, in order
    bool keepWindows = false;
    // Called at every draw on a terminal, before the renderer looks at the
    // buffer (what changed is still marked) and after it drew.
    std::function<void()> beforeDraw;
    std::function<void()> afterDraw;
    // Set before the game starts: the screens go out as plain lines, as on
    // a terminal that cannot place its cursor.
    bool lines = false;
    LineView lineView;
    // Set before the game starts: the game is told in lines of text
    // (--screen-reader), which go to `output` on a terminal too.
    bool told = false;
    // The bytes of output before each read that starts a line of answer or
    // takes a key press, in order.
    std::vector<std::size_t> readOffsets;
    TerminalView view;  // what the emulated terminal shows

  private:
    void record(Event::Kind kind, int ms);
    int nextKey();           // the next scripted key, past any quiet gap before it
    bool lineStart_ = true;  // the next key starts a line of answer

    std::string keys_;
    std::size_t next_ = 0;
    std::vector<std::size_t> gaps_;  // where a quiet gap comes before keys_[i], in order
    std::size_t nextGap_ = 0;
    long long clock_;
    bool inputTerminal_;
    bool outputTerminal_;
};
