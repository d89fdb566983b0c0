#include "console/format.h"

#include <cstdio>

namespace {
std::string printed(const char* format, double value) {
    int length = std::snprintf(nullptr, 0, format, value);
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
