// One value on a line of the game's plain-text files (the hall of fame,
// the statistics, the journal and the recordings), and their lines: a
// backslash and every control byte go
// as escapes (\\ and \xHH, hex in lower case), so that a value never ends
// its field or its line and the file stays plain text.
#pragma once

#include <string>
#include <string_view>

// tabAsT: a Tab goes as \t rather than \x09 (the hall of fame's names,
// whose fields Tabs separate, read better so).
std::string escapedField(std::string_view text, bool tabAsT);
// The value back from its escaped form; false for a control byte in the
// text or an escape that is not one of the above (\t only with tabAsT).
bool unescapedField(std::string_view text, std::string& out, bool tabAsT);

// The next whole line of such a file, taken off the front of text,
// without its '\n', nor a CR before it (the file was copied through
// Windows: the game never writes a raw CR). False when no whole line is
// left: at the end of text, or before a last line cut short (text is then
// not empty).
bool takeLine(std::string_view& text, std::string_view& line);
