// A real terminal emulator (libvterm) fed with the exact bytes the game
// writes, so tests can read what a player sees at each cell.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

class VtScreen {
  public:
    explicit VtScreen(int rows = 60, int cols = 200);
    ~VtScreen();
    VtScreen(const VtScreen&) = delete;
    VtScreen& operator=(const VtScreen&) = delete;

    // Feeds output bytes. '\n' becomes "\r\n" first, as the terminal
    // driver's output processing (ONLCR) does for a real program, unless
    // turned off: a terminal with no tty in front (xterm.js on a web page)
    // takes '\n' as a line feed alone.
    void feed(std::string_view bytes);
    void setNewlineReturns(bool on) { newlineReturns_ = on; }

    // The characters of a row, trailing blanks removed.
    std::string row(int r) const;
    // len characters from (col, row), blanks kept.
    std::string text(int col, int r, int len) const;
    // Colours of a cell as console attribute bits (0-15: 1 blue, 2 green,
    // 4 red, 8 bright); -1 for the terminal's default colour.
    int fg(int col, int r) const;
    int bg(int col, int r) const;
    bool bold(int col, int r) const;
    // The right half of a character two columns wide.
    bool wideTail(int col, int r) const;
    int cursorCol() const;
    int cursorRow() const;
    // Leftmost and rightmost non-blank columns of a row; -1 when blank.
    int firstCol(int r) const;
    int lastCol(int r) const;
    // The whole screen as text, one line per row, trailing blank rows dropped.
    std::string dump() const;

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // The terminal takes a new size, as a terminal window does when it is
    // dragged: what it shows stays, cut off or padded with blanks.
    void resize(int rows, int cols);
    // Plays the alternate screen as terminal windows do (modes 47, 1047,
    // 1049): the main screen, its cursor and its scrollback stay as they
    // were while a program draws on the other screen, and come back when
    // it leaves. Off by default, as in libvterm.
    void enableAlternateScreen();
    bool onAlternateScreen() const { return alternate_; }
    bool cursorVisible() const { return cursorVisible_; }
    // Rows scrolled off the top of the main screen into the terminal's
    // scrollback, oldest first, trailing blanks removed. The alternate
    // screen has no scrollback.
    const std::vector<std::string>& scrollback() const { return scrollback_; }

  private:
    friend struct VtScreenEvents;  // libvterm's callbacks

    VTerm* vt_;
    VTermScreen* screen_;
    int rows_;
    int cols_;
    bool alternate_ = false;
    bool cursorVisible_ = true;
    bool newlineReturns_ = true;
    std::vector<std::string> scrollback_;
};

// The screen as it stood after the first `upto` bytes of `output`.
std::unique_ptr<VtScreen> screenAt(const std::string& output, std::size_t upto);
// The same screen as text (see VtScreen::dump).
std::string screenTextAt(const std::string& output, std::size_t upto, int rows = 60,
                         int cols = 200);
