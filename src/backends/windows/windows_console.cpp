#ifdef _WIN32

#include "backends/windows/windows_console.h"

#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "backends/shared/frame.h"
#include "buffer/notice.h"

namespace {

constexpr char kEndOfInput = 0x04;  // what the line editor takes as end of input
constexpr char kKillLine = 0x15;    // Ctrl-U: the line editor empties the line
constexpr WORD kNoticeAttribute = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

// A cell that never matches a real one: everything is drawn.
constexpr CHAR_INFO kUnknown{{0xFFFF}, 0xFFFF};

// What the control handler needs to give the console back; it runs on a
// thread of its own, so it finds everything here.
struct Found {
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE out = INVALID_HANDLE_VALUE;
    DWORD inMode = 0;
    DWORD outMode = 0;
    bool haveInMode = false;
    bool haveOutMode = false;
    WORD attribute = 0;
    bool haveAttribute = false;
    volatile LONG taken = 0;  // 1 while the console is ours
};
Found found;

// Puts the player's screen buffer back in front with the modes and
// attribute it had, and drops keys typed but never read, so they do not
// reach the shell. Safe from any thread, and only once.
void giveConsoleBack() {
    if (InterlockedExchange(&found.taken, 0) == 0) return;
    if (found.haveOutMode) {
        SetConsoleActiveScreenBuffer(found.out);
        SetConsoleMode(found.out, found.outMode);
    }
    if (found.haveAttribute) SetConsoleTextAttribute(found.out, found.attribute);
    if (found.haveInMode) {
        FlushConsoleInputBuffer(found.in);
        SetConsoleMode(found.in, found.inMode);
    }
}

// Told: the line Ctrl-C writes on its way out (what becomes of the game),
// kept ready for the handler's thread.
wchar_t farewellText[512];
volatile LONG farewellLength = 0;
HANDLE farewellConsole = INVALID_HANDLE_VALUE;

BOOL WINAPI onControl(DWORD type) {
    giveConsoleBack();
    const LONG length = InterlockedCompareExchange(&farewellLength, 0, 0);
    if (length > 0 && (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT)) {
        DWORD written = 0;
        WriteConsoleW(farewellConsole, L"\n", 1, &written, nullptr);
        WriteConsoleW(farewellConsole, farewellText, static_cast<DWORD>(length), &written, nullptr);
    }
    // Ctrl-C and Ctrl-Break end the game at once with the status Windows
    // gives a program stopped that way. Not ExitProcess: it would flush the
    // C runtime's streams, whose lock the game's thread may hold right now.
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT)
        TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    // Closing the window or logging off goes on to the system's own handling.
    return FALSE;
}

