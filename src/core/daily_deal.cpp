// The day's generator streams: stream 0 deals the board, stream n + 1 draws the column after the
// n-th accepted word, each seeded from the day number alone.
#include "core/daily_deal.h"

#include <cstdio>

#include "core/game_data.h"

namespace spectra {
namespace {

// Turns a calendar day or a 64-bit seed into separate generator streams and draws boards and site
// columns from them. A day becomes a day number and a seed is mixed once; either is then combined
// with a stream number to start a fresh DayRandom. No generator outlives its call, so a column can
// be rebuilt without drawing the ones before it. The remaining functions convert between day
// texts, day numbers, Unix seconds and seed texts.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

bool parseDate(std::string_view text, Date& date) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    const auto number = [&](std::size_t from, std::size_t count, int& into) {
        into = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            into = into * 10 + (text[i] - '0');
        }
        return true;
    };
    if (!number(0, 4, date.year) || !number(5, 2, date.month) || !number(8, 2, date.day)) return false;
    // The month has to pass before daysInMonth sees it, because it indexes the table there.
    // 2023-02-29 gets this far and fails on the next line, where February has 28 days.
    if (date.year < 2000 || date.month < 1 || date.month > 12) return false;
    return date.day >= 1 && date.day <= daysInMonth(date.year, date.month);
}

// Days since 1970-01-01 of a proleptic Gregorian date (the usual era arithmetic).
std::int64_t daysSinceEpoch(const Date& d) {
    // Years are counted from March, which puts the leap day at the very end of a year. 2000-03-01
    // gives era 5 and zero for everything below, so 5 * 146097 - 719468 = 11017.
    const int y = d.year - (d.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int shiftedMonth = d.month + (d.month > 2 ? -3 : 9);
    // The fraction yields the days before a month counted from March: 0, 31, 61, 92 and so on.
    const int dayOfYear = (153 * shiftedMonth + 2) / 5 + d.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

Date dateOfDays(std::int64_t days) {
    days += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down: -1 lands
    // in era -1, not 0.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365. The last day of an era, 146096, becomes
    // 145999 and gives year 399, where plain division would give 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    Date d;
    d.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    d.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    d.year = static_cast<int>(yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

DayRandom streamOf(std::string_view day, std::uint64_t stream) {
    Date date;
    parseDate(day, date);
    // Both parts are small: days fit in 22 bits for the years allowed, streams in 8.
    return DayRandom((static_cast<std::uint64_t>(daysSinceEpoch(date)) << 16) ^ (stream * 0xA24BAED4963EE407ull));
}

// An issued seed's streams: the seed mixed once, so that neighbouring seeds share nothing.
DayRandom seededStream(std::uint64_t seed, std::uint64_t stream) {
    DayRandom mix(seed);
    // Stream 0 leaves the mixed seed unchanged. Altering the multiplier would change the columns
    // of every issued seed.
    return DayRandom(mix.next() ^ (stream * 0xD1B54A32D192ED03ull));
}

}  // namespace

std::vector<TileStack> seededStacks(std::uint64_t seed) {
    DayRandom random = seededStream(seed, 0);
    return dealTiles(random);
}

std::string seededSites(std::uint64_t seed, std::size_t wordsAccepted) {
    DayRandom random = seededStream(seed, wordsAccepted + 1);
    return drawSiteDigits(random);
}

std::string seedText(std::uint64_t seed) {
    char text[17];
    // Leading zeros are kept because seedFromText accepts only the full sixteen digits.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(seed));
    return text;
}

std::optional<std::uint64_t> seedFromText(std::string_view text) {
    if (text.size() != 16) return std::nullopt;
    std::uint64_t seed = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        // Sixteen digits of four bits fill the 64 exactly, so no digit is shifted out.
        seed = (seed << 4) | static_cast<std::uint64_t>(digit);
    }
    return seed;
}

bool isValidDay(std::string_view day) {
    Date date;
    return parseDate(day, date);
}

std::string utcDay(std::int64_t unixSeconds) {
    // Moments before 1970 round down to the day they fall in: -1 second gives day -1, 1969-12-31.
    return dayOfNumber(unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400));
}

std::optional<std::int64_t> dayNumber(std::string_view day) {
    Date date;
    if (!parseDate(day, date)) return std::nullopt;
    return daysSinceEpoch(date);
}

std::string dayOfNumber(std::int64_t days) {
    const Date d = dateOfDays(days);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::vector<TileStack> dailyStacks(std::string_view day) {
    DayRandom random = streamOf(day, 0);
    return dealTiles(random);
}

std::string dailySites(std::string_view day, std::size_t wordsAccepted) {
    DayRandom random = streamOf(day, wordsAccepted + 1);
    return drawSiteDigits(random);
}

std::uint64_t DayRandom::next() {
    state_ += 0x9E3779B97F4A7C15ull;
    // The scrambling works on a copy, so the state itself only ever moves by the fixed step.
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double DayRandom::real() {
    // A double holds 53 bits exactly, so the result can be 0 but never rounds up to 1.
    return static_cast<double>(next() >> 11) / 9007199254740992.0;  // 53 bits over 2^53
}

int DayRandom::whole(int n) {
    // This returns without a draw, so the stream does not advance.
    if (n <= 1) return 1;
    const std::uint64_t range = static_cast<std::uint64_t>(n);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t draw = 0;
    // For n = 10 the limit is UINT64_MAX - 5, and the six draws from there up are thrown away.
    do {
        draw = next();
    } while (draw >= limit);
    return static_cast<int>(draw % range) + 1;
}

}  // namespace spectra
