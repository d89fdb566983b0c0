// Number formats shared by the screens.
#pragma once

#include <cstdint>
#include <string>

// Fixed point, two decimals, at least 4 characters, right-aligned: 0.50, 12.00.
std::string formatAmount(double value);
// Whole cents as dollars in the amount format: 1025 cents show as 10.25.
std::string formatDollars(std::int64_t cents);
// At most six significant digits, no trailing zeros: 9.5, 10, 1e+06.
std::string formatGeneral(double value);
