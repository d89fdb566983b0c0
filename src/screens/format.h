// Number formats shared by the screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Fixed point, two decimals, at least 4 characters, right-aligned: 0.50, 12.00.
std::string formatAmount(double value);
// Whole cents as dollars in the amount format: 1025 cents show as 10.25.
std::string formatDollars(std::int64_t cents);
// At most six significant digits, no trailing zeros: 9.5, 10, 1e+06.
std::string formatGeneral(double value);

// For the told game:
// Whole cents as money said aloud: $1.24, $0.05, -$3.00.
std::string formatMoney(std::int64_t cents);
// A count of goods: whole where it is whole (4), else to the hundredth
// with no trailing zeros (0.6, 1.25).
std::string formatCount(double value);
// A count with its noun, one or many: 1 lemon, 2 lemons, 0.5 lemons.
std::string quantity(double value, std::string_view one, std::string_view many);
