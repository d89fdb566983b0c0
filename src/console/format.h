// Number formats shared by the screens.
#pragma once

#include <string>

// Fixed point, two decimals, at least 4 characters, right-aligned: 0.50, 12.00.
std::string formatAmount(double value);
// At most six significant digits, no trailing zeros: 9.5, 10, 1e+06.
std::string formatGeneral(double value);
