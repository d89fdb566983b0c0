// The real platform on a web page: the page's xterm.js terminal, through
// the bridge in web/pre.js. Waits and reads hand the browser back its
// event loop (Asyncify), so the page stays alive while the game waits.
#pragma once

#include <string>

#include "backends/shared/ansi.h"
#include "backends/shared/backend.h"
#include "buffer/lines.h"
#include "console/platform.h"

class WebPlatform : public Backend {
  public:
    // Takes the page's terminal: the alternate screen, wrap off. In a
    // terminal too small for the game it shows the notice and waits until
    // the window is enlarged. plainLines: the screens as plain lines; told
    // (--screen-reader): the told lines as they come, nothing drawn.
    explicit WebPlatform(bool plainLines = false, bool told = false);
    // Gives the terminal back: the main screen, default colours, the
    // cursor shown.
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    void write(std::string_view bytes) override;
    bool outputIsTerminal() const override { return true; }
    bool inputIsTerminal() const override { return true; }
    TerminalSize terminalSize() const override;
    int readByte() override;
    int readByteWithin(int ms) override;
    int waitKey() override;
    void echo(std::string_view bytes) override;
    void sleepMs(int ms) override;
    // Told: said on the way out when Ctrl-C ends the game.
    void keepFarewell(std::string_view line) override { farewell_ = line; }

  protected:
    // Brings the page's terminal up to date with the console buffer,
    // taking a new size first when the window was resized.
    void draw(Settle settle, bool show) override;
    void restore() override;

  private:
    void draw() { draw(Settle::Read, true); }
    void readSize();
    void send(const std::string& bytes);
    // Waits for the page: a key (when keys is set), a resize or Ctrl-C, or
    // ms milliseconds (-1: no limit). Ctrl-C ends the game here.
    int wait(int ms, bool keys);

    // A told line for the terminal, '\n' as CR LF, sent at the next draw.
    void tell(std::string_view bytes);

    // The page's own voice, when the game is told: each whole told line
    // goes to the page's live region as well (web/main.js) as to the
    // terminal. What the player types goes to the terminal alone: the
    // screen reader says the keys as they are typed.
    void voice(std::string_view bytes);
    std::string voiceLine_;     // the told line being written
    std::string voicePending_;  // whole told lines for the live region, not yet sent
    std::string farewell_;      // told, said when Ctrl-C ends the game

    bool restored_ = false;
    std::string toldPending_;  // told text not yet sent
    LineView lineView_;
    TerminalView view_;
    std::string frame_;  // bytes of one draw, reused
};
