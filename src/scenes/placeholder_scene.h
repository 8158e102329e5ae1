// A plain screen: the back-arrow background, a title and the back control. Tests stand it in for
// a screen whose arrivals they watch.
#pragma once

#include <string>

#include "engine/scenes.h"
#include "scenes/game_context.h"

namespace spectra::scenes {

class PlaceholderScene : public engine::Scene {
  public:
    // takesBackKey false leaves the navigation flag set while shown, as the help screen does.
    PlaceholderScene(GameContext& context, std::string title, bool takesBackKey);

    void create(const engine::SceneParams& params) override;
    void show(engine::ScenePhase phase, const engine::SceneParams& params) override;

  private:
    GameContext& context_;
    std::string title_;
    bool takesBackKey_;
};

}  // namespace spectra::scenes
