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
    std::string color;
    char character = 'A';
    int value = 0;        // the letter's value
    int boardIndex = 0;   // stack 1..25 it came from
    char siteType = '0';  // digit of the site under it, set when the word is scored
    bool operator==(const WordTile&) const = default;
};

// What one drop site shows: a letter, or the placeholder where a dragged tile would go in.
struct DisplayEntry {
    std::string color;
    char character = 0;  // 0 for the placeholder

    static DisplayEntry placeholder() { return {}; }
    static DisplayEntry of(const WordTile& tile) { return {tile.color, tile.character}; }
    bool isPlaceholder() const { return character == 0; }
    bool operator==(const DisplayEntry&) const = default;
};

class GameData {
  public:
    static constexpr std::string_view SaveFileName = "gameData.json";

    GameData(FileManager& files, const Clock& clock, RandomSource& random);

    GameRecord Data;
    std::vector<WordTile> Word;
    int WordLength = 0;
    std::vector<DisplayEntry> Display;
    std::string SiteString;

    // Deals the 125 tiles into 25 stacks of five, then draws the site types.
    void NewGame();
    void RandomizeDropSiteTypes();
    // The store's result; the game goes on either way.
    bool Save() const;
    // True when a saved game replaced Data; a missing or unreadable file changes nothing.
    bool Load();
    void RemoveSave() const;

  private:
    void seedFromClock();

    FileManager& files_;
    const Clock& clock_;
    RandomSource& random_;
};

}  // namespace spectra
