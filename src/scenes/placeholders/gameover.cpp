// Stands in for the game over screen until its own folder supplies it: the title, the back
// control and the score of the game that has just ended.
#include "core/utility.h"
#include "scenes/placeholder_scene.h"
#include "scenes/scene_registry.h"

namespace spectra::scenes {

namespace {

class GameoverPlaceholder final : public PlaceholderScene {
  public:
    explicit GameoverPlaceholder(GameContext& context)
        : PlaceholderScene(context, "Game Over", true), context_(context) {}

    void show(engine::ScenePhase phase, const engine::SceneParams& params) override {
        PlaceholderScene::show(phase, params);
        if (phase != engine::ScenePhase::Will) return;
        PublicRecord* const* record = params.get<PublicRecord*>("gameData");
        if (record == nullptr || *record == nullptr) return;
        const std::string text = "Score: " + utility::CommaValue((*record)->TotalScore);
        if (score_ == nullptr) {
            const auto colour = context_.theme().color("text");
            score_ = &view().insert(context_.ui().newText(text, context_.centerX(), context_.centerY(),
                                                          context_.standardFont(), 22, colour.r, colour.g,
                                                          colour.b, true));
            score_->name = "gameoverScore";
        } else {
            score_->setText(text);
        }
    }

  private:
    GameContext& context_;
    kit::TextGroup* score_ = nullptr;
};

}  // namespace

std::unique_ptr<engine::Scene> makeGameoverScene(GameContext& context) {
    return std::make_unique<GameoverPlaceholder>(context);
}

}  // namespace spectra::scenes
