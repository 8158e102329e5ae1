// The test page's probe: a browser test asks it where things are and what the next best word is.
#pragma once

#include "engine/app.h"
#include "scenes/game_context.h"

namespace spectra::app::web {

// Makes Module.probe(command, argument) answer for this app and game.
void installProbe(engine::App& app, scenes::GameContext& context);

}  // namespace spectra::app::web
