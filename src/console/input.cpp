#include "console/input.h"

#include <memory>
#include <streambuf>

#include "console/console.h"
#include "console/platform.h"

namespace {

constexpr int kCtrlD = 0x04;
constexpr int kBackspace = 0x08;
constexpr int kCtrlU = 0x15;
constexpr int kEscape = 0x1b;
constexpr int kDelete = 0x7f;

bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Removes the last character (all bytes of a UTF-8 sequence) from the line
// and from the screen.
void eraseLastCharacter(std::string& line) {
    while (!line.empty() && isUtf8Continuation(line.back())) line.pop_back();
    if (line.empty()) return;
    line.pop_back();
    writeText("\b \b");
}

// Skips the rest of an escape sequence (arrow keys and the like), so that
// its bytes do not land in the line.
void skipEscapeSequence() {
    int c = platform().readByte();
    if (c != '[' && c != 'O') return;
    do {
        c = platform().readByte();
    } while (c >= 0 && !(c >= 0x40 && c <= 0x7e));
}

// One line from the keyboard, edited and echoed as the player types it.
// Returns the line with its '\n', or an empty string once input has ended.
std::string editLine() {
    std::string line;
    for (;;) {
        int c = platform().readByte();
        if (c < 0) return line;  // input gone mid-line: hand over what there is
        if (c == '\n' || c == '\r') {
            writeText("\n");
            line += '\n';
            return line;
        }
        if (c == kCtrlD) {
            if (line.empty()) return line;  // Ctrl-D on an empty line: end of input
            continue;
        }
        if (c == kDelete || c == kBackspace) {
            eraseLastCharacter(line);
        } else if (c == kCtrlU) {
            while (!line.empty()) eraseLastCharacter(line);
        } else if (c == kEscape) {
            skipEscapeSequence();
        } else if (c >= 0x20) {
            line += static_cast<char>(c);
            writeText(std::string_view(&line.back(), 1));
        }
    }
}

// One line of piped input as it stands, or empty at its end.
std::string plainLine() {
    std::string line;
    for (int c; (c = platform().readByte()) >= 0;) {
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    return line;
}

// Hands the stream one line at a time; once input has ended it stays ended.
class KeyboardBuffer : public std::streambuf {
  protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (ended_) return traits_type::eof();
        line_ = platform().inputIsTerminal() ? editLine() : plainLine();
        if (line_.empty()) {
            ended_ = true;
            return traits_type::eof();
        }
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::string line_;
    bool ended_ = false;
};

struct Keyboard {
    KeyboardBuffer buffer;
    std::istream stream{&buffer};
};
std::unique_ptr<Keyboard> keys = std::make_unique<Keyboard>();

// A failed read at the end of input ends the game in order.
void endIfInputEnded() {
    if (keyboard().fail() && keyboard().eof()) endProgram(0);
}

}  // namespace

std::istream& keyboard() {
    return keys->stream;
}

void resetKeyboard() {
    keys = std::make_unique<Keyboard>();
}

bool readInt(int& value) {
    keyboard() >> value;
    endIfInputEnded();
    return !keyboard().fail();
}

bool readDouble(double& value) {
    keyboard() >> value;
    endIfInputEnded();
    return !keyboard().fail();
}

std::string readLine() {
    std::string line;
    std::getline(keyboard(), line);
    endIfInputEnded();
    return line;
}

std::string readWord() {
    std::string word;
    keyboard() >> word;
    return word;
}

void discardLine() {
    keyboard().clear();
    keyboard().ignore(80, '\n');
}
