/*
 * Stands in for the real platform by serving keys from a string and logging waits instead of
 * sleeping. Text written by the game goes to a transcript; on a terminal, output gets its bytes
 * from draw(), which renders the console buffer, unless the game is told in lines. The blocking
 * calls draw before they record an offset, so output up to that offset holds what the player would
 * see at that moment. Keys are consumed through next_, with gaps_ marking where the keyboard falls
 * quiet.
 */
#include "support/scripted_platform.h"

#include "buffer/screen.h"
#ifndef SQUEEZE_NO_VTERM
#include "backends/posix/terminfo.h"

TermCaps capsOf(const char* term) {
    TermCaps caps;
    readTermCaps(term, caps);
    caps.newlineReturns = true;
    return caps;
}

TermCaps xtermCaps() {
    // Static, so the terminfo description is read once for all platforms.
    static const TermCaps caps = capsOf("xterm-256color");
    return caps;
}
#endif

ScriptedPlatform::ScriptedPlatform(std::string keys, long long clock, bool inputTerminal,
                                   bool outputTerminal, TerminalSize size)
    : keys_(std::move(keys)),
      clock_(clock),
      inputTerminal_(inputTerminal),
      outputTerminal_(outputTerminal) {
#ifndef SQUEEZE_NO_VTERM
    view.caps = xtermCaps();
    forgetView(view, size.cols, size.rows);
#else
    view.cols = size.cols;  // no terminal renderer on Windows: the size is all
    view.rows = size.rows;
#endif
}

void ScriptedPlatform::write(std::string_view bytes) {
    if (keepText) text.append(bytes);
    // On a terminal that is not told in lines, these bytes are left out because draw() supplies
    // output from the buffer; adding them would show the text twice.
    if (!outputTerminal_ || told) output.append(bytes);
}

void ScriptedPlatform::echo(std::string_view bytes) {
    if (told && outputTerminal_) {
        output.append(bytes);
        return;
    }
    echoed.append(bytes);
}

void ScriptedPlatform::draw(Settle settle) {
    if (!outputTerminal_ || told) return;
    if (beforeDraw) beforeDraw();
    if (lines) {
        renderLines(screen(), lineView, output, settle);
    } else {
#ifndef SQUEEZE_NO_VTERM
        renderScreen(screen(), view, output);
#endif
    }
    if (afterDraw) afterDraw();
}

void ScriptedPlatform::resize(TerminalSize size) {
#ifndef SQUEEZE_NO_VTERM
    forgetView(view, size.cols, size.rows);
#else
    view.cols = size.cols;
    view.rows = size.rows;
#endif
    screenResizeWindow(screen(), size.cols, size.rows);
}

void ScriptedPlatform::type(const std::string& keys) {
    // The gap is the index of the first new key: typing "ab" after "xy" records 2. The first keys
    // of all have no gap before them.
    if (!keys_.empty()) gaps_.push_back(keys_.size());
    keys_ += keys;
}

int ScriptedPlatform::readByte() {
    draw();
    if (next_ >= keys_.size()) return -1;
    if (lineStart_) readOffsets.push_back(output.size());
    return nextKey();
}

// Callers must first check that a key is left; there is no end-of-script test here.
int ScriptedPlatform::nextKey() {
    // A blocking read waits out any gap.
    if (nextGap_ < gaps_.size() && gaps_[nextGap_] == next_) ++nextGap_;
    const char key = keys_[next_++];
    lineStart_ = key == '\n' || key == '\r';
    // Going through unsigned char keeps bytes from 0x80 up positive, so none can be mistaken for
    // the -1 that means the end of the keys.
    return static_cast<unsigned char>(key);
}

int ScriptedPlatform::readByteWithin(int) {
    if (next_ >= keys_.size()) return -1;
    if (nextGap_ < gaps_.size() && gaps_[nextGap_] == next_) {
        // Each gap is reported once and takes no key: with "xy" then "ab", the calls give x, y,
        // kNoByteYet, a, b.
        ++nextGap_;  // the wait is over; the next read finds the key
        return kNoByteYet;
    }
    const char key = keys_[next_++];
    lineStart_ = key == '\n' || key == '\r';
    return static_cast<unsigned char>(key);
}

void ScriptedPlatform::record(Event::Kind kind, int ms) {
    Event event{kind, ms, output.size(), text.size()};
    if (keepWindows) {
        const Screen& s = screen();
        auto window = std::make_shared<std::vector<Cell>>();
        // Row-major order puts a cell at row * windowCols + col, the index writtenFg uses.
        for (int y = s.windowTop; y < s.windowTop + s.windowRows; ++y)
            for (int x = s.windowLeft; x < s.windowLeft + s.windowCols; ++x)
                window->push_back(cellAt(s, x, y));
        event.window = window;
        event.windowCols = s.windowCols;
    }
    events.push_back(event);
}

int ScriptedPlatform::waitKey() {
    draw();
    record(Event::Pause, 0);
    if (next_ >= keys_.size()) return -1;
    readOffsets.push_back(output.size());
    const int key = nextKey();
    // This overrides what nextKey set from the key itself, so the next readByte records an offset.
    lineStart_ = true;  // a press stands alone: what follows starts a line
    return key;
}

void ScriptedPlatform::sleepMs(int ms) {
    if (!lines) draw(Settle::Wait);  // lines are written by holdScreen
    record(Event::Sleep, ms);
}

void ScriptedPlatform::holdScreen(int ms) {
    if (lines && ms >= kLinesHeldMs) draw(Settle::Wait);
}

void ScriptedPlatform::endProgram(int status) {
    draw(Settle::End);
    // Thrown after the final draw, so output is complete when Session::run catches it.
    throw ProgramEnded{status};
}

std::vector<int> ScriptedPlatform::sleeps() const {
    std::vector<int> waits;
    for (const Event& e : events)
        if (e.kind == Event::Sleep) waits.push_back(e.ms);
    return waits;
}

long long ScriptedPlatform::sleptMs() const {
    long long total = 0;
    for (int ms : sleeps()) total += ms;
    return total;
}
