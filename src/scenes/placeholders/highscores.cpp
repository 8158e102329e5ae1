// Stands in for the high scores screen until its own folder supplies it.
#include "scenes/placeholder_scene.h"
#include "scenes/scene_registry.h"

namespace spectra::scenes {

std::unique_ptr<engine::Scene> makeHighscoresScene(GameContext& context) {
    return std::make_unique<PlaceholderScene>(context, "High Scores", true);
}

}  // namespace spectra::scenes
