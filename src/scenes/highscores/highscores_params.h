// What a visit to the high-score screen is handed.
#pragma once

#include <optional>
#include <string>

#include "services/score_table.h"

namespace spectra::scenes::highscores {

struct HighscoresParams {
    // The game just submitted: the Local tab opens with its row marked.
    std::optional<services::RankRecord> submitted;
    // A game of today's deal just ranked: the day's list opens instead, its row (1-based) marked.
    std::string day{};
    int dailyRank = 0;
};

}  // namespace spectra::scenes::highscores
