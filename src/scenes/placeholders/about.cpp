// Stands in for the about screen until its own folder supplies it.
#include "scenes/placeholder_scene.h"
#include "scenes/scene_registry.h"

namespace spectra::scenes {

std::unique_ptr<engine::Scene> makeAboutScene(GameContext& context) {
    return std::make_unique<PlaceholderScene>(context, "About", true);
}

}  // namespace spectra::scenes
