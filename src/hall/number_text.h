// The seam for a floating-point number as text, for the goal in the hall
// of fame's file: the shortest text that reads back as the same number,
// and a reading that takes decimal text alone (no hexadecimal, no
// blanks, nothing after it). The C++ library's charconv does both exactly
// (number_text.cpp, for Linux and Windows); the web page's library has no
// charconv for floating point, so the build takes web/number_text.cpp in
// its place, which does the same with the C library's conversions.
#pragma once

#include <string>
#include <string_view>

// False unless the whole of text is the number.
bool doubleFromText(std::string_view text, double& value);
std::string doubleText(double value);
