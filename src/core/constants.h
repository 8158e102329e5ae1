// The game's fixed vocabulary: letters and their values, the letter set, colours, drop-site
// types, sprite frame numbers, fonts and the service address. Built once and never changed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spectra {

// What the device facts report; only the font name depends on it here.
enum class Platform { Android, KindleFire, Nook, IOS, IPad };

struct ColorFrames {
    int Red, Blue, Green, Purple, Yellow;
};
struct SpecialFrames {
    int DLDark, TLDark, DWDark, TWDark;
    int DLLight, TLLight, DWLight, TWLight;
    int DLHover, TLHover, DWHover, TWHover;
};
struct DropFrames {
    int Dark, Light, Hover;
};
struct TileFrameTable {
    ColorFrames Normal;
    ColorFrames Down;
    SpecialFrames Special;
    DropFrames Drops;
};

struct FontTable {
    std::string BonusText;
    std::string StandardFont;
};

class Constants {
  public:
    // Fonts follow the platform; BaseUrl is serviceSite + "/services/" (empty when the site is empty,
    // so a build without a service sends nothing).
    explicit Constants(Platform platform = Platform::Android, bool isSimulator = false,
                       std::string_view serviceSite = {});

    static constexpr int LetterCount = 26;
    static constexpr int TileCount = 125;
    static constexpr int StrokeWidth = 1;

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

    static constexpr TileFrameTable TileFrames{
        {1, 2, 3, 4, 5},
        {6, 7, 8, 9, 10},
        {11, 12, 13, 14, 16, 17, 18, 19, 21, 22, 23, 24},
        {15, 20, 25},
    };

    const FontTable& Fonts() const { return fonts_; }
    const std::string& BaseUrl() const { return baseUrl_; }

  private:
    FontTable fonts_;
    std::string baseUrl_;
};

}  // namespace spectra
