// The real platform on Windows: the process's console, or standard input
// and output as files and pipes when they are not the console.
#pragma once

#ifdef _WIN32

#include <deque>
#include <string>
#include <vector>

#include "backends/shared/backend.h"
#include "buffer/lines.h"
#include "buffer/screen.h"
#include "console/platform.h"
#include "os/windows_api.h"

// What our console screen buffer shows, as far as the renderer knows.
struct ConsoleView {
    int cols = 0;  // the console window's size, which our buffer takes
    int rows = 0;
    bool valid = false;            // false: nothing is known, draw everything
    std::vector<CHAR_INFO> shown;  // rows * cols cells, as the console took them
    int windowLeft = 0;            // the buffer cell shown at the top left
    int windowTop = 0;
    bool notice = false;  // the too-small notice is up
};

// Cells side by side on one row, for one WriteConsoleOutputW.
struct ConsoleRun {
    int x = 0;
    int y = 0;
    std::vector<CHAR_INFO> cells;
};

// What one draw writes: the runs of cells that changed, then the cursor.
struct ConsoleFrame {
    std::vector<ConsoleRun> runs;
    COORD cursor{0, 0};
};

// The buffer shows something we do not know (at start, after a resize):
// the next render writes every cell.
void forgetConsoleView(ConsoleView& view, int cols, int rows);

// The cells of the window of s that differ from what the console shows,
// with the attributes exactly as the game holds them, and where the cursor
// goes; or the too-small notice when the console window is smaller than
// the game needs. Marks the buffer's rows as drawn.
void renderConsole(Screen& s, ConsoleView& view, ConsoleFrame& frame);

// One key event as the line editor takes it.
struct KeyBytes {
    std::string bytes;   // UTF-8 text, a control byte or an escape sequence
    bool press = false;  // a key the pause takes (modifier keys alone are not)
};

// Turns a key event into the bytes an xterm would send for it: characters
// as UTF-8, Enter as "\r", Backspace as 0x08, Ctrl-U as 0x15, arrows,
// Home, End, Insert, Delete, Page Up and Down and F1 to F12 as escape
// sequences. Esc empties the line (0x15), as in the Windows console's own
// line input, and Ctrl-Z ends input (0x04) as Ctrl-D does. A character
// beyond U+FFFF comes as two events; highSurrogate keeps the first half
// between them.
KeyBytes translateKey(const KEY_EVENT_RECORD& key, wchar_t& highSurrogate);

class WindowsConsolePlatform : public Backend {
  public:
    // Takes the console over: a screen buffer of our own made active (the
    // player's buffer and its scrollback stay untouched), key events
    // instead of the console's line input, and a control handler that
    // gives it all back on Ctrl-C, Ctrl-Break or the window closing. In a
    // window too small for the game it shows a notice and waits until the
    // window is enlarged. A told game (told) writes its lines on the
    // player's own screen buffer as they come, as a screen reader reads
    // the console, in a window of any size.
    explicit WindowsConsolePlatform(bool plainLines = false, bool told = false);
    // Gives the console back as it was.
    ~WindowsConsolePlatform() override;
    WindowsConsolePlatform(const WindowsConsolePlatform&) = delete;
    WindowsConsolePlatform& operator=(const WindowsConsolePlatform&) = delete;

    void write(std::string_view bytes) override;
    bool outputIsTerminal() const override { return outputConsole_; }
    bool inputIsTerminal() const override { return inputConsole_; }
    TerminalSize terminalSize() const override;
    int readByte() override;
    int waitKey() override;
    // The bytes of one key come together, so the gap a timed read waits
    // out is only ever the wait for the next key.
    int readByteWithin(int ms) override;
    // Told: written by the Ctrl-C handler on its way out.
    void keepFarewell(std::string_view line) override;
    void echo(std::string_view bytes) override;
    void sleepMs(int ms) override;

  private:
    // Brings the console up to date with the console buffer, after taking
    // the new window size when the player resized it. In lines, a settle
    // that is not shown writes nothing.
    void draw(Settle settle = Settle::Read, bool show = true) override;
    void restore() override;
    void readSize();
    void waitForRoom();
    // Takes every event the console input holds, waiting up to ms for the
    // first: keys go to the queue (not shown), a resize is noted. Returns
    // false when nothing came in time.
    bool takeConsoleInput(DWORD ms);
    // Reads piped input into the queue; false once it has ended.
    bool takePipedInput();
    // Whether piped input has bytes to read within ms (a file always has).
    bool pipedInputWithin(DWORD ms);
    // Makes sure the queue holds a key with bytes (or, with anyPress, any
    // key press); false once input has ended.
    bool haveKey(bool anyPress);

    HANDLE in_;
    HANDLE out_;  // the player's own screen buffer
    HANDLE ours_ = INVALID_HANDLE_VALUE;
    HANDLE echoConsole_ = INVALID_HANDLE_VALUE;  // the console, when output goes elsewhere
    bool outputConsole_;
    bool inputConsole_;
    LineView lineView_;
    bool restored_ = false;
    bool inputEnded_ = false;
    bool resized_ = false;
    wchar_t highSurrogate_ = 0;
    ConsoleView view_;
    ConsoleFrame frame_;         // one draw's cells, reused
    std::deque<KeyBytes> keys_;  // keys read but not yet taken
    std::size_t keyPos_ = 0;     // bytes of the front key already taken
};

#endif  // _WIN32
