// Every screen of the game and the one place that tells the screen manager how to build each.
// A screen that lives in its own folder supplies its make function from there (its folder's
// <name>.cmake adds the sources).
#pragma once

#include <memory>

#include "engine/scenes.h"
#include "scenes/game_context.h"

namespace spectra::scenes {

std::unique_ptr<engine::Scene> makeIntroScene(GameContext& context);
std::unique_ptr<engine::Scene> makeMenuScene(GameContext& context);
std::unique_ptr<engine::Scene> makeLoadingScene(GameContext& context);
std::unique_ptr<engine::Scene> makeGameplayScene(GameContext& context);
std::unique_ptr<engine::Scene> makeGameoverScene(GameContext& context);
std::unique_ptr<engine::Scene> makeHighscoresScene(GameContext& context);
std::unique_ptr<engine::Scene> makeHelpScene(GameContext& context);
std::unique_ptr<engine::Scene> makeSettingsScene(GameContext& context);
std::unique_ptr<engine::Scene> makeAboutScene(GameContext& context);

// Adds every screen under its name; the context must outlive the app's scenes.
void registerScenes(GameContext& context);

}  // namespace spectra::scenes
