/*
 * Builds the too-small message and wraps it word by word to the given width, then cuts it to the
 * given height.
 */
#include "buffer/notice.h"

std::vector<std::string> tooSmallNotice(int cols, int rows) {
    const std::string text =
        "Squeezeborough needs a terminal of at least " + std::to_string(kMinTerminalCols) + "x" +
        std::to_string(kMinTerminalRows) + "; this one is " + std::to_string(cols) + "x" +
        std::to_string(rows) + ". Enlarge it to go on.";

    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // The 1 is the joining blank: at cols 20, "Squeezeborough needs" takes 14 + 1 + 5 = 20 and
        // still fits.
        if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(cols)) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        // At cols 10 this leaves "ough" open for the next word; cols must be at least 1 for the
        // loop to end.
        while (line.size() > static_cast<std::size_t>(cols)) {  // a word wider than the terminal
            lines.push_back(line.substr(0, static_cast<std::size_t>(cols)));
            line.erase(0, static_cast<std::size_t>(cols));
        }
    }
    if (!line.empty()) lines.push_back(line);
    // Without the test, resize would pad a short notice with empty lines.
    if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
    return lines;
}
