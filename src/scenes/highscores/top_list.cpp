// Rows of the high-score lists and the top-100 request.
#include "scenes/highscores/top_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/utility.h"
#include "engine/net/url_encode.h"

namespace spectra::scenes::highscores {

const TabCategory& categoryOf(int tabIndex) {
    for (const auto& category : CATEGORIES) {
        if (category.tabIndex == tabIndex) return category;
    }
    return CATEGORIES[LOCAL_TAB - 1];
}

std::string cutName(std::string_view name) {
    if (name.size() <= NAME_BYTES) return std::string(name);
    std::size_t end = NAME_BYTES;
    // Back off continuation bytes (10xxxxxx): half a character would not draw.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return std::string(name.substr(0, end));
}

namespace {

// Whole scores as whole digits at any size (the real-number text would turn 1e15 into an exponent).
std::string scoreText(double score) {
    if (std::isfinite(score) && score == std::floor(score) && std::fabs(score) < 9e18)
        return utility::CommaValue(static_cast<std::int64_t>(score));
    return utility::CommaValue(score);
}

}  // namespace

RowTexts rowTexts(int position, const ScoreRow& row) {
    return {std::to_string(position) + ".", cutName(row.Name), utility::FormatTime(row.PlayTime),
            scoreText(row.Score)};
}

std::vector<ScoreRow> localRows(const services::ScoreTable& table) {
    std::vector<ScoreRow> rows;
    rows.reserve(table.Ranks.size());
    for (const auto& rank : table.Ranks) {
        rows.push_back({rank.Name, rank.PlayTime, static_cast<double>(rank.Score)});
    }
    return rows;
}

std::optional<TopList> parseTopList(std::string_view body) {
    const auto value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    const auto category = value.find("Category");
    const auto ranks = value.find("Ranks");
    if (category == value.end() || !category->is_number() || ranks == value.end() || !ranks->is_array())
        return std::nullopt;
    TopList list;
    const double number = category->get<double>();
    // Only 1..3 mean anything; anything else can never match a tab.
    list.Category = number >= 1 && number <= 3 && number == std::floor(number) ? static_cast<int>(number) : 0;
    for (const auto& entry : *ranks) {
        if (!entry.is_object()) continue;
        const auto name = entry.find("Name");
        const auto time = entry.find("PlayTime");
        const auto score = entry.find("Score");
        if (name == entry.end() || !name->is_string() || time == entry.end() || !time->is_number() ||
            score == entry.end() || !score->is_number())
            continue;
        // A time the clock text cannot hold would overflow its digits.
        const double playTime = std::clamp(time->get<double>(), -MAX_PLAY_TIME_MS, MAX_PLAY_TIME_MS);
        list.Ranks.push_back({name->get<std::string>(), playTime, score->get<double>()});
    }
    return list;
}

std::string topListUrl(std::string_view baseUrl, std::string_view category, std::string_view requestNumber) {
    return std::string(baseUrl) + "leaderboard/gettop100?" +
           engine::buildQuery({{"applicationid", "1"},
                               {"category", std::string(category)},
                               {"pid", std::string(requestNumber)}});
}

}  // namespace spectra::scenes::highscores
