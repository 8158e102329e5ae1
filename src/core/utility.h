// Small list and text helpers used all over the game: list membership and copies, iif, score
// digits with commas, play times as a clock and in words, random digit strings.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/random_source.h"

namespace spectra::utility {

// Lists count from 1 here as everywhere the player's positions show.
template <class T, class U>
bool TableContains(const std::vector<T>& list, const U& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Values are copied; what the entries point to is shared.
template <class T>
T ShallowCopy(const T& value) {
    return value;
}

// Removes the first entry equal to the item; an item the list lacks changes nothing.
template <class T, class U>
std::vector<T>& TableRemove(std::vector<T>& list, const U& item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
    return list;
}

// Entries first..last inclusive; positions outside the list give nothing.
template <class T>
std::vector<T> TableRange(const std::vector<T>& list, int first, int last) {
    std::vector<T> out;
    const int from = std::max(first, 1);
    const int to = std::min(last, static_cast<int>(list.size()));
    for (int i = from; i <= to; ++i) out.push_back(list[static_cast<std::size_t>(i - 1)]);
    return out;
}

// A copy without the first entry equal to the item.
template <class T, class U>
std::vector<T> DistictTable(const std::vector<T>& list, const U& item) {
    std::vector<T> copy = list;
    TableRemove(copy, item);
    return copy;
}

template <class T>
constexpr T iif(bool condition, T a, T b) {
    return condition ? a : b;
}
// Absent counts as false.
template <class T>
constexpr T iif(const std::optional<bool>& condition, T a, T b) {
    return condition.value_or(false) ? a : b;
}

// "1,000", "-20,000", "185,162.43": commas group the integer digits; sign and fraction stay.
std::string CommaValue(std::string_view numberText);
std::string CommaValue(std::int64_t number);
// Reals are written as the game writes numbers: up to 14 significant digits, whole ones bare.
std::string CommaValue(double number);
std::string numberText(double number);

// "1st", "2nd", "3rd", "4th", "11th", "21st": a place in a list.
std::string Ordinal(int place);

// "%02d:%02d:%02d" of hours, minutes and seconds; hours are not wrapped.
std::string FormatTime(double milliseconds);
// "1 hour 2 minutes 3 seconds"; units that are 0 are left out; under a second gives "".
std::string TimeString(double milliseconds);

// Digits 1..9; seeds the generator with the seed, or with the clock in whole seconds.
std::string RandomNumberGenerate(RandomSource& random, const Clock& clock, int length = 16,
                                 std::optional<std::uint32_t> seed = std::nullopt);

}  // namespace spectra::utility
