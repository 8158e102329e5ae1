// The intro: the maker's logo fading in and out on black, left early by a touch (it says so); it
// leads to the instructions on a first launch and to the menu otherwise.
#pragma once

#include <optional>

#include "engine/image.h"
#include "engine/timers.h"
#include "engine/tweens.h"
#include "scenes/game_context.h"
#include "scenes/screen.h"

namespace spectra::scenes {

class IntroScene : public Screen<> {
  public:
    static constexpr const char* NAME = "scene_intro";
    static constexpr const char* LOGO_IMAGE = "graphics/theme/default/intro_logo.png";
    static constexpr float LOGO_WIDTH = 260;
    static constexpr float LOGO_HEIGHT = 100;
    static constexpr double WAIT_MS = 1500;
    static constexpr double FADE_IN_MS = 3000;
    static constexpr double HOLD_MS = 1500;
    static constexpr double FADE_OUT_MS = 1500;
    static constexpr double FADE_DELAY_MS = 1;
    // Said from the start, small under the logo: the whole intro takes eight seconds otherwise.
    static constexpr const char* SKIP_TEXT = "Tap to skip";
    static constexpr float SKIP_SIZE = 12;
    static constexpr float SKIP_ABOVE_BOTTOM = 40;

    explicit IntroScene(GameContext& context) : context_(context) {}

    void create() override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;
    void destroy() override;

    engine::Image& logo() { return *logo_; }
    bool hasLeft() const { return left_; }

  private:
    void fadeIn();
    void hold();
    void fadeOut();
    void leave();
    void stopSequence();

    GameContext& context_;
    engine::Image* logo_ = nullptr;
    bool listening_ = false;
    bool left_ = false;
    engine::Subscription timer_;
    std::optional<engine::TweenId> tween_;
};

}  // namespace spectra::scenes
