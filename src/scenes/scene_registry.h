// The one place that tells the screen manager how to build every screen of the game.
#pragma once

#include "scenes/game_context.h"

namespace spectra::scenes {

// Adds every screen under its NAME; the context must outlive the app's scenes.
void registerScenes(GameContext& context);

}  // namespace spectra::scenes