wchar_t cellCharacter(char32_t ch) {
    // One cell holds one UTF-16 unit; control characters never show raw.
    ch = shownCharacter(ch);
    if (ch > 0xFFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0xFFFD;
    return static_cast<wchar_t>(ch);
}

CHAR_INFO toCharInfo(Cell c) {
    CHAR_INFO info{};
    info.Char.UnicodeChar = cellCharacter(c.ch);
    info.Attributes = c.attr;
    return info;
}

// A cell of our buffer as the console takes it: a wide character fills
// two cells, marked as its leading and trailing halves; a character with
// joined marks shows its base alone: a console cell holds one UTF-16
// unit, with no room for marks (the buffer keeps kMostMarks at most, the
// console none).
CHAR_INFO consoleCell(const Screen& s, int x, int y, int limit) {
    Cell c = cellAt(s, x, y);
    if (c.ch >= kClusterBase) c.ch = cellText(s, c)[0];
    if (c.ch == kWideTail) {
        if (x == 0) return toCharInfo(Cell{U' ', c.attr});  // its left half is off the window
        CHAR_INFO info = consoleCell(s, x - 1, y, limit);
        info.Attributes = static_cast<WORD>((info.Attributes & ~COMMON_LVB_LEADING_BYTE) |
                                            COMMON_LVB_TRAILING_BYTE);
        return info;
    }
    const bool wide = x + 1 < Screen::kWidth && cellAt(s, x + 1, y).ch == kWideTail;
    if (!wide) return toCharInfo(c);
    if (x + 1 >= limit) return toCharInfo(Cell{U' ', c.attr});  // its right half is off the window
    CHAR_INFO info = toCharInfo(c);
    info.Attributes |= COMMON_LVB_LEADING_BYTE;
    return info;
}

bool sameCell(const CHAR_INFO& a, const CHAR_INFO& b) {
    return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

bool isModifier(WORD vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return true;
        default:
            return false;
    }
}

// What an xterm sends for a key without a character: the line editor
// skips these, and the pause takes each as one key press.
std::string_view keySequence(WORD vk) {
    static constexpr struct {
        WORD vk;
        std::string_view bytes;
    } kSequences[] = {
        {VK_UP, "\x1b[A"},     {VK_DOWN, "\x1b[B"},  {VK_RIGHT, "\x1b[C"},   {VK_LEFT, "\x1b[D"},
        {VK_HOME, "\x1b[H"},   {VK_END, "\x1b[F"},   {VK_INSERT, "\x1b[2~"}, {VK_DELETE, "\x1b[3~"},
        {VK_PRIOR, "\x1b[5~"}, {VK_NEXT, "\x1b[6~"}, {VK_F1, "\x1bOP"},      {VK_F2, "\x1bOQ"},
        {VK_F3, "\x1bOR"},     {VK_F4, "\x1bOS"},    {VK_F5, "\x1b[15~"},    {VK_F6, "\x1b[17~"},
        {VK_F7, "\x1b[18~"},   {VK_F8, "\x1b[19~"},  {VK_F9, "\x1b[20~"},    {VK_F10, "\x1b[21~"},
        {VK_F11, "\x1b[23~"},  {VK_F12, "\x1b[24~"},
    };
    for (const auto& key : kSequences)
        if (key.vk == vk) return key.bytes;
    return {};  // a press all the same, unless a modifier alone
}

// Cells of the row r of the console, as the game's window has them.
CHAR_INFO wanted(const Screen& s, int c, int r) {
    int x = s.windowLeft + c;
    int y = s.windowTop + r;
    // Beyond the buffer's edge the console shows black.
    if (c >= s.windowCols || r >= s.windowRows || x >= Screen::kWidth || y >= Screen::kHeight)
        return toCharInfo(Cell{U' ', 0});
    return consoleCell(s, x, y, s.windowLeft + s.windowCols);
}

void renderNotice(ConsoleView& view, ConsoleFrame& frame) {
    if (view.notice) return;  // already up at this size
    std::vector<std::string> lines = tooSmallNotice(std::max(view.cols, 1), std::max(view.rows, 1));
    for (int r = 0; r < view.rows; ++r) {
        ConsoleRun run;
        run.y = r;
        std::string text =
            r < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(r)] : "";
        for (int c = 0; c < view.cols; ++c) {
            char ch = c < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(c)] : ' ';
            run.cells.push_back(toCharInfo(Cell{static_cast<unsigned char>(ch), kNoticeAttribute}));
        }
        frame.runs.push_back(std::move(run));
    }
    int last = std::max(0, std::min(static_cast<int>(lines.size()), view.rows) - 1);
    int end = lines.empty() ? 0 : static_cast<int>(lines.back().size());
    frame.cursor = COORD{static_cast<SHORT>(std::min(end, std::max(view.cols - 1, 0))),
                         static_cast<SHORT>(last)};
    view.notice = true;
    view.valid = false;
}

}  // namespace

void forgetConsoleView(ConsoleView& view, int cols, int rows) {
    view.cols = std::max(cols, 0);
    view.rows = std::max(rows, 0);
    view.valid = false;
    view.notice = false;
}

void renderConsole(Screen& s, ConsoleView& view, ConsoleFrame& frame) {
    frame.runs.clear();
    // The frame's steps as runs of console cells.
    struct Steps {
        Screen& s;
        ConsoleView& view;
        ConsoleFrame& frame;
        // One more column on each side: a wide character changed in one
        // half changes the other.
        const int changeMargin = 1;
        void notice() { renderNotice(view, frame); }
        void startAfresh() {
            view.shown.assign(static_cast<std::size_t>(view.cols * view.rows), kUnknown);
        }
        void windowMoved() {}  // every cell is looked at; unchanged ones are not written
        void drawRow(int r, int from, int to) {
            CHAR_INFO* shownRow = view.shown.data() + static_cast<std::size_t>(r * view.cols);
            // Each run of cells that differ becomes one write; cells that
            // the console already shows are left alone.
            ConsoleRun* run = nullptr;
            for (int c = from; c < to; ++c) {
                CHAR_INFO want = wanted(s, c, r);
                if (sameCell(shownRow[c], want)) {
                    run = nullptr;
                    continue;
                }
                if (!run) {
                    frame.runs.push_back(ConsoleRun{c, r, {}});
                    run = &frame.runs.back();
                }
                run->cells.push_back(want);
                shownRow[c] = want;
            }
        }
        void placeCursor(int x, int y) {
            frame.cursor = COORD{static_cast<SHORT>(std::clamp(x, 0, view.cols - 1)),
                                 static_cast<SHORT>(std::clamp(y, 0, view.rows - 1))};
        }
    } steps{s, view, frame};
    drawFrame(s, view, steps);
}

