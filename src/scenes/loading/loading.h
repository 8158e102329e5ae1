// The loading screen: between the menu and the play screen (where the word list is read on the
// first game of a run), and between the settings screen and itself after a theme change.
#pragma once

#include <optional>
#include <string>

#include "engine/timers.h"
#include "kit/text_group.h"
#include "scenes/game_context.h"
#include "scenes/loading/loading_params.h"
#include "scenes/screen.h"

namespace spectra::scenes {

class LoadingScene : public Screen<LoadingParams> {
  public:
    static constexpr const char* NAME = "loading";
    static constexpr double GAME_DELAY_MS = 100;
    // How long a new game waits for the service's deal before it deals on the device.
    static constexpr double DEAL_WAIT_MS = 5000;
    static constexpr double THEME_DELAY_MS = 1000;
    static constexpr float MESSAGE_SIZE = 19;
    static constexpr const char* LOADING_TEXT = "Please wait while loading...";
    static constexpr const char* THEME_TEXT = "Updating theme...";
    static constexpr const char* WORD_LIST_TITLE = "Word List";
    static constexpr const char* WORD_LIST_TEXT =
        "The word list could not be loaded, so no game can be played. Please reinstall the game.";

    explicit LoadingScene(GameContext& context) : context_(context) {}

    void create() override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;
    void destroy() override;

    kit::TextGroup& loadingMessage() { return *loading_; }
    kit::TextGroup& themeMessage() { return *theme_; }

  private:
    void afterThemeChange();
    void toGame(bool isNewGame, const std::string& dailyDay);
    void dealt(std::optional<std::uint64_t> seed);

    GameContext& context_;
    kit::TextGroup* loading_ = nullptr;
    kit::TextGroup* theme_ = nullptr;
    engine::Subscription timer_;
    engine::Subscription discard_;
    engine::Subscription answer_;
    // A new game's deal: asked of the service, and whether the answer (or the wait's end) came.
    engine::Subscription deal_;
    engine::Subscription dealWait_;
    bool waitingForDeal_ = false;
    bool delayOver_ = false;
    std::optional<std::uint64_t> issuedSeed_;
    bool discardWhenHidden_ = false;
    // Taps and keys wait while this screen stands, for the screen it leads to.
    engine::Subscription inputHold_;
};

}  // namespace spectra::scenes
