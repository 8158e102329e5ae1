// The instructions: one scrolling page on the game, the play screen's buttons, the colour patterns
// with an example each, and the drop-site bonuses. Its only control leads back to the menu; the
// back key stays dead here, since the screen never clears the navigation flag.
#pragma once

#include "engine/widgets/scroll_view.h"
#include "scenes/game_context.h"
#include "scenes/screen.h"

namespace spectra::scenes {

class HelpScene : public Screen<> {
  public:
    static constexpr const char* NAME = "help";
    static constexpr float SCROLL_WIDTH = 292;
    static constexpr float SCROLL_HEIGHT = 408;
    static constexpr float SCROLL_FRICTION = 0.8f;
    static constexpr float SCROLL_EXTRA_BELOW = 70;
    static constexpr float SECTION_GAP = 10;
    static constexpr float HEADER_SIZE = 25;
    static constexpr float HEADER_LINE_LENGTH = 180;
    static constexpr float HEADER_LINE_GAP = 30;
    static constexpr float BODY_SIZE = 13;
    static constexpr float TITLE_SPACING = 32 - 7.5f;

    explicit HelpScene(GameContext& context) : context_(context) {}

    void create() override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;
    void destroy() override;

    engine::ScrollView& scrollView() { return *scroll_; }

  private:
    GameContext& context_;
    engine::ScrollView* scroll_ = nullptr;
};

}  // namespace spectra::scenes