KeyBytes translateKey(const KEY_EVENT_RECORD& key, wchar_t& highSurrogate) {
    KeyBytes result;
    wchar_t ch = key.uChar.UnicodeChar;
    // A character typed as Alt + digits on the keypad comes with the Alt
    // key's release; every other key counts when it goes down.
    bool altCode = !key.bKeyDown && key.wVirtualKeyCode == VK_MENU && ch != 0;
    if (!key.bKeyDown && !altCode) return result;

    std::string one;
    if (ch >= 0xD800 && ch <= 0xDBFF) {
        highSurrogate = ch;  // the other half follows in the next event
        return result;
    }
    if (ch >= 0xDC00 && ch <= 0xDFFF) {
        if (highSurrogate == 0) return result;
        char32_t full = 0x10000 + ((static_cast<char32_t>(highSurrogate) - 0xD800) << 10) +
                        (static_cast<char32_t>(ch) - 0xDC00);
        appendUtf8(one, full);
    } else if (ch == L'\r' || ch == L'\n') {
        one = "\r";
    } else if (ch == 0x1B) {
        one = kKillLine;
    } else if (ch == 0x1A) {
        one = kEndOfInput;
    } else if (ch != 0) {
        appendUtf8(one, ch);
    } else {
        one = std::string(keySequence(key.wVirtualKeyCode));
    }
    highSurrogate = 0;
    result.press = !isModifier(key.wVirtualKeyCode) || altCode;
    for (WORD i = 0; i < std::max<WORD>(key.wRepeatCount, 1); ++i) result.bytes += one;
    return result;
}

namespace {
// UTF-8 text to a console, through its processed output ('\n' takes the
// cursor to column 0 of the next line, '\b' steps back).
void writeConsoleText(HANDLE console, std::string_view bytes) {
    if (console == INVALID_HANDLE_VALUE || bytes.empty()) return;
    const std::wstring text = wideFromUtf8(bytes);
    if (text.empty()) return;  // the conversion failed
    DWORD written = 0;
    WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}
}  // namespace

WindowsConsolePlatform::WindowsConsolePlatform(bool plainLines, bool told)
    : Backend(told), in_(GetStdHandle(STD_INPUT_HANDLE)), out_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    DWORD mode = 0;
    inputConsole_ = in_ != INVALID_HANDLE_VALUE && GetConsoleMode(in_, &mode);
    found.in = in_;
    found.inMode = mode;
    found.haveInMode = inputConsole_;
    outputConsole_ = out_ != INVALID_HANDLE_VALUE && GetConsoleMode(out_, &mode);
    found.out = out_;
    found.outMode = mode;
    found.haveOutMode = outputConsole_;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (outputConsole_ && GetConsoleScreenBufferInfo(out_, &info)) {
        found.attribute = info.wAttributes;
        found.haveAttribute = true;
    }
    // In lines the game writes on the player's own screen buffer, as a
    // screen reader reads it.
    lines_ = (plainLines || told_) && outputConsole_;
    if (outputConsole_ && !lines_) {
        ours_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
        if (ours_ == INVALID_HANDLE_VALUE) outputConsole_ = false;  // text only, then
    }
    // The handler first: a Ctrl-C while the console is changed must already
    // find a way to give it back.
    SetConsoleCtrlHandler(onControl, TRUE);
    found.taken = 1;
    if (inputConsole_) {
        // Key by key, no echo: the game does its own line editing. Ctrl-C
        // stays a signal; the player's quick edit and insert settings stay.
        DWORD game = (found.inMode &
                      ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                          ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT)) |
                     ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
        SetConsoleMode(in_, game);
        lineView_.echo = (found.inMode & ENABLE_ECHO_INPUT) != 0;
    }
    if (lines_) {
        forgetConsoleView(view_, info.srWindow.Right - info.srWindow.Left + 1,
                          info.srWindow.Bottom - info.srWindow.Top + 1);
    } else if (outputConsole_) {
        SetConsoleActiveScreenBuffer(ours_);
        readSize();
        waitForRoom();
    } else if (inputConsole_) {
        // The player's typing is echoed where the player sees it, not into
        // the redirected output.
        echoConsole_ =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
}

