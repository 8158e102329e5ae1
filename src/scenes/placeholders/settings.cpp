// Stands in for the settings screen until its own folder supplies it.
#include "scenes/placeholder_scene.h"
#include "scenes/scene_registry.h"

namespace spectra::scenes {

std::unique_ptr<engine::Scene> makeSettingsScene(GameContext& context) {
    return std::make_unique<PlaceholderScene>(context, "Settings", true);
}

}  // namespace spectra::scenes
