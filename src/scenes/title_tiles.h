// Screen titles spelt in letter tiles: the row of the loading, settings and about screens, and the
// menu's centred two-word row.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "kit/ui.h"

namespace spectra::scenes {

inline constexpr float TITLE_LINE_ABOVE_CENTER = 168;
inline constexpr float TITLE_TILT = 15;
// Tiles are 32 wide and overlap their neighbour.
inline constexpr float SCREEN_TITLE_SPACING = 32 - 7.5f;
inline constexpr float SCREEN_TITLE_FIRST_LEFT_OF_CENTER = 135;

// One tile per letter with shadow, tilted -15, +15, ... from the first; colours[i] for letter i.
// The first tile's centre stands at (x, y), each next one spacing to the right.
std::unique_ptr<engine::Group> makeTileRow(const kit::Ui& ui, std::string_view word,
                                           const std::vector<std::string_view>& colours, float x, float y,
                                           float spacing);

// The title of a screen: first tile 135 left of and 168 above the centre, 24.5 apart.
std::unique_ptr<engine::Group> makeScreenTitle(const kit::Ui& ui, std::string_view word,
                                               const std::vector<std::string_view>& colours, float centerX,
                                               float centerY);

}  // namespace spectra::scenes
