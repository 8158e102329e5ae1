// The saved game as plain records, and their JSON form. Reading checks every field: a document
// the game could not have written reads as absent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/constants.h"

namespace spectra {

inline constexpr int STACK_COUNT = 25;
inline constexpr int STACK_HEIGHT = 5;
inline constexpr int SITE_COUNT = 11;
inline constexpr int MAX_WORD_LENGTH = 11;

struct BoardTile {
    TileColor color = TileColor::Red;
    char character = 'A';
    bool operator==(const BoardTile&) const = default;
};

// Position 1 (index 0) is the visible top tile.
using TileStack = std::vector<BoardTile>;

struct WordRecord {
    std::string Word;
    std::string Pattern;  // colour initials, one per letter
    std::int64_t Value = 0;
    std::string TileModifiers;  // site digits under the letters
    double GameTimeWhenCreated = 0;
    // The move log, in games that keep one: the stack 1..25 of each letter in word order, and the
    // 11 site digits of the whole column that turn.
    std::optional<std::vector<int>> Stacks = std::nullopt;
    std::optional<std::string> Sites = std::nullopt;
    bool operator==(const WordRecord&) const = default;
};

struct GameStatistics {
    std::optional<WordRecord> BestWord;
    int TotalWords = 0;
    int TotalCharacters = 0;
    int TotalMatching = 0;
    int TotalAlternating = 0;
    int TotalTwoPlusTwo = 0;
    int TotalUnique = 0;
    int TotalRed = 0;
    int TotalBlue = 0;
    int TotalGreen = 0;
    int TotalYellow = 0;
    int TotalPurple = 0;
    // Indexed by word length: [2] is "Total2LetterWords" .. [11] "Total11LetterWords"; 0 and 1 stay 0.
    std::array<int, MAX_WORD_LENGTH + 1> TotalLetterWords{};
    bool operator==(const GameStatistics&) const = default;
};

// The plain counters of the statistics with their names in files and on the wire, in stored order.
struct StatisticsCounter {
    const char* key;
    int GameStatistics::*member;
};
extern const std::array<StatisticsCounter, 11> STATISTICS_COUNTERS;

struct PublicRecord {
    double TotalGameTime = 0;  // milliseconds
    std::int64_t TotalScore = 0;
    std::vector<WordRecord> Words;
    GameStatistics Statistics;
    std::optional<std::string> ApplicationVersion;  // added when the game is submitted
    // Where the move log starts: the 25 stacks as dealt, or the day of today's deal ("YYYY-MM-DD").
    // Games from before the log have none of these; no game has two.
    std::optional<std::vector<TileStack>> Deal = std::nullopt;
    std::optional<std::string> Day = std::nullopt;
    // Or the seed of a deal the service issued, which deals the board and every column as a day does.
    std::optional<std::uint64_t> Seed = std::nullopt;
    // A day's game that is not the device's first finished one of that day: played, not ranked.
    bool Practice = false;
    bool operator==(const PublicRecord&) const = default;
};

struct GameRecord {
    std::vector<TileStack> TileStacks;       // 25 once dealt
    std::vector<SiteType> DropSiteTypes;     // 11 once drawn
    PublicRecord Public;
    bool operator==(const GameRecord&) const = default;
};

// The most one game can reach; a save beyond any of these no game could have written.
struct GameLimits {
    int tiles;               // words, letters and each counter: every one uses up a tile
    std::int64_t wordValue;  // the value of one word
    std::int64_t score;      // the total of a whole game
    double milliseconds;     // a game's clock
};
const GameLimits& gameLimits();

nlohmann::json toJson(const BoardTile& tile);
nlohmann::json toJson(const WordRecord& record);
nlohmann::json toJson(const GameStatistics& statistics);
nlohmann::json toJson(const PublicRecord& record);
nlohmann::json toJson(const GameRecord& record);

std::optional<BoardTile> parseBoardTile(const nlohmann::json& value);
std::optional<WordRecord> parseWordRecord(const nlohmann::json& value);
std::optional<GameStatistics> parseStatistics(const nlohmann::json& value);
// The parse* readers also walk the move log (src/core/move_log.h): a file whose log cannot be is
// unreadable. The read* readers check the shape only, for a replay that says what is wrong.
std::optional<PublicRecord> parsePublicRecord(const nlohmann::json& value);
std::optional<GameRecord> parseGameRecord(const nlohmann::json& value);
std::optional<PublicRecord> readPublicRecord(const nlohmann::json& value);
std::optional<GameRecord> readGameRecord(const nlohmann::json& value);

// The deal's, the day's or the seed's fields of a public record, and Practice, which only a day's game has
// (absent ones stay absent); false when one of
// them is not what the game writes. The words' own fields are read with the words.
bool parseMoveLogStart(const nlohmann::json& value, PublicRecord& into);

// The digits of the site types, one a site.
std::string siteStringOf(const std::vector<SiteType>& dropSiteTypes);

}  // namespace spectra
