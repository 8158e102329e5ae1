// Stands in for the play screen until its own folder supplies it.
#include "scenes/placeholder_scene.h"
#include "scenes/scene_registry.h"

namespace spectra::scenes {

std::unique_ptr<engine::Scene> makeGameplayScene(GameContext& context) {
    return std::make_unique<PlaceholderScene>(context, "Play", true);
}

}  // namespace spectra::scenes
