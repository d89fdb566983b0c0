/*
 * Compares an emulated terminal with a window of the console buffer, cell by cell, and reports the
 * first difference in words. DrawWatch hooks the platform's draw callback: after each draw it
 * feeds the new output bytes to its terminal, then runs windowMismatch over the current window.
 * The helpers reduce a buffer cell to the text and colours a terminal of the given depth can show.
 * The SGR parser stands apart and works on raw bytes.
 */
#include "support/window_check.h"

#include <cctype>
#include <sstream>

namespace {

std::string shownText(const Screen& s, Cell cell) {
    if (cell.ch == U' ') return " ";
    std::string text;
    for (char32_t ch : cellText(s, cell)) {
        if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) ch = U'?';
        appendUtf8(text, ch);
    }
    return text;
}

// Attribute 0x9E has background 9 and foreground 14 in 16 colours. In 8 colours the bright bits
// go, leaving 1 and 6, and windowMismatch looks for the foreground's as bold.
int expectedBackground(WORD attr, int colors) {
    if (colors == 0) return -1;
    return colors >= 16 ? (attr >> 4) & 0x0F : (attr >> 4) & 0x07;
}

int expectedForeground(WORD attr, int colors) {
    if (colors == 0) return -1;
    return colors >= 16 ? attr & 0x0F : attr & 0x07;
}

}  // namespace

WindowCell windowOf(const Screen& s) {
    // Holds s by reference and reads it at each call, so s must outlive the returned function.
    return [&s](int col, int row) {
        const int x = s.windowLeft + col;
        const int y = s.windowTop + row;
        // windowMismatch asks for the column just past the window, which can lie outside the
        // buffer.
        if (x >= Screen::kWidth || y >= Screen::kHeight) return Cell{U' ', 0};
        return cellAt(s, x, y);
    };
}

std::string windowMismatch(const VtScreen& terminal, const Screen& s, const WindowCell& cell,
                           int cols, int rows, int cursorCol, int cursorRow, int colors) {
    auto where = [](int col, int row) {
        return " at column " + std::to_string(col) + ", row " + std::to_string(row);
    };
    for (int r = 0; r < terminal.rows(); ++r) {
        for (int c = 0; c < terminal.cols(); ++c) {
            Cell want{U' ', 0};
            if (c < cols && r < rows) {
                // Only the character is blanked below; the attribute stays, so a cut half must
                // still show its background.
                want = cell(c, r);
                // Halves of a wide character cut by the window's edges.
                if ((want.ch == kWideTail && c == 0) ||
                    (c == cols - 1 && cell(c + 1, r).ch == kWideTail))
                    want.ch = U' ';
            }
            if (want.ch == kWideTail) {
                if (!terminal.wideTail(c, r))
                    return "no right half of a wide character" + where(c, r);
                // The right half is checked for its presence alone, not for its colours.
                continue;
            }
            const std::string text = shownText(s, want);
            if (terminal.text(c, r, 1) != text)
                return "'" + terminal.text(c, r, 1) + "' where '" + text + "' belongs" +
                       where(c, r);
            if (terminal.bg(c, r) != expectedBackground(want.attr, colors))
                return "background " + std::to_string(terminal.bg(c, r)) + " for " +
                       std::to_string(expectedBackground(want.attr, colors)) + where(c, r);
            if (want.ch == U' ') continue;  // a blank shows no foreground
            if (terminal.fg(c, r) != expectedForeground(want.attr, colors))
                return "foreground " + std::to_string(terminal.fg(c, r)) + " for " +
                       std::to_string(expectedForeground(want.attr, colors)) + where(c, r);
            // With 16 colours or more brightness is part of the colour number, so bold must be off
            // there.
            const bool bold = colors == 8 && (want.attr & 0x08) != 0;
            if (terminal.bold(c, r) != bold) return "bold " + std::to_string(!bold) + where(c, r);
        }
    }
    if (terminal.cursorCol() != cursorCol || terminal.cursorRow() != cursorRow) {
        std::ostringstream out;
        out << "cursor at " << terminal.cursorCol() << "," << terminal.cursorRow() << " for "
            << cursorCol << "," << cursorRow;
        return out.str();
    }
    return "";
}

DrawWatch::DrawWatch(ScriptedPlatform& platform)
    : terminal(platform.view.rows, platform.view.cols) {
    terminal.feed(platform.view.caps.wrapOff);  // as the platform takes the terminal
    // The callback keeps this and the platform by reference, so both must live as long as draws
    // happen.
    platform.afterDraw = [this, &platform] {
        // Runs even after a mismatch, to keep the terminal and fed_ in step with the output.
        terminal.feed(std::string_view(platform.output).substr(fed_));
        fed_ = platform.output.size();
        ++draws;
        if (!wrong.empty()) return;
        const Screen& s = screen();
        wrong = windowMismatch(terminal, s, windowOf(s), s.windowCols, s.windowRows,
                               s.cursorX - s.windowLeft, s.cursorY - s.windowTop,
                               platform.view.caps.colors);
        if (!wrong.empty()) wrong += " at draw " + std::to_string(draws);
    };
}

// "\x1b[1;31m" gives 1, 31, and an empty parameter counts as 0, so "\x1b[m" gives 0.
std::vector<int> sgrNumbers(const std::string& bytes) {
    std::vector<int> numbers;
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
         at = bytes.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
            ++end;
        // Skips sequences cut off by the end of the bytes and those with another ending, such as
        // "\x1b[2J".
        if (end == bytes.size() || bytes[end] != 'm') continue;
        int n = 0;
        // Runs through the 'm' itself, which closes the last number as ';' does the others.
        for (std::size_t i = at + 2; i <= end; ++i) {
            if (std::isdigit(static_cast<unsigned char>(bytes[i]))) {
                n = n * 10 + (bytes[i] - '0');
            } else {
                numbers.push_back(n);
                n = 0;
            }
        }
    }
    return numbers;
}
