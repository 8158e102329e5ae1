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

// The five tile colours, in the order a deal draws them.
enum class TileColor : std::uint8_t { Red, Blue, Green, Yellow, Purple };
inline constexpr std::array<TileColor, 5> TILE_COLORS{TileColor::Red, TileColor::Blue, TileColor::Green,
                                                      TileColor::Yellow, TileColor::Purple};

// A colour as files, themes and the rules tool spell it: its name ("red") and its initial ('R').
// One table holds both; nothing else spells a colour.
std::string_view colorName(TileColor color);
std::optional<TileColor> colorFromName(std::string_view name);
char colorInitial(TileColor color);
std::optional<TileColor> colorFromInitial(char initial);

// The five drop-site types, numbered as a column's site digits ('0' normal .. '4' triple word).
enum class SiteType : std::uint8_t { Normal, DoubleLetter, TripleLetter, DoubleWord, TripleWord };

// A site type as saves spell it ("normal" .. "tripleWord") and as its digit; read from the one table
// behind Constants::DropSiteType.
std::string_view siteName(SiteType type);
std::optional<SiteType> siteFromName(std::string_view name);
char siteDigit(SiteType type);
std::optional<SiteType> siteFromDigit(char digit);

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

    // 0 "normal" .. 4 "tripleWord"; "" outside 0..4.
    static std::string_view DropSiteType(int number);
    static std::optional<int> DropSiteTypeIndex(std::string_view name);
};

}  // namespace spectra
