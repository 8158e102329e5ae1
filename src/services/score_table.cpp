// JSON form of the local high-score table.
#include "services/score_table.h"

#include <algorithm>
#include <optional>

#include "core/json_document.h"

namespace spectra::services {

using nlohmann::json;

namespace {

// Builds, orders, writes and reads the rows of the local table. Reading runs from parseScoreTable
// through parseRank one row at a time, so a bad row is counted and left out; writing runs through
// the two toJson overloads. Neither direction sorts: the order of Ranks is stored and restored as
// it stands, and sortRanks is the step that sets it.
std::optional<RankRecord> parseRank(const json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto name = readString(value, "Name");
    const auto playTime = readNumber(value, "PlayTime");
    const auto score = readInteger(value, "Score", 0, gameLimits().score);
    const json* data = findField(value, "Data");
    if (!name || !playTime || *playTime < 0 || *playTime > gameLimits().milliseconds || !score ||
        data == nullptr)
        return std::nullopt;
    auto record = parsePublicRecord(*data);
    if (!record) return std::nullopt;
    // A "Rank" field in the row is not read; the place comes from the position alone.
    return RankRecord{1, *name, *playTime, *score, std::move(*record)};
}

}  // namespace

RankRecord makeRankRecord(const std::string& name, const PublicRecord& record) {
    return RankRecord{1, name, record.TotalGameTime, record.TotalScore, record};
}

void sortRanks(std::vector<RankRecord>& ranks) {
    std::stable_sort(ranks.begin(), ranks.end(), [](const RankRecord& a, const RankRecord& b) {
        // Compares the totals inside Data, not the row's own Score and PlayTime. A game of 900
        // points in 60000 ms goes above one of 900 in 50000 ms, and both go below 901.
        if (a.Data.TotalScore != b.Data.TotalScore) return a.Data.TotalScore > b.Data.TotalScore;
        return a.Data.TotalGameTime > b.Data.TotalGameTime;
    });
}

json toJson(const RankRecord& rank) {
    return {{"Rank", rank.Rank},
            {"Name", rank.Name},
            {"PlayTime", rank.PlayTime},
            {"Score", rank.Score},
            {"Data", spectra::toJson(rank.Data)}};
}

json toJson(const ScoreTable& table) {
    json ranks = json::array();
    for (const auto& rank : table.Ranks) ranks.push_back(toJson(rank));
    return {{"Ranks", std::move(ranks)}};
}

ParsedTable parseScoreTable(const json& value) {
    ParsedTable out;
    const json* ranks = findField(value, "Ranks");
    if (ranks == nullptr || !ranks->is_array()) {
        out.wrongShape = true;
        return out;
    }
    for (const auto& row : *ranks) {
        auto rank = parseRank(row);
        if (!rank) {
            ++out.droppedRows;
            continue;
        }
        // The file is ours and kept sorted; rows past the limit cannot have come from the game.
        if (out.table.Ranks.size() == MAX_LOCAL_SCORES) {
            // Counted like a damaged row: 17 good rows give 15 kept and droppedRows 2.
            ++out.droppedRows;
            continue;
        }
        out.table.Ranks.push_back(std::move(*rank));
    }
    return out;
}

}  // namespace spectra::services
