#include "backends/web/web_terminal.h"

#include <emscripten.h>

#include "backends/web/xterm_caps.h"
#include "buffer/screen.h"

namespace {

// What web/pre.js answers a wait with.
constexpr int kTimedOut = 0;
// 1: a key came, 2: the window was resized.
constexpr int kInterrupted = 3;
// Ctrl-C ends the game at once with the status a shell reports for it.
constexpr int kInterruptStatus = 130;

// clang-format off
EM_JS(void, web_write, (const char* data, int size), {
    Module.squeeze.write(HEAPU8.slice(data, data + size));
});
EM_JS(int, web_cols, (), { return Module.squeeze.cols(); });
EM_JS(int, web_rows, (), { return Module.squeeze.rows(); });
EM_JS(int, web_take_resize, (), { return Module.squeeze.takeResize() ? 1 : 0; });
EM_JS(int, web_take_key, (), { return Module.squeeze.takeKey(); });
EM_ASYNC_JS(int, web_wait, (int ms, int keys), {
    return await Module.squeeze.wait(ms, keys !== 0);
});
// The page's live region (web/main.js): told lines, '\n' between them.
EM_JS(void, web_say, (const char* data, int size), {
    if (Module.voice) Module.voice.say(UTF8ToString(data, size));
});
// clang-format on

}  // namespace

WebPlatform::WebPlatform(bool plainLines, bool told) : Backend(told) {
    lines_ = plainLines || told;
    view_.caps = xtermJsCaps();
    readSize();
    if (!lines_) send(view_.caps.enterAlternate + view_.caps.wrapOff);
    // The opening waits for room, so the player does not miss it; keys
    // typed meanwhile stay for the first prompt.
    while (!lines_ && tooSmallForTheGame(view_.cols, view_.rows)) {
        draw();
        if (!tooSmallForTheGame(view_.cols, view_.rows)) break;
        wait(-1, false);
    }
}

WebPlatform::~WebPlatform() {
    restore();
}

void WebPlatform::restore() {
    if (restored_) return;
    restored_ = true;
    draw(Settle::End, true);
    if (lines_) return;
    send(defaultModes(view_.caps) + view_.caps.leaveAlternate);
}

void WebPlatform::send(const std::string& bytes) {
    if (!bytes.empty()) web_write(bytes.data(), static_cast<int>(bytes.size()));
}

void WebPlatform::readSize() {
    const int cols = web_cols();
    const int rows = web_rows();
    forgetView(view_, cols, rows);
    screenResizeWindow(screen(), cols, rows);
}

void WebPlatform::draw(Settle settle, bool show) {
    if (web_take_resize()) readSize();
    if (told_) {
        send(toldPending_);
        toldPending_.clear();
        if (!voicePending_.empty()) {
            web_say(voicePending_.data(), static_cast<int>(voicePending_.size()));
            voicePending_.clear();
        }
        return;
    }
    if (!show) return;
    frame_.clear();
    if (lines_) {
        renderLines(screen(), lineView_, frame_, settle);
        // xterm.js moves down on '\n' and stays in its column.
        for (std::size_t at = frame_.find('\n'); at != std::string::npos;
             at = frame_.find('\n', at + 2))
            frame_.insert(at, 1, '\r');
    } else {
        renderScreen(screen(), view_, frame_);
    }
    send(frame_);
}

int WebPlatform::wait(int ms, bool keys) {
    const int why = web_wait(ms, keys ? 1 : 0);
    if (why == kInterrupted) {
        if (told_ && !farewell_.empty()) {
            tell("\n");  // past what was typed of the answer
            voice(farewell_);
        }
        endProgram(kInterruptStatus);
    }
    return why;
}

TerminalSize WebPlatform::terminalSize() const {
    return {view_.cols, view_.rows};
}

void WebPlatform::tell(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\n') toldPending_ += '\r';
        toldPending_ += c;
    }
}

void WebPlatform::write(std::string_view bytes) {
    // Drawn: the console buffer has it, and draw() shows it.
    if (told_) voice(bytes);
}

void WebPlatform::voice(std::string_view bytes) {
    // The terminal's rows are set at blanks by the page (web/main.js), as
    // the rest of what it shows of a told game.
    tell(bytes);
    for (char c : bytes) {
        voiceLine_ += c;
        if (c != '\n') continue;
        voicePending_ += voiceLine_;
        voiceLine_.clear();
    }
}

int WebPlatform::readByte() {
    for (;;) {
        draw();
        const int key = web_take_key();
        if (key >= 0) return key;
        wait(-1, true);
    }
}

int WebPlatform::readByteWithin(int ms) {
    int key = web_take_key();
    if (key >= 0) return key;
    // A resize cuts the wait short; the key is then taken as complete.
    if (wait(ms, true) == kTimedOut) return kNoByteYet;
    key = web_take_key();
    return key >= 0 ? key : kNoByteYet;
}

int WebPlatform::waitKey() {
    return readByte();  // the rest of the key is read with readByteWithin
}

void WebPlatform::echo(std::string_view bytes) {
    // Drawn, the buffer shows the typing; told, it goes out at once, after
    // what was told before it.
    if (!told_) return;
    tell(bytes);
    draw(Settle::Read, true);
}

void WebPlatform::sleepMs(int ms) {
    // A deadline, so that waking for a resize neither stretches nor cuts
    // the wait. Even a wait of no time lets the page draw.
    const double deadline = emscripten_get_now() + ms;
    for (;;) {
        draw(Settle::Wait, !lines_);  // lines are written by holdScreen
        const double left = deadline - emscripten_get_now();
        if (wait(left > 0 ? static_cast<int>(left + 0.5) : 0, false) == kTimedOut) break;
        if (left <= 0) break;
    }
}
