// The back control of the screens whose background carries a back arrow at the bottom left: an
// invisible area over the arrow; a touch that ends on it (wherever it began) acts, by default back to
// the menu.
#pragma once

#include <functional>

#include "engine/shapes.h"
#include "scenes/game_context.h"

namespace spectra::scenes {

inline constexpr float BACK_CONTROL_LEFT_OF_CENTER = 130;
inline constexpr float BACK_CONTROL_BELOW_CENTER = 224;
inline constexpr float BACK_CONTROL_WIDTH = 40;
inline constexpr float BACK_CONTROL_HEIGHT = 32;

// The theme's background of these screens, arrow included, centred under everything else.
void addBackArrowBackground(GameContext& context, engine::Group& group);

// Added on top of the group; its name is "backControl". The action does not run while a screen change
// fades; without one the control leads back to the menu.
engine::Rectangle& addBackControl(GameContext& context, engine::Group& group, std::function<void()> action = {});

// What the back control and the back key do: the click, and to the menu.
void goBackToMenu(GameContext& context);

}  // namespace spectra::scenes
