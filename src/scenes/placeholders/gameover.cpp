// Stands in for the game over screen until its own folder supplies it.
#include "scenes/placeholder_scene.h"
#include "scenes/scene_registry.h"

namespace spectra::scenes {

std::unique_ptr<engine::Scene> makeGameoverScene(GameContext& context) {
    return std::make_unique<PlaceholderScene>(context, "Game Over", true);
}

}  // namespace spectra::scenes
