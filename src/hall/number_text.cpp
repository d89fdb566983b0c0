/*
 * Converts a double to and from text with charconv, whatever the locale is.
 */
#include "hall/number_text.h"

#include <charconv>
#include <system_error>

bool doubleFromText(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // Without the end check "1.5x" would pass as 1.5; empty text gives an error.
    return error == std::errc() && at == end;
}

std::string doubleText(double value) {
    std::string text(32, '\0');
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    text.resize(error == std::errc() ? static_cast<std::size_t>(end - text.data()) : 0);
    return text;
}
