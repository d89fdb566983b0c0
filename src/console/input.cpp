#include "console/input.h"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>
#include <streambuf>
#include <utility>
#include <vector>

#include "buffer/screen.h"
#include "buffer/utf8.h"
#include "console/console.h"
#include "console/platform.h"

namespace {

constexpr int kCtrlD = 0x04;
constexpr int kBackspace = 0x08;
constexpr int kTab = 0x09;
constexpr int kCtrlU = 0x15;
constexpr int kEscape = 0x1b;
constexpr int kDelete = 0x7f;
constexpr int kNothingHeld = -3;

// Piped input reaches the stream in pieces of at most this many bytes.
constexpr std::size_t kPieceBytes = 256;
// An escape sequence is taken whole, but only this much of it is kept.
constexpr std::size_t kMaxKeyBytes = 16;
// Significant digits a decimal number keeps. Deciding how a double rounds
// never needs more than 767; a nonzero digit past them only counts as one.
constexpr std::size_t kSignificantDigits = 800;
// Far past where any double overflows or underflows.
constexpr long long kExponentLimit = 1000000000;

// Hands the stream its input a piece at a time; once input has ended it
// stays ended.
class KeyboardBuffer : public std::streambuf {
  public:
    std::size_t highWater = 0;

  protected:
    int_type underflow() override;

