// The local high-score table as plain records, and its JSON form in "localScores.json". Reading is
// forgiving per row: one damaged row is left out, the rest of the table survives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_record.h"

namespace spectra::services {

inline constexpr std::size_t MAX_LOCAL_SCORES = 15;

struct RankRecord {
    int Rank = 1;  // always 1: a row's place is its position in Ranks
    std::string Name;
    double PlayTime = 0;  // milliseconds, the game's TotalGameTime
    std::int64_t Score = 0;
    PublicRecord Data;
    bool operator==(const RankRecord&) const = default;
};

struct ScoreTable {
    std::vector<RankRecord> Ranks;  // best first
    bool operator==(const ScoreTable&) const = default;
};

RankRecord makeRankRecord(const std::string& name, const PublicRecord& record);

// Higher score first; of equal scores the longer game. Stable, so a newcomer that ties in both
// goes below the games already there.
void sortRanks(std::vector<RankRecord>& ranks);

nlohmann::json toJson(const RankRecord& rank);
nlohmann::json toJson(const ScoreTable& table);

struct ParsedTable {
    ScoreTable table;
    std::size_t droppedRows = 0;
    bool wrongShape = false;  // not an object with a Ranks list: read as an empty table
};
ParsedTable parseScoreTable(const nlohmann::json& value);

}  // namespace spectra::services
