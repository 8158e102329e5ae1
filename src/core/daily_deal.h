// Today's deal: one board and one sequence of drop-site columns per UTC day, the same on every
// machine, so that everyone plays the same game and the service can rebuild it to check a score.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_record.h"
#include "core/random_source.h"

namespace spectra {

// "YYYY-MM-DD", a real calendar date in the years 2000..9999.
bool isValidDay(std::string_view day);
// The UTC date of a moment, as "YYYY-MM-DD".
std::string utcDay(std::int64_t unixSeconds);
// Days since 1970-01-01 of a valid day (absent for any other text), and the day of such a number.
std::optional<std::int64_t> dayNumber(std::string_view day);
std::string dayOfNumber(std::int64_t days);

// The day's board, 25 stacks of five. `day` must be valid.
std::vector<TileStack> dailyStacks(std::string_view day);
// The 11 site digits the column holds once `wordsAccepted` words of the day's game are accepted
// (0: the column of the first word). The same for every player whatever they played before.
std::string dailySites(std::string_view day, std::size_t wordsAccepted);

// A deal the service issues: 64 random bits stand for the whole game, the board and every
// column after it, dealt the same way as a day's. Sixteen hex digits on the wire.
std::vector<TileStack> seededStacks(std::uint64_t seed);
std::string seededSites(std::uint64_t seed, std::size_t wordsAccepted);
std::string seedText(std::uint64_t seed);
// Exactly sixteen lowercase hex digits; anything else is no seed.
std::optional<std::uint64_t> seedFromText(std::string_view text);

// A small generator of our own (SplitMix64) with fixed mappings to reals and ranges: its output
// is pinned by tests, so it may never change once a day has been played.
class DayRandom final : public RandomSource {
  public:
    explicit DayRandom(std::uint64_t state = 0) : state_(state) {}
    void seed(std::uint32_t value) override { state_ = value; }
    void seed64(std::uint64_t value) { state_ = value; }
    std::uint64_t next();
    double real() override;
    int whole(int n) override;

  private:
    std::uint64_t state_;
};

}  // namespace spectra