  private:
    std::string piece_;
    bool ended_ = false;
};

struct Keyboard {
    KeyboardBuffer buffer;
    std::istream stream{&buffer};
    // A byte read with a key that turned out to start the next one.
    int heldByte = kNothingHeld;
};
std::unique_ptr<Keyboard> keys = std::make_unique<Keyboard>();
KeyboardWatcher watcher = nullptr;
void (*askAgain)(const void*) = nullptr;  // told, at a yes/no question
const void* askAgainContext = nullptr;

void tellWatcher(KeyboardEvent event, std::string_view text) {
    if (watcher) watcher(event, text);
}

int nextByte() {
    if (keys->heldByte != kNothingHeld) return std::exchange(keys->heldByte, kNothingHeld);
    return platform().readByte();
}

// The next byte if it comes with the ones before it.
int nextByteSoon() {
    if (keys->heldByte != kNothingHeld) return std::exchange(keys->heldByte, kNothingHeld);
    return platform().readByteWithin(kKeyGapMs);
}

// Keeps a byte for the next key; the end of input or a quiet keyboard
// needs no keeping.
void holdBack(int byte) {
    if (byte >= 0) keys->heldByte = byte;
}

// The continuation bytes of the character that lead starts.
void completeCharacter(std::string& key, int lead) {
    for (int i = 1; i < utf8Length(lead); ++i) {
        int byte = nextByteSoon();
        if (byte < 0 || !isUtf8Continuation(byte)) {
            holdBack(byte);  // a broken character: its lead is a key alone
            return;
        }
        key += static_cast<char>(byte);
    }
}

// The rest of a CSI (ESC [) or SS3 (ESC O) sequence: parameter and
// intermediate bytes up to a final byte from @ to ~. The Linux console's
// F1 to F5 (ESC [ [ A to E) have one byte more.
void completeSequence(std::string& key, int introducer) {
    bool first = true;
    for (;;) {
        int byte = nextByteSoon();
        if (byte < 0x20 || byte > 0x7e) {
            holdBack(byte);  // cut short: what came is the key
            return;
        }
        if (key.size() < kMaxKeyBytes) key += static_cast<char>(byte);
        if (first && introducer == '[' && byte == '[') {
            int final = nextByteSoon();
            if (final >= 0x40 && final <= 0x7e) return;
            holdBack(final);
            return;
        }
        first = false;
        if (byte >= 0x40) return;
    }
}

// What follows an Esc in the same breath: an escape sequence, or Alt with
// a key. An Esc with nothing after it, or before a control key such as
// Enter, is a key alone.
void completeEscape(std::string& key) {
    int byte = nextByteSoon();
    if (byte == kEscape) {  // Alt with a key that sends an escape sequence itself
        key += static_cast<char>(byte);
        byte = nextByteSoon();
    }
    if (byte < 0x20 || byte == kDelete) {
        holdBack(byte);
        return;
    }
    key += static_cast<char>(byte);
    if (byte == '[' || byte == 'O') {
        completeSequence(key, byte);
    } else {
        completeCharacter(key, byte);
    }
}

// One key press that starts with first: a character (a whole UTF-8
// sequence, or one byte that starts none), a control key, or an escape
// sequence.
std::string keyFrom(int first) {
    std::string key(1, static_cast<char>(first));
    if (first == kEscape) {
        completeEscape(key);
    } else {
        completeCharacter(key, first);
    }
    return key;
}

// One character typed into the line (with the marks joined to it), and
// the cells its echo took.
struct Typed {
    unsigned char bytes;
    unsigned char cells;
    unsigned char marks = 0;
};

// Whether a key is a mark that joins the character typed before it.
bool isJoiningMark(const std::string& key) {
    char32_t ch = 0;
    return validUtf8(key, ch) == key.size() && charWidth(ch) == 0 && !isStandIn(ch);
}

// Takes the last character off the line and off the screen.
void eraseLast(std::string& line, std::vector<Typed>& typed, int& column) {
    if (typed.empty()) return;
    Typed last = typed.back();
    typed.pop_back();
    line.resize(line.size() - last.bytes);
    column -= last.cells;
    // Told too, the character goes off the line as a terminal's own line
    // editing takes it off (back, a blank, back): a braille display then
    // shows the answer that will be taken, and a screen reader says the
    // character erased, as at a shell's prompt.
    for (int i = 0; i < last.cells; ++i) echoText("\b \b");
}

// One line from the keyboard, edited and echoed as the player types it.
// Returns the line with its '\n', or what there is once input has ended
// (empty: the end of input).
std::string editLine() {
    std::string line;
    std::vector<Typed> typed;
    int column = echoColumn();  // a Tab's width depends on where it lands
    for (;;) {
        int first = nextByte();
        if (first < 0) return line;  // input gone mid-line: hand over what there is
        std::string key = keyFrom(first);
        if (first == kEscape) continue;  // arrows, function keys, Alt keys, a lone Esc
        if (first == '\n' || first == '\r') {
            echoText("\n");
            line += '\n';
            return line;
        }
        if (first == kCtrlD) {
            if (line.empty()) return line;  // Ctrl-D on an empty line: end of input
        } else if (first == kDelete || first == kBackspace) {
            eraseLast(line, typed, column);
        } else if (first == kCtrlU) {
            while (!typed.empty()) eraseLast(line, typed, column);
        } else if (!typed.empty() && isJoiningMark(key)) {
            // An accent typed after its letter joins it, on the screen and
            // for Backspace; past the marks a cell keeps, it is dropped
            // from the line too, so the answer is what the player saw.
            Typed& last = typed.back();
            if (last.marks == kMostMarks) continue;
            line += key;
            last.bytes = static_cast<unsigned char>(last.bytes + key.size());
            ++last.marks;
            echoText(key);
        } else if ((first >= 0x20 || first == kTab) &&
                   typed.size() < static_cast<std::size_t>(kMaxLineChars)) {
            const std::string shown = visibleText(key);
            const int cells = first == kTab ? 8 - column % 8 : textColumns(shown);
            line += key;
            typed.push_back(
                {static_cast<unsigned char>(key.size()), static_cast<unsigned char>(cells)});
            column += cells;
            echoText(shown);
        }
    }
}

// The next piece of piped input as it stands, up to and with a line
// break; empty at its end. A CR just before a line break is dropped, as
// a text-mode console runtime drops it.
std::string plainPiece() {
    std::string piece;
    while (piece.size() < kPieceBytes) {
        int c = nextByte();
        if (c < 0) break;
        if (c == '\r') {
            int after = nextByte();
            if (after == '\n') {
                c = '\n';
            } else {
                holdBack(after);
            }
        }
        piece += static_cast<char>(c);
        if (c == '\n') break;
    }
    return piece;
}

KeyboardBuffer::int_type KeyboardBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (ended_) return traits_type::eof();
    if (platform().inputIsTerminal()) {
        piece_ = editLine();
        while (askAgain && tellingMode() && piece_ == "?\n") {
            askAgain(askAgainContext);
            piece_ = editLine();
        }
        if (!piece_.empty() && piece_.back() == '\n') {
            tellWatcher(KeyboardEvent::Line, std::string_view(piece_).substr(0, piece_.size() - 1));
        } else {
            tellWatcher(KeyboardEvent::Ended, piece_);  // what there was is no answer given
        }
    } else {
        piece_ = plainPiece();
    }
    if (piece_.empty()) {
        ended_ = true;
        return traits_type::eof();
    }
    highWater = std::max(highWater, piece_.capacity());
    setg(piece_.data(), piece_.data(), piece_.data() + piece_.size());
    return traits_type::to_int_type(*gptr());
}

