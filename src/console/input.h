// Keyboard input: one C++ input stream for the whole run, read with the
// usual stream rules (>> into int and double, getline, a word).
//
// On a terminal the game takes raw keys and does the line editing itself:
// a line's keys are echoed at the cursor, in the current colour, only when
// a read takes them, so keys typed during a wait are neither shown at the
// wrong place nor lost. Piped input is read as it comes, a piece at a
// time, so no input, however long its lines, is ever kept whole.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

// The bytes of one key (an escape sequence, a UTF-8 character) arrive
// together; a byte that comes this much later is a key of its own. A lone
// Esc is told from the start of an arrow key this way.
constexpr int kKeyGapMs = 50;

// The longest line the line editor takes and the longest name: keys typed
// past it are not taken (Backspace makes room again), and a longer piped
// line keeps its first kMaxLineChars characters, the rest of it dropped.
constexpr int kMaxLineChars = 255;

// The run's one input stream.
std::istream& keyboard();

// Each read below ends the program (status 0) when it fails because input
// has ended: with no keyboard left, a prompt could only repeat forever.
// Returns false when no number could be read (the stream is then bad).
bool readInt(int& value);
// The same characters, value and state as `>> double`; the digits past
// the first few hundred are not kept, so a number a megabyte long costs
// no memory (it reads as the stream would read it).
bool readDouble(double& value);
// The rest of the line, without its line break, as visibleText shows it:
// at most kMaxLineChars characters, the rest of the line dropped.
std::string readLine();
// The next run of non-blank characters, at most kMaxLineChars of them
// (the rest stays for the next read); empty once input has ended.
std::string readWord();
// When the game is told, what comes before the next answer is read: an
// empty line (Enter alone: the question is to be said again), '?' (the
// player asks to hear the state; its line is dropped), or an answer,
// which may be the rest of a line typed for an earlier question (the
// stream's way: "2.5" gives 2 days, and .5 is the goal). When the game is
// drawn, always an answer and no leftover: the stream is not touched.
struct AnswerAhead {
    enum class Kind { Answer, Empty, StateAsked } kind = Kind::Answer;
    std::string leftover;  // that rest of an earlier line, as shown; empty for a new line
};
AnswerAhead lookAtAnswer();
// Just after the read that followed lookAtAnswer: what it took of
// leftover; all of it when the read failed (the line is then dropped).
std::string takenOfLeftover(const std::string& leftover);
// Told, at a yes/no question: while `again` is set, a line of the
// keyboard that is '?' alone is no answer but a request to hear the
// question again: `again` tells it, and the line reaches neither the
// stream nor the watcher: being no answer, it stays out of the journal,
// so the recording plays the same game told or drawn (where '?' answers
// no). Null: none.
void setAskAgain(void (*again)(const void* context), const void* context);
// Clears a bad read and drops the rest of the line, at most 80 characters.
void discardLine();

// One key press at the keyboard, unechoed: a character (every byte of it),
// an escape sequence (an arrow, a function key, Alt with a key) or a lone
// Esc. Returns at once when input has ended.
void takeKeyPress();
// Holds a message the game shows and then takes away (a refusal) for ms
// milliseconds. With quick waits, at a keyboard, it stays until the
// player's next key instead, so that it is read before it goes; that key
// is kept for the answer it begins. Piped input waits no more than before.
void holdMessage(int ms);
// Writes the press-any-key prompt and waits for one key press.
void pauseScreen();

// The most bytes the stream has held at once since it was made: the bound
// on what any input can make it keep.
std::size_t keyboardHighWater();

// A fresh stream with nothing buffered (used when a platform is installed).
void resetKeyboard();

// What the keyboard tells a watcher when input is a terminal, so that a
// game's answers can be kept as they are taken: a line (text: the line
// without its line break) or a key press at a pause (text: its bytes);
// and that input has ended (the terminal is gone), which a line cut short
// by it is no answer to. Piped input tells nothing.
enum class KeyboardEvent { Line, Key, Ended };
using KeyboardWatcher = void (*)(KeyboardEvent event, std::string_view text);
// null stops the watching. A fresh keyboard keeps its watcher.
void watchKeyboard(KeyboardWatcher watcher);
// The watcher now (null when none).
KeyboardWatcher keyboardWatcher();
