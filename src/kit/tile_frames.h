// Frame numbers of the tile sheets: which picture of the tile and special sheets each colour, state
// and site type draws with. The sheets' own order, not the colour numbers.
#pragma once

namespace spectra::kit {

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

// Frame 1..26 of the letter sheet, A to Z; 0 (no picture) for anything else.
constexpr int glyphFrame(char letter) {
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : 0;
}

inline constexpr TileFrameTable TILE_FRAMES{
    {1, 2, 3, 4, 5},
    {6, 7, 8, 9, 10},
    {11, 12, 13, 14, 16, 17, 18, 19, 21, 22, 23, 24},
    {15, 20, 25},
};

}  // namespace spectra::kit