// A failed read at the end of input ends the game in order.
void endIfInputEnded() {
    if (!keyboard().fail() || !keyboard().eof()) return;
    tellFarewell();
    endProgram(0);
}

// A decimal number as `>> double` reads it, from in's buffer: the same
// characters taken (a sign, digits with at most one '.', then an 'e' or
// 'E' with an optional sign and digits once a digit has been seen), boiled
// down to "0.<digits>e<exponent>", which converts to the same value: the
// significant digits, the last one standing for any nonzero digit beyond
// them, and the decimal exponent. A text that is no number stays one that
// does not convert. atEnd tells whether the input ended inside it.
std::string scanDecimal(std::streambuf& in, bool& atEnd) {
    std::string token;
    std::string digits;
    bool anyDigit = false, foundPoint = false, foundExponent = false, exponentDigits = false;
    bool sticky = false;       // a nonzero digit past the kept ones
    long long pointShift = 0;  // the decimal exponent of 0.<digits>
    long long exponent = 0;    // the digits after the 'e'
    char exponentSign = 0;
    int c = in.sgetc();
    if (c == '+' || c == '-') {
        token += static_cast<char>(c);
        c = in.snextc();
    }
    while (c != std::char_traits<char>::eof()) {
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (foundExponent) {
                exponentDigits = true;
                exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
            } else if (digits.empty() && c == '0') {
                if (foundPoint) --pointShift;  // 0.0001: zeros before the first digit
            } else {
                if (digits.size() < kSignificantDigits) {
                    digits += static_cast<char>(c);
                } else if (c != '0') {
                    sticky = true;
                }
                if (!foundPoint) ++pointShift;
            }
        } else if (c == '.' && !foundPoint && !foundExponent) {
            foundPoint = true;
        } else if ((c == 'e' || c == 'E') && !foundExponent && anyDigit) {
            foundExponent = true;
            c = in.snextc();
            if (c != '+' && c != '-') continue;
            exponentSign = static_cast<char>(c);
        } else {
            break;
        }
        c = in.snextc();
    }
    atEnd = c == std::char_traits<char>::eof();
    if (!anyDigit) return token + ".";  // a sign or a point alone is no number
    if (digits.empty()) {
        token += "0";
    } else {
        token += "0." + digits + (sticky ? "1" : "");
    }
    if (foundExponent && !exponentDigits)
        return token + "e" + std::string(exponentSign ? 1 : 0, exponentSign);
    long long total =
        digits.empty() ? 0 : pointShift + (exponentSign == '-' ? -exponent : exponent);
    total = std::clamp(total, -kExponentLimit, kExponentLimit);
    return token + "e" + std::to_string(total);
}

}  // namespace

std::istream& keyboard() {
    return keys->stream;
}

void resetKeyboard() {
    keys = std::make_unique<Keyboard>();
    askAgain = nullptr;  // a game ended in a read leaves it behind
    askAgainContext = nullptr;
}

std::size_t keyboardHighWater() {
    return keys->buffer.highWater;
}

bool readInt(int& value) {
    keyboard() >> value;  // the digits are counted, not kept
    endIfInputEnded();
    return !keyboard().fail();
}

bool readDouble(double& value) {
    std::istream& in = keyboard();
    std::istream::sentry ready(in);  // skips blanks and line breaks
    if (ready) {
        bool atEnd = false;
        std::istringstream number(scanDecimal(*in.rdbuf(), atEnd));
        number >> value;
        if (number.fail()) in.setstate(std::ios::failbit);
        if (atEnd) in.setstate(std::ios::eofbit);
    }
    endIfInputEnded();
    return !in.fail();
}

