// Rows of the high-score lists and the top-100 request.
#include "scenes/highscores/top_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/json_document.h"
#include "core/utility.h"
#include "engine/net/url_encode.h"
#include "engine/widgets/utf8.h"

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

namespace {

int hexQuad(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return -1;
    int value = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
        const char c = text[k];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// How many bytes of the backslash-u escape at text[i] stand for one character, or 0 for half of a
// surrogate pair, which no decoder takes.
std::size_t unicodeEscapeLength(std::string_view text, std::size_t i) {
    const int first = hexQuad(text, i + 2);
    if (first < 0xD800 || first > 0xDFFF) return 6;  // a plain character, or not hex: the decoder judges
    if (first >= 0xDC00) return 0;
    const bool pairFollows = i + 12 <= text.size() && text[i + 6] == '\\' && text[i + 7] == 'u';
    const int second = pairFollows ? hexQuad(text, i + 8) : -1;
    return second >= 0xDC00 && second <= 0xDFFF ? 12 : 0;
}

// One bad name must not cost every other row its place, so the faults a decoder refuses inside a
// string are mended first: malformed UTF-8 and half surrogate pairs become "?", raw control bytes
// spaces. Nothing outside strings changes, so a reply that is not JSON stays undecodable.
std::string repairStrings(std::string_view body) {
    std::string out;
    out.reserve(body.size());
    bool inString = false;
    for (std::size_t i = 0; i < body.size();) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (!inString || c == '"') {
            inString = inString != (c == '"');
            out += body[i++];
        } else if (c == '\\' && i + 1 < body.size() && body[i + 1] == 'u') {
            const std::size_t length = unicodeEscapeLength(body, i);
            out += length == 0 ? std::string_view("?") : body.substr(i, length);
            i += length == 0 ? 6 : length;
        } else if (c == '\\') {
            out += body.substr(i, 2);
            i += 2;
        } else if (c < 0x20) {
            out += ' ';
            ++i;
        } else if (const std::size_t n = engine::utf8::wellFormedLength(body, i); n == 0) {
            out += '?';
            ++i;
        } else {
            out += body.substr(i, n);
            i += n;
        }
    }
    return out;
}

// A row the list can show, or absent for one no real game could have given.
std::optional<ScoreRow> rowOf(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto name = readString(entry, "Name");
    const auto time = readNumber(entry, "PlayTime");
    const auto score = readNumber(entry, "Score");
    if (!name || !time || !score) return std::nullopt;
    if (*time < 0 || *time > MAX_PLAY_TIME_MS) return std::nullopt;
    if (*score < 0 || *score > MAX_ONLINE_SCORE || *score != std::floor(*score)) return std::nullopt;
    // A line break in a name would push the rest of the row onto the next one.
    const auto id = readInteger(entry, "Id");
    return ScoreRow{engine::utf8::repairLine(*name), *time, *score, readBool(entry, "Verified").value_or(false),
                    id && *id > 0 ? *id : 0};
}

// The reply as an object, its Ranks taken out row by row into rows; absent unless it is an object
// with a list Ranks.
std::optional<nlohmann::json> decodeRanks(std::string_view body, std::vector<ScoreRow>& rows) {
    if (body.size() > MAX_DOCUMENT_BYTES || !nestingWithin(body, MAX_DOCUMENT_DEPTH)) return std::nullopt;
    const std::string text = repairStrings(body);
    // Rows are taken out as they are read and never kept in the decoded value: a reply of thousands
    // of rows costs one row of memory at a time and at most the rows a list can have in the end.
    bool inRanks = false;
    std::string topKey;
    const nlohmann::json::parser_callback_t takeRows = [&](int depth, nlohmann::json::parse_event_t event,
                                                           nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (depth == 1 && event == Event::key) topKey = parsed.is_string() ? parsed.get<std::string>() : "";
        if (depth == 1 && event == Event::array_start) inRanks = topKey == "Ranks";
        if (depth == 1 && event == Event::array_end) inRanks = false;
        if (!inRanks || depth != 2 || event == Event::object_start || event == Event::array_start) return true;
        if (event == Event::object_end && rows.size() < MAX_ONLINE_ROWS) {
            if (auto row = rowOf(parsed)) rows.push_back(std::move(*row));
        }
        return false;
    };
    auto value = nlohmann::json::parse(text, takeRows, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    const auto ranks = value.find("Ranks");
    if (ranks == value.end() || !ranks->is_array()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<TopList> parseTopList(std::string_view body) {
    TopList list;
    const auto value = decodeRanks(body, list.Ranks);
    if (!value) return std::nullopt;
    const auto category = value->find("Category");
    if (category == value->end() || !category->is_number()) return std::nullopt;
    const double number = category->get<double>();
    // Only 1..3 mean anything; anything else can never match a tab.
    list.Category = number >= 1 && number <= 3 && number == std::floor(number) ? static_cast<int>(number) : 0;
    return list;
}

std::optional<DayList> parseDayList(std::string_view body) {
    DayList list;
    const auto value = decodeRanks(body, list.Ranks);
    if (!value) return std::nullopt;
    const auto day = value->find("Day");
    if (day == value->end() || !day->is_string()) return std::nullopt;
    list.Day = day->get<std::string>();
    return list;
}

std::string dayListUrl(std::string_view baseUrl, std::string_view day, std::string_view requestNumber) {
    return std::string(baseUrl) + "leaderboard/getdaily?" +
           engine::buildQuery({{"applicationid", "1"}, {"day", std::string(day)}, {"pid", std::string(requestNumber)}});
}

std::string topListUrl(std::string_view baseUrl, std::string_view category, std::string_view requestNumber) {
    return std::string(baseUrl) + "leaderboard/gettop100?" +
           engine::buildQuery({{"applicationid", "1"},
                               {"category", std::string(category)},
                               {"pid", std::string(requestNumber)}});
}

}  // namespace spectra::scenes::highscores
