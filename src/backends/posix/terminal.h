// The real platform on Linux: standard input and output of the process,
// usually a terminal.
#pragma once

#include <string>

#include "backends/shared/ansi.h"
#include "backends/shared/backend.h"
#include "buffer/lines.h"
#include "console/platform.h"

class TerminalPlatform : public Backend {
  public:
    // Takes the terminal over: installs the handlers that give it back on
    // Ctrl-C, Ctrl-\, SIGTERM, SIGHUP, SIGPIPE and Ctrl-Z, then saves its
    // modes, switches keyboard echo and line editing off (signals stay on)
    // and plays on the alternate screen. In a terminal too small for the
    // game it shows a notice and waits until the terminal is enlarged.
    // What the terminal can do comes from its terminfo description; one
    // that cannot place its cursor (or plainLines) gets the screens as
    // plain lines. A told game (told) writes its lines as they come and
    // sends no escape sequence at all: no alternate screen, no modes of
    // the output, any size of terminal; only the keys are taken raw.
    explicit TerminalPlatform(bool plainLines = false, bool told = false);
    // Gives the terminal back as it was.
    ~TerminalPlatform() override;
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    void write(std::string_view bytes) override;
    bool outputIsTerminal() const override { return outputTerminal_; }
    bool inputIsTerminal() const override { return inputTerminal_; }
    TerminalSize terminalSize() const override;
    int readByte() override;
    int readByteWithin(int ms) override;
    int waitKey() override;
    void echo(std::string_view bytes) override;
    void sleepMs(int ms) override;
    // Told: written by an ending signal's handler (Ctrl-C, a hang-up).
    void keepFarewell(std::string_view line) override;

  private:
    // Brings the terminal up to date with the console buffer, after
    // taking the terminal back or resizing when a signal asked for it. In
    // lines, a settle that is not shown changes nothing on the terminal.
    void draw(Settle settle = Settle::Read, bool show = true) override;
    void restore() override;
    // A told line (or the echo) for the terminal, its line ends as the tty needs.
    void tellTerminal(std::string_view bytes);
    void takeTerminal();
    void readSize();
    void waitForRoom();
    bool fillInput();

    bool outputTerminal_;
    bool inputTerminal_;
    bool newlineReturns_ = true;  // the tty turns '\n' into CR LF
    std::string toldLine_;        // told: the last whole line written (the question, at a read)
    std::string toldOpen_;        // told: what was written after it (the answer typed so far)
    LineView lineView_;
    bool restored_ = false;
    bool inputEnded_ = false;
    TerminalView view_;
    std::string frame_;    // bytes of one draw, reused
    std::string pending_;  // piped output not yet written
    std::string input_;    // bytes read but not yet taken
    std::size_t inputPos_ = 0;
    int echoTerminal_ = -1;  // the controlling terminal, for the echo when output is redirected
};
