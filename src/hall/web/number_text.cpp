/*
 * Turns text into a double and back through strtod and snprintf.
 */
#include "hall/number_text.h"

#include <cstdio>
#include <cstdlib>

// Held to what charconv takes and gives.
bool doubleFromText(std::string_view text, double& value) {
    // strtod would also read hexadecimal such as "0x10".
    if (text.find_first_of("xX") != std::string_view::npos) return false;
    const std::string copy(text);
    char* at = nullptr;
    value = std::strtod(copy.c_str(), &at);
    return at == copy.c_str() + copy.size();
}

std::string doubleText(double value) {
    char text[32];
    // Stops at the fewest digits that read back equal: one for 0.1, at most 17.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}
