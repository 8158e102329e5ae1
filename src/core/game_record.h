// The saved game as plain records, and their JSON form. Reading checks every field: a document
// the game could not have written reads as absent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace spectra {

inline constexpr int STACK_COUNT = 25;
inline constexpr int STACK_HEIGHT = 5;
inline constexpr int SITE_COUNT = 11;
inline constexpr int MAX_WORD_LENGTH = 11;

struct BoardTile {
    std::string color;  // one of the five tile colour names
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
    bool operator==(const PublicRecord&) const = default;
};

struct GameRecord {
    std::vector<TileStack> TileStacks;       // 25 once dealt
    std::vector<std::string> DropSiteTypes;  // 11 once drawn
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
std::optional<PublicRecord> parsePublicRecord(const nlohmann::json& value);
std::optional<GameRecord> parseGameRecord(const nlohmann::json& value);

// The 11 digits of the site types, or absent when a name is not a site type.
std::optional<std::string> siteStringOf(const std::vector<std::string>& dropSiteTypes);

}  // namespace spectra
