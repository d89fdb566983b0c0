// The real platform: standard input and output of a Linux process, usually
// a terminal.
#pragma once

#include <string>

#include "console/platform.h"

class TerminalPlatform : public Platform {
  public:
    // Takes the terminal over: saves its modes, switches keyboard echo and
    // line editing off (signals stay on), and installs the handlers that
    // give it back on Ctrl-C, Ctrl-\, SIGTERM, SIGHUP, SIGPIPE and Ctrl-Z.
    TerminalPlatform();
    // Gives the terminal back as it was.
    ~TerminalPlatform() override;
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    void write(std::string_view bytes) override;
    bool outputIsTerminal() const override { return outputTerminal_; }
    bool inputIsTerminal() const override { return inputTerminal_; }
    int readByte() override;
    int waitKey() override;
    void sleepMs(int ms) override;
    long long calendarSeconds() override;
    [[noreturn]] void endProgram(int status) override;

  private:
    void flush();
    void restore();
    void resumeIfContinued();
    bool fillInput();

    bool outputTerminal_;
    bool inputTerminal_;
    bool restored_ = false;
    bool inputEnded_ = false;
    char lastByte_ = '\n';  // last byte sent: tells whether the cursor starts a line
    std::string pending_;   // output not yet written
    std::string input_;     // bytes read but not yet taken
    std::size_t inputPos_ = 0;
};
