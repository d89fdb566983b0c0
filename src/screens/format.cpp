#include "screens/format.h"

#include <cstdio>
#include <cstring>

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

// "%4.2f" of every finite value below 2^53, worked out in integers: the
// screens show a few dozen amounts a day, and printf's exact float
// conversion costs far more than the rest of a day's arithmetic. Gives
// false for values it leaves to printf.
bool fixedTwoDecimals(double value, std::string& text) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) return false;  // infinity or NaN
    if (biased != 0) mantissa |= std::uint64_t{1} << 52;
    // |value| = mantissa / 2^shift exactly.
    const int shift = biased == 0 ? 1074 : 1075 - biased;
    if (shift < 0) return false;  // 2^53 or more

    // Hundredths, rounded from the exact value with ties to even, as
    // printf rounds. mantissa * 100 < 2^60, so nothing overflows, and
    // from a shift of 64 on the value is below half a hundredth.
    const std::uint64_t scaled = mantissa * 100;
    std::uint64_t hundredths = 0;
    if (shift == 0) {
        hundredths = scaled;
    } else if (shift < 64) {
        hundredths = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (hundredths & 1) != 0)) ++hundredths;
    }

    char digits[32];
    char* end = digits + sizeof digits;
    char* at = end;
    *--at = static_cast<char>('0' + hundredths % 10);
    hundredths /= 10;
    *--at = static_cast<char>('0' + hundredths % 10);
    hundredths /= 10;
    *--at = '.';
    do {
        *--at = static_cast<char>('0' + hundredths % 10);
        hundredths /= 10;
    } while (hundredths > 0);
    if (negative) *--at = '-';  // -0.001 shows as -0.00, as printf has it
    // At least "0.00": the width of 4 never pads.
    text.assign(at, end);
    return true;
}
}  // namespace

std::string formatAmount(double value) {
    std::string text;
    if (fixedTwoDecimals(value, text)) return text;
    return printed("%4.2f", value);
}

std::string formatDollars(std::int64_t cents) {
    return formatAmount(cents / 100.0);
}

std::string formatGeneral(double value) {
    return printed("%g", value);
}

std::string formatMoney(std::int64_t cents) {
    const bool negative = cents < 0;
    const std::uint64_t whole =
        negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::string hundredths = std::to_string(whole % 100);
    if (hundredths.size() < 2) hundredths.insert(0, 1, '0');
    return (negative ? "-$" : "$") + std::to_string(whole / 100) + "." + hundredths;
}

std::string formatCount(double value) {
    std::string text = formatAmount(value);
    if (text.find('.') == std::string::npos) return text;  // printf's own: 1e+60 and the like
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

std::string quantity(double value, std::string_view one, std::string_view many) {
    return formatCount(value) + " " + std::string(value == 1.0 ? one : many);
}
