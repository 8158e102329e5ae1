// The figures a player reads off their history: how the scores go, the streak of days, how the
// scores spread, which patterns they find, their longest and best words. The statistics screen
// draws them and the rules tool prints them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_history.h"

namespace spectra {

// The running average is over this many games, the newest included.
inline constexpr std::size_t RUNNING_AVERAGE_GAMES = 10;
// The distribution has at most this many bars of a round width.
inline constexpr std::int64_t MOST_DISTRIBUTION_BARS = 8;

struct ScorePoint {
    std::int64_t score = 0;
    double average = 0;  // of this game and the RUNNING_AVERAGE_GAMES - 1 before it
    std::int64_t ended = 0;
    bool daily = false;
};

// Scores from..to inclusive.
struct DistributionBar {
    std::int64_t from = 0;
    std::int64_t to = 0;
    int games = 0;
};

// A day whose deal was played for the count.
struct CountedDay {
    std::string day;
    std::int64_t score = 0;
    std::optional<int> rank;
    std::optional<int> players;
};

struct HistoryFigures {
    int games = 0;  // every game recorded, folded ones included
    double averageScore = 0;
    std::int64_t bestScore = 0;
    // Days in a row with a counted game, up to today or yesterday (today may still be played).
    int streak = 0;
    int bestStreak = 0;
    int countedDays = 0;
    std::vector<ScorePoint> scores;             // the games kept one by one, oldest first
    std::vector<DistributionBar> distribution;  // of those games
    std::vector<CountedDay> days;               // of those games, oldest first, one a day
    PatternCounts patterns{};                   // every game
    std::optional<WordRecord> longestWord;
    std::optional<WordRecord> bestWord;
};

// today: "YYYY-MM-DD", the UTC day the streak is counted to.
HistoryFigures historyFigures(const GameHistory& history, std::string_view today);

// The name the player knows a pattern by: "Match", "Alternating", "Two By Two", "Unique".
std::string_view historyPatternName(HistoryPattern pattern);

}  // namespace spectra
