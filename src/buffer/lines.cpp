#include "buffer/lines.h"

#include <algorithm>

namespace {

// Row y's characters from column 0 up to end, as UTF-8; control
// characters never reach the terminal raw.
std::string rowText(const Screen& s, int y, int end) {
    if (!rowKept(s, y)) return std::string(static_cast<std::size_t>(end), ' ');
    const Cell* row = rowCells(s, y);
    const int stored = std::min<int>(end, s.stored[static_cast<std::size_t>(y)]);
    std::string text;
    for (int x = 0; x < stored; ++x) {
        if (row[x].ch == kWideTail) continue;  // its left half said it all
        for (char32_t ch : cellText(s, row[x])) appendUtf8(text, shownCharacter(ch));
    }
    text.append(static_cast<std::size_t>(end - stored), ' ');
    return text;
}

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Takes the characters of `shown` past its first `keep` bytes off the
// terminal's line, by stepping back over each and blanking it.
void eraseTail(const std::string& shown, std::size_t keep, std::string& out) {
    for (int i = textColumns(std::string_view(shown).substr(keep)); i > 0; --i) out += "\b \b";
}

// The terminal's open line goes from what it shows to `text` (blanks
// dropped from its end need no erasing).
void updateOpenLine(LineView& v, const std::string& text, std::string& out) {
    const bool onlyBlanksGo = v.openText.compare(0, text.size(), text) == 0 &&
                              v.openText.find_first_not_of(' ', text.size()) == std::string::npos;
    if (v.echo && !onlyBlanksGo) {
        std::size_t same = 0;
        while (same < v.openText.size() && same < text.size() && v.openText[same] == text[same])
            ++same;
        while (same > 0 && isUtf8Continuation(static_cast<unsigned char>(text[same]))) --same;
        eraseTail(v.openText, same, out);
        out.append(text, same);
    }
    v.openText = text;
}

// The line the player typed on is finished: it takes what the game wrote
// after the typing, unless a clear has taken the row away since.
void closeOpenLine(const Screen& s, LineView& v, std::string& out, bool ending) {
    const std::string final =
        s.clears == v.clears ? trimmed(rowText(s, v.openRow, Screen::kWidth)) : trimmed(v.openText);
    updateOpenLine(v, final, out);
    // Without our echo the terminal ended the line itself with the Enter.
    if (v.echo || ending) out += '\n';
    v.written[static_cast<std::size_t>(v.openRow)] = final;
    v.openRow = -1;
    v.anything = true;
    v.lastBlank = final.empty();
}

// A line of the screen, after one blank line for any blank rows that
// came before it on this screen.
void writeLine(LineView& v, const std::string& text, bool blankBefore, std::string& out) {
    if (blankBefore && v.anything && !v.lastBlank) out += '\n';
    out += text;
    v.anything = true;
    v.lastBlank = false;
}

}  // namespace

void renderLines(Screen& s, LineView& v, std::string& out, Settle settle) {
    const bool typing = settle == Settle::Read;
    if (v.openRow >= 0) {
        // Typing on the open line, and nothing else changed: only its
        // change goes out.
        const bool elsewhere = s.changedTop < v.openRow || s.changedBottom > v.openRow;
        if (typing && s.cursorY == v.openRow && s.clears == v.clears && !elsewhere) {
            updateOpenLine(v, rowText(s, v.openRow, s.cursorX), out);
            screenDrawn(s);
            return;
        }
        closeOpenLine(s, v, out, settle == Settle::End);
    }
    if (s.clears != v.clears) {
        // A new screen, set apart from the last by one blank line.
        v.clears = s.clears;
        std::fill(v.written.begin(), v.written.end(), std::string());
        if (v.anything && !v.lastBlank) out += '\n';
        v.anything = false;
        v.lastBlank = true;
    }
    // Blank rows between two lines on the screen make one blank line.
    bool blankBefore = false;
    for (int y = 0; y < s.usedRows; ++y) {
        if (typing && y == s.cursorY) continue;  // written last, left open
        std::string text = trimmed(rowText(s, y, Screen::kWidth));
        std::string& written = v.written[static_cast<std::size_t>(y)];
        const bool changed = text != written;
        written = text;
        if (text.empty()) {
            blankBefore = true;
        } else if (changed) {
            writeLine(v, text, blankBefore, out);
            out += '\n';
            blankBefore = false;
        } else {
            blankBefore = false;
        }
    }
    if (typing) {
        // The row the player types on comes last, set apart when the row
        // above it is blank.
        const int y = s.cursorY;
        v.openRow = y;
        v.openText = rowText(s, y, s.cursorX);
        writeLine(v, v.openText, y > 0 && trimmed(rowText(s, y - 1, Screen::kWidth)).empty(), out);
    }
    screenDrawn(s);
}

void repeatOpenLine(LineView& v, std::string& out) {
    if (v.openRow < 0) return;
    out += '\n';
    if (v.echo) out += v.openText;
}
