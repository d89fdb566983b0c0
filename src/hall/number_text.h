// The seam for a floating-point number as text, for the goal in the hall
// of fame's file: the shortest text that reads back as the same number,
// and a reading that takes decimal text alone (no hexadecimal, no
// blanks, nothing after it). The C++ library's charconv does both
// exactly; the web page's has none for floating point, so its file
// (web/) does the same with the C library's conversions. One file per
// platform beneath it (posix/, windows/, web/), chosen by the build.
#pragma once

#include <string>
#include <string_view>

// False unless the whole of text is the number.
bool doubleFromText(std::string_view text, double& value);
std::string doubleText(double value);
