// The game's fixed vocabulary: letters and their values, the letter set, colours and drop-site
// types. Nothing here depends on how or where the game is shown.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spectra {

class Constants {
  public:
    static constexpr int LetterCount = 26;
    static constexpr int TileCount = 125;

    // Letter values as numbers ('A'..'Z'); 0 for anything else.
    static int CharacterValue(char letter);
    // The same value as the decimal text the letter table holds ("10" for Q).
    static std::string CharacterValueText(char letter);
    static const std::map<char, int>& CharacterValues();

    // The 125 letters of one game, sorted.
    static const std::vector<char>& Distribution();
    static int DistributionCount(char letter);

    // Frame 1..26 of the letter-glyph sheet; 0 for anything else.
    static int CharacterIndex(char letter);

    // 0 "none", 1..5 the tile colours, 6 "transparent"; "" outside 0..6.
    static std::string_view TileColor(int number);
    // "R" red, "G" green, "B" blue, "Y" yellow, "P" purple; "" for anything else.
    static std::string_view TileColorFromChar(char initial);
    // True for the five colour names a tile can have.
    static bool IsTileColorName(std::string_view name);
    // Upper-case initial of a tile colour name, 0 when it is not one.
    static char ColorInitial(std::string_view name);

    // 0 "normal" .. 4 "tripleWord"; "" outside 0..4.
    static std::string_view DropSiteType(int number);
    static std::optional<int> DropSiteTypeIndex(std::string_view name);
};

}  // namespace spectra
