// Text helpers: digit grouping, play times, random digits.
#include "core/utility.h"

#include <cmath>
#include <cstdio>

namespace spectra::utility {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Durations outside what a clock can show are treated as none.
double finiteOrZero(double ms) {
    // The bound lies just under 2^53, so whole milliseconds stay exact in a double and the later
    // casts to 64-bit integers cannot overflow. NaN and infinities become 0 too.
    return std::isfinite(ms) && std::fabs(ms) < 9.0e15 ? ms : 0.0;
}

// The separating space depends on what the text already holds, so callers append the largest unit
// first.
void appendUnit(std::string& text, std::int64_t count, const char* unit) {
    if (count <= 0) return;
    if (!text.empty()) text += ' ';
    text += std::to_string(count);
    text += ' ';
    text += unit;
    if (count > 1) text += 's';
}

}  // namespace

std::string Ordinal(int place) {
    const int lastTwo = place % 100;
    const char* suffix = "th";
    // 11, 12 and 13 keep "th" whatever their last digit: 112 leaves 12 and stays "112th", while
    // 122 leaves 22 and becomes "122nd".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
            case 1: suffix = "st"; break;
            case 2: suffix = "nd"; break;
            case 3: suffix = "rd"; break;
            default: break;
        }
    }
    return std::to_string(place) + suffix;
}

std::string CommaValue(std::string_view text) {
    const auto first = std::find_if(text.begin(), text.end(), isDigit);
    if (first == text.end()) return std::string(text);
    // The first digit is copied ahead of the loop so that no comma can precede it: "100" would
    // otherwise become ",100". For "-20000" the loop sees "0000" and puts its comma where three
    // digits remain, giving "-20,000".
    const auto head = first + 1;
    const auto tail = std::find_if_not(head, text.end(), isDigit);
    std::string out(text.begin(), head);
    const std::string_view digits(head, static_cast<std::size_t>(tail - head));
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if ((digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    out.append(tail, text.end());
    return out;
}

std::string CommaValue(std::int64_t number) {
    return CommaValue(std::to_string(number));
}

std::string numberText(double number) {
    char buffer[64];
    // From 1e14 up this switches to an exponent ("1e+14"), which CommaValue leaves ungrouped
    // because its digit run ends at the "e".
    std::snprintf(buffer, sizeof buffer, "%.14g", number);
    return buffer;
}

std::string CommaValue(double number) {
    return CommaValue(numberText(number));
}

std::string FormatTime(double milliseconds) {
    std::int64_t seconds = static_cast<std::int64_t>(std::floor(finiteOrZero(milliseconds) * 0.001));
    // Floored division, so that a negative time still shows digits in range.
    auto floorDiv = [](std::int64_t a, std::int64_t b) {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
    };
    // Each remainder lands in 0..59 and only the hours carry the sign: -500 ms floors to -1 second
    // and prints "-1:59:59".
    std::int64_t minutes = floorDiv(seconds, 60);
    seconds -= minutes * 60;
    const std::int64_t hours = floorDiv(minutes, 60);
    minutes -= hours * 60;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds));
    return buffer;
}

std::string TimeString(double milliseconds) {
    const double ms = finiteOrZero(milliseconds);
    const double hours = std::floor(ms / 3600000.0);
    // Each unit is cut from what the larger one left: 3723000 ms is 1 hour, leaving 123000, then 2
    // minutes and 3 seconds.
    const double rest = ms - hours * 3600000.0;
    const double minutes = std::floor(rest / 60000.0);
    const double seconds = std::floor((rest - minutes * 60000.0) / 1000.0);
    std::string text;
    appendUnit(text, static_cast<std::int64_t>(hours), "hour");
    appendUnit(text, static_cast<std::int64_t>(minutes), "minute");
    appendUnit(text, static_cast<std::int64_t>(seconds), "second");
    return text;
}

std::string RandomNumberGenerate(RandomSource& random, const Clock& clock, int length,
                                 std::optional<std::uint32_t> seed) {
    // Tests whether a seed was given, not its value, so 0 counts as one. The caller's generator is
    // reseeded even when length is 0, which affects its later draws.
    random.seed(seed ? *seed : static_cast<std::uint32_t>(clock.unixSeconds()));
    std::string digits;
    for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + random.whole(9));
    return digits;
}

}  // namespace spectra::utility