WindowsConsolePlatform::~WindowsConsolePlatform() {
    restore();
}

TerminalSize WindowsConsolePlatform::terminalSize() const {
    return {view_.cols, view_.rows};
}

// Our buffer is exactly as big as the console window, so nothing scrolls
// but what the game scrolls itself.
void WindowsConsolePlatform::readSize() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    int cols = 80;
    int rows = 25;
    if (GetConsoleScreenBufferInfo(ours_, &info)) {
        cols = info.srWindow.Right - info.srWindow.Left + 1;
        rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    }
    cols = std::clamp(cols, 1, 0x7FFF);
    rows = std::clamp(rows, 1, 0x7FFF);
    if (info.dwSize.X != cols || info.dwSize.Y != rows) {
        // The window first, in case the buffer shrinks under it.
        SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
        SetConsoleWindowInfo(ours_, TRUE, &window);
        SetConsoleScreenBufferSize(ours_,
                                   COORD{static_cast<SHORT>(cols), static_cast<SHORT>(rows)});
    }
    forgetConsoleView(view_, cols, rows);
    screenResizeWindow(screen(), cols, rows);
}

// In a window too small for the opening, the notice stays up until the
// window is enlarged, so the player does not miss the start. Keys typed
// meanwhile are kept for the first prompt; Ctrl-D or Ctrl-Z ends the game.
void WindowsConsolePlatform::waitForRoom() {
    while (tooSmallForTheGame(view_.cols, view_.rows)) {
        draw();
        if (inputConsole_) {
            takeConsoleInput(INFINITE);
            for (const KeyBytes& key : keys_)
                if (key.bytes.find(kEndOfInput) != std::string::npos) endProgram(0);
            if (inputEnded_) endProgram(0);
        } else {
            Sleep(250);  // no console input to wake us: look again
            resized_ = true;
        }
    }
}

void WindowsConsolePlatform::restore() {
    if (restored_) return;
    restored_ = true;
    if (lines_) draw(Settle::End);
    std::fflush(stdout);
    giveConsoleBack();
    SetConsoleCtrlHandler(onControl, FALSE);
    if (ours_ != INVALID_HANDLE_VALUE) CloseHandle(ours_);
    ours_ = INVALID_HANDLE_VALUE;
    if (echoConsole_ != INVALID_HANDLE_VALUE) CloseHandle(echoConsole_);
    echoConsole_ = INVALID_HANDLE_VALUE;
}

void WindowsConsolePlatform::draw(Settle settle, bool show) {
    if (!outputConsole_) {
        std::fflush(stdout);
        return;
    }
    if (told_) return;  // told lines went out as they were written
    if (lines_) {
        if (!show) return;
        std::string text;
        renderLines(screen(), lineView_, text, settle);
        writeConsoleText(out_, text);
        return;
    }
    if (resized_) {
        resized_ = false;
        readSize();
    }
    renderConsole(screen(), view_, frame_);
    for (const ConsoleRun& run : frame_.runs) {
        SHORT x = static_cast<SHORT>(run.x);
        SHORT y = static_cast<SHORT>(run.y);
        SHORT length = static_cast<SHORT>(run.cells.size());
        SMALL_RECT region{x, y, static_cast<SHORT>(x + length - 1), y};
        WriteConsoleOutputW(ours_, run.cells.data(), COORD{length, 1}, COORD{0, 0}, &region);
    }
    SetConsoleCursorPosition(ours_, frame_.cursor);
}

void WindowsConsolePlatform::write(std::string_view bytes) {
    if (outputConsole_ && told_) {
        writeConsoleText(out_, bytes);
        return;
    }
    if (outputConsole_) return;  // the buffer has it; draw() shows it
    // Text mode: the C runtime ends lines with CR LF, as Windows files do.
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

bool WindowsConsolePlatform::takeConsoleInput(DWORD ms) {
    if (WaitForSingleObject(in_, ms) != WAIT_OBJECT_0) return false;
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!ReadConsoleInputW(in_, records, 64, &count)) {
        inputEnded_ = true;
        return true;
    }
    for (DWORD i = 0; i < count; ++i) {
        const INPUT_RECORD& record = records[i];
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            resized_ = true;
        } else if (record.EventType == KEY_EVENT) {
            KeyBytes key = translateKey(record.Event.KeyEvent, highSurrogate_);
            if (key.press || !key.bytes.empty()) keys_.push_back(std::move(key));
        }
    }
    return true;
}