std::string readLine() {
    std::istream& in = keyboard();
    std::string line;
    std::istream::sentry ready(in, true);
    if (ready) {
        std::streambuf& buffer = *in.rdbuf();
        bool any = false;
        int characters = 0;
        bool keeping = true;  // the current character is kept
        int continuations = 0;
        for (;;) {
            int c = buffer.sbumpc();
            if (c == std::char_traits<char>::eof()) {
                in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
                break;
            }
            any = true;
            if (c == '\n') break;
            if (!isUtf8Continuation(c)) {
                keeping = characters < kMaxLineChars;
                characters += keeping ? 1 : 0;
                continuations = 0;
            } else if (++continuations > 3) {
                keeping = false;  // no character has more than three
            }
            if (keeping) line += static_cast<char>(c);
        }
    }
    endIfInputEnded();
    return visibleText(line);
}

std::string readWord() {
    std::string word;
    keyboard() >> std::setw(kMaxLineChars) >> word;
    return word;
}

void discardLine() {
    keyboard().clear();
    keyboard().ignore(80, '\n');
}

namespace {

bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The rest of the line in the stream's buffer, up to its line break,
// without waiting for more.
std::string restOfLine(std::streambuf& buffer) {
    std::string rest;
    for (std::streamsize i = 0, n = buffer.in_avail(); i < n; ++i) {
        char c = buffer.sbumpc();
        if (c == '\n') {
            buffer.sungetc();
            break;
        }
        rest += c;
    }
    for (std::size_t i = rest.size(); i > 0; --i) buffer.sputbackc(rest[i - 1]);
    return rest;
}

}  // namespace

AnswerAhead lookAtAnswer() {
    AnswerAhead ahead;
    if (!tellingMode()) return ahead;
    std::istream& in = keyboard();
    if (!in.good()) return ahead;  // the read that follows meets the end
    std::streambuf& buffer = *in.rdbuf();
    using Traits = std::char_traits<char>;
    // What the last answer left of its line, without waiting for a new one:
    // blanks and its line break are nothing; anything else is the answer.
    while (buffer.in_avail() > 0 && (isBlank(buffer.sgetc()) || buffer.sgetc() == '\n'))
        buffer.sbumpc();
    if (buffer.in_avail() > 0) {
        ahead.leftover = visibleText(restOfLine(buffer));
    } else {
        // A new line: blanks before the answer are skipped, as the read
        // would skip them.
        while (isBlank(buffer.sgetc())) buffer.sbumpc();
        if (buffer.sgetc() == '\n') {
            buffer.sbumpc();
            ahead.kind = AnswerAhead::Kind::Empty;
            return ahead;
        }
    }
    if (buffer.sgetc() == Traits::to_int_type('?')) {
        discardLine();
        ahead.kind = AnswerAhead::Kind::StateAsked;
        ahead.leftover.clear();
    }
    return ahead;
}

void setAskAgain(void (*again)(const void* context), const void* context) {
    askAgain = again;
    askAgainContext = context;
}

std::string takenOfLeftover(const std::string& leftover) {
    if (leftover.empty() || keyboard().fail()) return leftover;
    const std::string rest = visibleText(restOfLine(*keyboard().rdbuf()));
    std::string taken =
        leftover.substr(0, leftover.size() - std::min(rest.size(), leftover.size()));
    while (!taken.empty() && isBlank(taken.back())) taken.pop_back();
    return taken;
}

void pauseScreen() {
    writeText("Press any key to continue . . . ");
    tell("Press any key to continue.");
    // Piped input has no keyboard to wait for.
    if (platform().inputIsTerminal()) takeKeyPress();
    writeText("\n");
}

void holdMessage(int ms) {
    if (!quickWaitsOn() || tellingMode() || !platform().inputIsTerminal()) {
        sleepMs(ms);
        return;
    }
    // The read shows the screen as it stands, as a hold would.
    if (keys->heldByte == kNothingHeld) holdBack(platform().readByte());
}

void takeKeyPress() {
    const bool terminal = platform().inputIsTerminal();
    // A byte held back from the last key is a press already made.
    int first = keys->heldByte != kNothingHeld ? std::exchange(keys->heldByte, kNothingHeld)
                                               : platform().waitKey();
    if (first < 0) {
        if (terminal) tellWatcher(KeyboardEvent::Ended, "");
        return;
    }
    std::string key = keyFrom(first);
    if (terminal) tellWatcher(KeyboardEvent::Key, key);
}

void watchKeyboard(KeyboardWatcher w) {
    watcher = w;
}

KeyboardWatcher keyboardWatcher() {
    return watcher;
}
