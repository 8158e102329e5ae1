// The screen table.
#include "scenes/scene_registry.h"

namespace spectra::scenes {

void registerScenes(GameContext& context) {
    using Maker = std::unique_ptr<engine::Scene> (*)(GameContext&);
    const std::pair<const char*, Maker> table[] = {
        {Scenes::intro, makeIntroScene},       {Scenes::menu, makeMenuScene},
        {Scenes::loading, makeLoadingScene},   {Scenes::gameplay, makeGameplayScene},
        {Scenes::gameover, makeGameoverScene}, {Scenes::highscores, makeHighscoresScene},
        {Scenes::help, makeHelpScene},         {Scenes::settings, makeSettingsScene},
        {Scenes::about, makeAboutScene},
    };
    for (const auto& [name, make] : table) {
        context.scenes().add(name, [&context, make = make] { return make(context); });
    }
}

}  // namespace spectra::scenes
