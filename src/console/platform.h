// The seam between the game and the machine it runs on. Everything that
// touches the outside world (bytes to the screen, bytes from the keyboard,
// waits, the clock, ending the process) goes through one Platform, so that
// tests can run whole games with scripted keys, a recorded clock and a
// chosen seed.
#pragma once

#include <string_view>

struct TerminalSize {
    int cols;
    int rows;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // The game's text as it is written, in program order, with no escape
    // sequence in it: standard output's bytes when it is not a terminal.
    // On a terminal the same text also goes into the console buffer
    // (console/screen.h), and the platform shows the buffer's window before
    // every wait, read and pause, and at the end.
    virtual void write(std::string_view bytes) = 0;
    virtual bool outputIsTerminal() const = 0;
    // The game is told, not drawn (--screen-reader): write() then takes
    // whole lines of plain text for standard output, terminal or not, and
    // no console buffer is shown.
    virtual bool tellsInLines() const { return false; }
    // The told line (with its line end) to write should the platform end
    // the game itself (Ctrl-C): what becomes of the game. Empty: none.
    virtual void keepFarewell(std::string_view line) { static_cast<void>(line); }
    // The size of the terminal the window is shown on.
    virtual TerminalSize terminalSize() const = 0;

    // When standard input is a terminal the game reads raw key bytes and
    // does its own echo and line editing; otherwise it reads the stream as is.
    virtual bool inputIsTerminal() const = 0;
    // Next byte of standard input; -1 once input has ended.
    virtual int readByte() = 0;
    // The next byte if it comes within ms milliseconds, kNoByteYet if the
    // keyboard stays quiet that long, -1 once input has ended. Bytes that
    // came in one read with the last one are there at once: the bytes of
    // one key (an escape sequence, a UTF-8 character) arrive together.
    static constexpr int kNoByteYet = -2;
    virtual int readByteWithin(int ms) = 0;
    // The first byte of a key press for the pause prompt, unechoed; -1 once
    // input has ended.
    virtual int waitKey() = 0;
    // The player's typing when standard output is not a terminal (the
    // console buffer shows it otherwise): it goes to the controlling
    // terminal, never into the output. '\n' ends a line.
    virtual void echo(std::string_view bytes) = 0;

    virtual void sleepMs(int ms) = 0;
    // The screen as it stands is meant to be seen for ms milliseconds, just
    // before the wait (which --quick takes the time out of): a terminal that
    // gets the screen as plain lines writes it down for a second or more.
    virtual void holdScreen(int ms) { static_cast<void>(ms); }
    // The calendar time in whole seconds since 1970.
    virtual long long calendarSeconds() = 0;

    // Ends the run with the given status, giving the terminal back first.
    [[noreturn]] virtual void endProgram(int status) = 0;
};

// The platform the game talks to; set once at start-up (or by a test).
Platform& platform();
// Makes p the platform that platform() returns, and no more: a game or a
// test calls installPlatform (console/startup.h), which also resets the
// console layer's own state.
void setCurrentPlatform(Platform& p);
