// The seam for the part of --help that differs by system: the keys the
// game takes there, the window it needs, how to play from a file and
// where the results are kept. One file per platform beneath it (posix/,
// windows/), chosen by the build; the web page, which has no --help,
// takes the POSIX one.
#pragma once

#include <string_view>

std::string_view usageKeys();
