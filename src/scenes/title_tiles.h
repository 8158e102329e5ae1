// Screen titles spelt in letter tiles: the row of the loading, settings and about screens, and the
// menu's centred two-word row.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "kit/ui.h"
#include "scenes/game_context.h"

namespace spectra::scenes {

inline constexpr float TITLE_LINE_ABOVE_CENTER = 168;
inline constexpr float TITLE_TILT = 15;
// Tiles are 32 wide and overlap their neighbour.
inline constexpr float SCREEN_TITLE_SPACING = 32 - 7.5f;
inline constexpr float SCREEN_TITLE_FIRST_LEFT_OF_CENTER = 135;

// A tilted tile and its shadow reach this far above and below the title's line.
inline constexpr float TITLE_HALF_HEIGHT = 22;

// The line of a title meant to stand aboveCenter above the centre, moved down as far as it takes to
// clear the advert band; what stands under the title moves down with it.
float titleLineBelowAdvert(const GameContext& context, float aboveCenter);
// How far that moves the title down: 0 where no advert band is in the way.
float titleDropBelowAdvert(const GameContext& context, float aboveCenter);

// One tile per letter with shadow, tilted -15, +15, ... from the first; colours[i] for letter i.
// The first tile's centre stands at (x, y), each next one spacing to the right.
std::unique_ptr<engine::Group> makeTileRow(const kit::Ui& ui, std::string_view word,
                                           const std::vector<TileColor>& colours, float x, float y,
                                           float spacing);

// Two words of one colour each, tilted -15, +15, ... across both, `spacing` apart with `gap` more
// between the words, the whole row centred on centerX.
std::unique_ptr<engine::Group> makeTwoWordTitle(const kit::Ui& ui, std::string_view first, TileColor firstColour,
                                                std::string_view second, TileColor secondColour, float centerX,
                                                float y, float spacing, float gap);

// The title of a screen: first tile 135 left of and 168 above the centre, 24.5 apart.
std::unique_ptr<engine::Group> makeScreenTitle(const kit::Ui& ui, std::string_view word,
                                               const std::vector<TileColor>& colours, float centerX,
                                               float centerY);

}  // namespace spectra::scenes
