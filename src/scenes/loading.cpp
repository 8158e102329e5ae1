// The loading screen (being built).
#include "scenes/placeholder_scene.h"
#include "scenes/scene_registry.h"

namespace spectra::scenes {

std::unique_ptr<engine::Scene> makeLoadingScene(GameContext& context) {
    return std::make_unique<PlaceholderScene>(context, "Loading", false);
}

}  // namespace spectra::scenes
