// The running game: the board, the drop-site types, the public record and the word being built;
// dealing, drawing the site types, and the save file "gameData.json".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/file_manager.h"
#include "core/game_record.h"
#include "core/random_source.h"

namespace spectra {

// One letter of the word being built.
struct WordTile {
    TileColor color = TileColor::Red;
    char character = 'A';
    int value = 0;        // the letter's value
    int boardIndex = 0;   // stack 1..25 it came from
    char siteType = '0';  // digit of the site under it, set when the word is scored
    bool operator==(const WordTile&) const = default;
};

// The two drawings, each from a generator already seeded: 125 tiles into 25 stacks of five, and the
// 11 site digits of one column.
std::vector<TileStack> dealTiles(RandomSource& random);
std::string drawSiteDigits(RandomSource& random);

class GameData {
  public:
    static constexpr std::string_view SaveFileName = "gameData.json";
    // A save the game cannot read goes to "gameData.unreadable.json" (then ".2", ...).
    static constexpr std::string_view SetAsideStem = "gameData.unreadable";

    GameData(FileManager& files, const Clock& clock, RandomSource& random);

    GameRecord Data;
    std::vector<WordTile> Word;
    int WordLength = 0;
    std::string SiteString;

    // Deals the 125 tiles into 25 stacks of five, then draws the site types. The deal is kept in
    // the public record so that the game can be replayed.
    void NewGame();
    // The day's board and first column ("YYYY-MM-DD", valid); the record keeps the day.
    void NewDailyGame(std::string_view day);
    // A deal the service issued: its seed deals the board and every column.
    void NewIssuedGame(std::uint64_t seed);
    bool isDaily() const { return Data.Public.Day.has_value(); }
    // A daily or issued game takes its deal's column for the number of words accepted; any other
    // draws anew.
    void RandomizeDropSiteTypes();
    // The store's result; the game goes on either way.
    bool Save() const;
    // True when a saved game replaced Data; a missing or unreadable file changes nothing (an
    // unreadable one is set aside).
    bool Load();
    void RemoveSave() const;

  private:
    void seedFromClock();
    void setSites(std::string digits);

    FileManager& files_;
    const Clock& clock_;
    RandomSource& random_;
};

}  // namespace spectra
