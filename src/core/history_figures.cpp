// Walking the history once for every figure of the statistics.
#include "core/history_figures.h"

#include <algorithm>
#include <map>

#include "core/daily_deal.h"

namespace spectra {
namespace {

// 1, 2, 5, 10, 20, 50, ... : the first width that puts 0..highest into the bars allowed.
std::int64_t barWidth(std::int64_t highest) {
    std::int64_t decade = 1;
    for (;;) {
        for (const std::int64_t step : {1, 2, 5}) {
            const std::int64_t width = step * decade;
            // highest / width is the index of the last bar, hence + 1 for the number of bars. For
            // a highest of 230, width 20 needs 12 bars and is too narrow; 50 needs 5 and is
            // returned.
            if (highest / width + 1 <= MOST_DISTRIBUTION_BARS) return width;
        }
        decade *= 10;
    }
}

std::vector<DistributionBar> distributionOf(const std::vector<HistoryGame>& games) {
    // Without games there are no bars at all, whereas games that all scored 0 give one bar, 0..0.
    if (games.empty()) return {};
    std::int64_t highest = 0;
    for (const HistoryGame& g : games) highest = std::max(highest, g.Score);
    const std::int64_t width = barWidth(highest);
    std::vector<DistributionBar> bars(static_cast<std::size_t>(highest / width + 1));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i].from = static_cast<std::int64_t>(i) * width;
        bars[i].to = bars[i].from + width - 1;
    }
    // No score exceeds highest, so the index stays inside bars; it also relies on scores not being
    // negative. With width 50, a score of 230 falls in bar 4, 200..249.
    for (const HistoryGame& g : games) ++bars[static_cast<std::size_t>(g.Score / width)].games;
    return bars;
}

}  // namespace

std::string_view historyPatternName(HistoryPattern pattern) {
    switch (pattern) {
        case HistoryPattern::Matching: return "Match";
        case HistoryPattern::Alternating: return "Alternating";
        case HistoryPattern::TwoPlusTwo: return "Two By Two";
        case HistoryPattern::Unique: return "Unique";
    }
    return "";
}

// Starts from the totals of the folded games in Earlier and adds the games still kept one by one.
// The score points, the distribution and the list of days can cover only the kept ones.
HistoryFigures historyFigures(const GameHistory& history, std::string_view today) {
    const HistoryEarlier& earlier = history.Earlier;
    HistoryFigures f;
    f.games = earlier.Games + static_cast<int>(history.Games.size());
    f.bestScore = earlier.BestScore;
    f.patterns = earlier.Patterns;
    f.longestWord = earlier.Longest;
    f.bestWord = earlier.Best;
    std::int64_t sum = earlier.ScoreSum;

    // One counted game per day; a day listed twice keeps its first game.
    std::map<std::int64_t, CountedDay> counted;
    std::int64_t window = 0;
    for (std::size_t i = 0; i < history.Games.size(); ++i) {
        const HistoryGame& g = history.Games[i];
        sum += g.Score;
        f.bestScore = std::max(f.bestScore, g.Score);
        for (std::size_t p = 0; p < HISTORY_PATTERN_COUNT; ++p) f.patterns[p] += g.Patterns[p];
        f.longestWord = longerWord(f.longestWord, g.Longest);
        f.bestWord = betterWord(f.bestWord, g.Best);
        window += g.Score;
        // From the eleventh game on, the game ten places back leaves the sum: at i = 10, game 0
        // goes and games 1..10 remain.
        if (i >= RUNNING_AVERAGE_GAMES) window -= history.Games[i - RUNNING_AVERAGE_GAMES].Score;
        // The first games divide by how many there are so far, the third by 3.
        const auto inWindow = static_cast<double>(std::min(i + 1, RUNNING_AVERAGE_GAMES));
        f.scores.push_back({g.Score, static_cast<double>(window) / inWindow, g.Ended, g.Day.has_value()});
        if (!g.counted()) continue;
        if (const auto number = dayNumber(*g.Day)) {
            // The map orders by day number, so the streak walk below sees the days in calendar
            // order; try_emplace leaves an earlier entry alone.
            counted.try_emplace(*number, CountedDay{*g.Day, g.Score, g.Rank, g.Players});
        }
    }
    if (f.games > 0) f.averageScore = static_cast<double>(sum) / f.games;
    f.distribution = distributionOf(history.Games);

    // The streak goes on from where the folded games left it.
    const auto foldedEnd = earlier.RunEnd ? dayNumber(*earlier.RunEnd) : std::nullopt;
    std::optional<std::int64_t> runEnd = foldedEnd;
    int run = earlier.RunLength;
    f.bestStreak = earlier.BestStreak;
    f.countedDays = earlier.CountedDays;
    for (const auto& [number, day] : counted) {
        f.days.push_back(day);
        // Earlier already counts the days up to the folded end; they are listed, but must not add
        // to the count or the run again.
        if (foldedEnd && number <= *foldedEnd) continue;
        ++f.countedDays;
        // After a folded run of 3 ending on day 100, day 101 makes it 4; if day 103 comes next,
        // the gap starts a new run at 1.
        run = runEnd && number == *runEnd + 1 ? run + 1 : 1;
        runEnd = number;
        f.bestStreak = std::max(f.bestStreak, run);
    }
    // A streak is alive while its last day is today or yesterday; a day ahead of the clock counts too.
    const auto now = dayNumber(today);
    // With today as day 200, a run ending on 199 is alive; one ending on 198 leaves streak at 0,
    // while bestStreak keeps its length.
    if (runEnd && now && *runEnd >= *now - 1) f.streak = run;
    return f;
}

}  // namespace spectra
