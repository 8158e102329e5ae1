// The main menu (being built).
#include "scenes/placeholder_scene.h"
#include "scenes/scene_registry.h"

namespace spectra::scenes {

std::unique_ptr<engine::Scene> makeMenuScene(GameContext& context) {
    return std::make_unique<PlaceholderScene>(context, "Menu", true);
}

}  // namespace spectra::scenes