bool WindowsConsolePlatform::takePipedInput() {
    char buf[256];
    // The C runtime's text mode: CR LF comes as '\n', Ctrl-Z ends the file.
    int n = _read(0, buf, sizeof buf);
    if (n <= 0) {
        inputEnded_ = true;
        return false;
    }
    keys_.push_back(KeyBytes{std::string(buf, static_cast<std::size_t>(n)), true});
    return true;
}

bool WindowsConsolePlatform::haveKey(bool anyPress) {
    for (;;) {
        while (!keys_.empty() && keyPos_ >= keys_.front().bytes.size() &&
               !(anyPress && keyPos_ == 0 && keys_.front().press)) {
            keys_.pop_front();
            keyPos_ = 0;
        }
        if (!keys_.empty()) return true;
        if (inputEnded_) return false;
        draw();
        if (inputConsole_) {
            takeConsoleInput(INFINITE);
        } else {
            takePipedInput();
        }
    }
}

int WindowsConsolePlatform::readByte() {
    draw();
    if (!haveKey(false)) return -1;
    return static_cast<unsigned char>(keys_.front().bytes[keyPos_++]);
}

int WindowsConsolePlatform::waitKey() {
    draw();
    if (!haveKey(true)) return -1;
    // The first byte of the press; the line editor takes the rest of its
    // bytes with timed reads. A key that gives none (the Windows key, the
    // menu key) is a press all the same.
    const KeyBytes& key = keys_.front();
    if (keyPos_ < key.bytes.size()) return static_cast<unsigned char>(key.bytes[keyPos_++]);
    keys_.pop_front();
    keyPos_ = 0;
    return 0;
}

bool WindowsConsolePlatform::pipedInputWithin(DWORD ms) {
    if (GetFileType(in_) != FILE_TYPE_PIPE) return true;
    ULONGLONG deadline = GetTickCount64() + ms;
    for (;;) {
        DWORD available = 0;
        // A broken pipe is the end of input, which the read then finds.
        if (!PeekNamedPipe(in_, nullptr, 0, nullptr, &available, nullptr) || available > 0)
            return true;
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) return false;
        Sleep(static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 5)));
    }
}

int WindowsConsolePlatform::readByteWithin(int ms) {
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(ms, 0));
    for (;;) {
        while (!keys_.empty() && keyPos_ >= keys_.front().bytes.size()) {
            keys_.pop_front();
            keyPos_ = 0;
        }
        if (!keys_.empty()) return static_cast<unsigned char>(keys_.front().bytes[keyPos_++]);
        if (inputEnded_) return -1;
        ULONGLONG now = GetTickCount64();
        DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
        if (inputConsole_) {
            // Events that bring no bytes (a release, a resize) do not count.
            if (!takeConsoleInput(left)) return kNoByteYet;
            if (resized_) draw();
        } else {
            if (!pipedInputWithin(left)) return kNoByteYet;
            takePipedInput();
        }
    }
}

void WindowsConsolePlatform::keepFarewell(std::string_view line) {
    if (!told_ || !outputConsole_) return;
    InterlockedExchange(&farewellLength, 0);
    const std::wstring text = wideFromUtf8(line);
    const std::size_t length = std::min(text.size(), std::size(farewellText));
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), farewellText);
    farewellConsole = out_;
    InterlockedExchange(&farewellLength, static_cast<LONG>(length));
}

void WindowsConsolePlatform::echo(std::string_view bytes) {
    if (outputConsole_ && told_) {
        // A console that echoes by itself shows the typing already.
        if (lineView_.echo) writeConsoleText(out_, bytes);
        return;
    }
    writeConsoleText(echoConsole_, bytes);
}

void WindowsConsolePlatform::sleepMs(int ms) {
    draw(Settle::Wait, !lines_);  // lines are written by holdScreen
    if (!inputConsole_ || !outputConsole_) {
        Sleep(static_cast<DWORD>(std::max(ms, 0)));
        return;
    }
    // Watch the console meanwhile, so a resized window is redrawn at once;
    // keys typed now wait in the queue, unshown, for the next read.
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(ms, 0));
    for (;;) {
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        if (inputEnded_) {
            Sleep(static_cast<DWORD>(deadline - now));
            break;
        }
        if (takeConsoleInput(static_cast<DWORD>(deadline - now)) && resized_)
            draw(Settle::Wait, !lines_);
    }
}

#endif  // _WIN32
