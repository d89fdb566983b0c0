#include "console/format.h"

#include <cstdio>

namespace {
std::string printed(const char* format, double value) {
    // One pass for every amount the game meets; a second only for the
    // rare value too long for the buffer (a %f of 1e60 or more).
    char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length < static_cast<int>(sizeof buffer))
        return std::string(buffer, static_cast<std::size_t>(length));
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}
}  // namespace

std::string formatAmount(double value) {
    return printed("%4.2f", value);
}

std::string formatDollars(std::int64_t cents) {
    return formatAmount(cents / 100.0);
}

std::string formatGeneral(double value) {
    return printed("%g", value);
}
