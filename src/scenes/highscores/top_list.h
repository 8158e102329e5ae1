// What the high-score lists show, apart from drawing them: the categories behind the tabs, the rows of
// the local table and of a top-100 reply, and the address that asks the leaderboard for one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/score_table.h"

namespace spectra::scenes::highscores {

struct TabCategory {
    int tabIndex;      // 1..4, as the tab setting holds it
    const char* name;  // as the leaderboard knows it
    int onlineNumber;  // what a top-100 reply carries as its Category; 0 for the local table
    float tabWidth;    // of both frames of the tab in the tab sheet
};

inline constexpr std::array<TabCategory, 4> CATEGORIES{{
    {1, "Local", 0, 66},
    {2, "Daily", 1, 62},
    {3, "Weekly", 2, 83},
    {4, "AllTime", 3, 84},
}};
inline constexpr int LOCAL_TAB = 1;
inline constexpr int DAILY_TAB = 2;
inline constexpr int DAILY_ONLINE_NUMBER = 1;

// The category of a tab; an index outside 1..4 (a damaged setting) is the local tab.
const TabCategory& categoryOf(int tabIndex);

inline constexpr std::size_t NAME_BYTES = 13;
// The most rows a top-100 reply can have; a longer one is cut there.
inline constexpr std::size_t MAX_ONLINE_ROWS = 100;
// Beyond these (some 30 years of play, a score no game of 125 tiles reaches) a reply's row is no game.
inline constexpr double MAX_PLAY_TIME_MS = 1e12;
inline constexpr double MAX_ONLINE_SCORE = 1e12;

struct ScoreRow {
    std::string Name;
    double PlayTime = 0;  // milliseconds
    double Score = 0;
    // The service replayed the game move by move from its deal; the local table never says so.
    bool Verified = false;
    // The game behind an online row, by which the service gives it to watch; 0 for none.
    std::int64_t Id = 0;
    bool operator==(const ScoreRow&) const = default;
};

// What one row shows: "1.", the name's first 13 bytes, hh:mm:ss and the score with commas.
struct RowTexts {
    std::string position;
    std::string name;
    std::string time;
    std::string score;
};
RowTexts rowTexts(int position, const ScoreRow& row);

// The first 13 bytes, or fewer where the 13th would cut a character of several bytes in two.
std::string cutName(std::string_view name);

std::vector<ScoreRow> localRows(const services::ScoreTable& table);

struct TopList {
    int Category = 0;
    std::vector<ScoreRow> Ranks;
};
// Absent unless the body is an object with a number Category and a list Ranks. Decoded row by row: a
// row that is not an object with a text Name and non-negative numbers PlayTime and Score (a whole one)
// within the limits above is left out; a name's malformed bytes show as "?" and its control characters
// as spaces; only the first MAX_ONLINE_ROWS good rows are kept. A row is verified only when its
// Verified is true (a service from before the replay sends none); its Id is its whole positive Id or 0;
// other fields are ignored.
std::optional<TopList> parseTopList(std::string_view body);

// The list of one day's deal: the same rows, under the day they belong to.
struct DayList {
    std::string Day;
    std::vector<ScoreRow> Ranks;
};
// Absent unless the body is an object with a text Day and a list Ranks; rows as for parseTopList.
std::optional<DayList> parseDayList(std::string_view body);

// baseUrl ends in "/services/"; every value goes through the one percent-encoding helper.
std::string dayListUrl(std::string_view baseUrl, std::string_view day, std::string_view requestNumber);
std::string topListUrl(std::string_view baseUrl, std::string_view category, std::string_view requestNumber);

}  // namespace spectra::scenes::highscores
