// Stands in for the instructions screen until its own folder supplies it.
#include "scenes/placeholder_scene.h"
#include "scenes/scene_registry.h"

namespace spectra::scenes {

std::unique_ptr<engine::Scene> makeHelpScene(GameContext& context) {
    return std::make_unique<PlaceholderScene>(context, "Instructions", false);
}

}  // namespace spectra::scenes
