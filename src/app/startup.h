// Start-up: what happens between the launch and the first screen, and the back key for the whole
// run. The app (made with its content area, the first step) is given; the rest happens here.
#pragma once

#include <memory>
#include <string>

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/game_settings.h"
#include "engine/app.h"
#include "scenes/game_context.h"

namespace spectra::app {

// Clears a stored social-network login whose expiry has come (now counts as come) and logs what it
// found; without a stored expiry it does nothing.
void checkStoredLogin(GameSettings& settings, const Clock& clock, DebugLog& log);

// What the player is told when a save fails: "Your game could not be saved: the device is full" for
// a full device, a plain reason otherwise.
std::string saveFailureText(int error);

class Game {
  public:
    // Runs start-up in its order and shows the intro at once.
    Game(engine::App& app, scenes::GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    scenes::GameContext& context() { return *context_; }

  private:
    bool onKey(const engine::KeyEvent& event);
    void onSystem(const engine::SystemEvent& event);
    void onSave(int error);

    engine::App& app_;
    std::unique_ptr<scenes::GameContext> context_;
    engine::Subscription keyListener_;
    engine::Subscription systemListener_;
    // The player has heard of the failure since the last save that worked.
    bool saveFailureTold_ = false;
};

}  // namespace spectra::app
