// Every finished game in a few hundred bytes ("gameHistory.json"), so that a player can see how
// their play goes over weeks: the local table keeps only the 15 best. The newest games are kept one
// by one; older ones are folded into the totals of the games before them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/file_manager.h"
#include "core/game_record.h"

namespace spectra {

inline constexpr std::string_view GAME_HISTORY_FILE = "gameHistory.json";
// A file the game could not have written, or one with games it cannot read, is kept under the
// first free name of this stem ("gameHistory.unreadable.json", then ".2.json", ...) before the
// history is written again.
inline constexpr std::string_view GAME_HISTORY_SET_ASIDE = "gameHistory.unreadable";
// Games kept one by one: years of daily play at about 350 bytes each, well inside a document's bound.
inline constexpr std::size_t HISTORY_GAMES_KEPT = 1000;

// The four colour patterns, in the order the player learns them.
enum class HistoryPattern { Matching, Alternating, TwoPlusTwo, Unique };
inline constexpr std::size_t HISTORY_PATTERN_COUNT = 4;
using PatternCounts = std::array<int, HISTORY_PATTERN_COUNT>;

// One finished game.
struct HistoryGame {
    std::int64_t Ended = 0;  // Unix seconds when the game ended
    std::int64_t Score = 0;
    int Words = 0;
    double Time = 0;  // play time in milliseconds
    // A game of the day's deal: its day, and whether it was practice (not the day's counted game).
    std::optional<std::string> Day;
    bool Practice = false;
    // The place on the day's list, once the service gave it.
    std::optional<int> Rank;
    std::optional<int> Players;
    PatternCounts Patterns{};
    // The move log is left out: a look back is the local table's business.
    std::optional<WordRecord> Longest;
    std::optional<WordRecord> Best;

    bool counted() const { return Day.has_value() && !Practice; }
    bool operator==(const HistoryGame&) const = default;
};

// The totals of the games folded out of the list, and the state of the day streak they ended with.
struct HistoryEarlier {
    int Games = 0;
    std::int64_t ScoreSum = 0;
    std::int64_t BestScore = 0;
    PatternCounts Patterns{};
    std::optional<WordRecord> Longest;
    std::optional<WordRecord> Best;
    int CountedDays = 0;
    std::optional<std::string> RunEnd;  // the last counted day of the folded games
    int RunLength = 0;                  // days in a row up to RunEnd
    int BestStreak = 0;
    bool operator==(const HistoryEarlier&) const = default;
};

struct GameHistory {
    std::vector<HistoryGame> Games;  // oldest first, at most HISTORY_GAMES_KEPT
    HistoryEarlier Earlier;
    bool operator==(const GameHistory&) const = default;
};

// The entry of a finished game. Its longest word is the longest, the higher value of equal lengths.
HistoryGame historyGameOf(const PublicRecord& record, std::int64_t endedUnixSeconds);

// Of two words, the one the history keeps as the longest (a first, b later) or the best.
const std::optional<WordRecord>& longerWord(const std::optional<WordRecord>& a, const std::optional<WordRecord>& b);
const std::optional<WordRecord>& betterWord(const std::optional<WordRecord>& a, const std::optional<WordRecord>& b);

// Adds a game, folding the oldest past HISTORY_GAMES_KEPT into the earlier totals. A game already
// in the list (the same end of the same game reported twice) is not added again: false then.
bool addToHistory(GameHistory& history, HistoryGame game);
// Sets the place of the counted game of that day; false when the history has no such game.
bool setDailyPlace(GameHistory& history, std::string_view day, int rank, std::optional<int> players);

nlohmann::json toJson(const HistoryGame& game);
nlohmann::json toJson(const GameHistory& history);
// A game entry is read strictly; absent for one the game could not have written.
std::optional<HistoryGame> parseHistoryGame(const nlohmann::json& value);

// The history as read from a document: entries that are not whole are left out and counted;
// wrongShape when the document is not a history at all.
struct ParsedHistory {
    GameHistory history;
    int droppedGames = 0;
    bool wrongShape = false;
};
ParsedHistory parseGameHistory(const nlohmann::json& value);
// The same for a document that may not have decoded at all (absent: wrongShape).
ParsedHistory parseGameHistory(const std::optional<nlohmann::json>& document);

// The history file of the document store. Every change is read, made and written whole.
class HistoryFile {
  public:
    explicit HistoryFile(const FileManager& files) : files_(files) {}

    // The history on disk; empty for none or for a file that is not one (left where it is).
    GameHistory Load() const;
    // The end of a game that scored: added and written. False when it was there already or the
    // file could not be written. A file that is no history is moved aside first, and one with
    // games that cannot be read is copied aside, so nothing unreadable is overwritten.
    bool Append(const PublicRecord& record, std::int64_t endedUnixSeconds) const;
    // The service's place for the day's counted game, kept beside it.
    bool RecordDailyPlace(std::string_view day, int rank, std::optional<int> players) const;

  private:
    // The history to change; nullopt when what cannot be read of the file could not be set aside.
    std::optional<GameHistory> loadForChange() const;

    const FileManager& files_;
};

}  // namespace spectra
