// Start-up in its order, the stored-login check and the back key.
#include "app/startup.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "engine/platform/links.h"
#include "scenes/intro/intro.h"
#include "scenes/screen_flow.h"
#include "scenes/scene_registry.h"

namespace spectra::app {
namespace {

constexpr double SECONDS_PER_DAY = 86400;
constexpr const char* SAVE_FAILED_TITLE = "Not Saved";

std::string realText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14g", value);
    return text;
}

}  // namespace

void checkStoredLogin(GameSettings& settings, const Clock& clock, DebugLog& log) {
    const auto expiry = settings.getAccessTokenExpiration();
    if (!expiry) return;
    const double daysLeft = (*expiry - static_cast<double>(clock.unixSeconds())) / SECONDS_PER_DAY;
    if (daysLeft <= 0) {
        settings.setAccessToken(std::nullopt);
        settings.setFacebookID(std::nullopt);
        settings.setAccessTokenExpiration(std::nullopt);
        settings.setPictureUrl(std::nullopt);
        log.write("Access Token Expired");
    } else {
        log.write("Loaded Token expires in " + realText(daysLeft) + " days");
    }
}

std::string saveFailureText(int error) {
    std::string reason;
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            reason = "the device is full";
            break;
        case EROFS:
        case EACCES:
        case EPERM:
            reason = "the game's data folder cannot be written";
            break;
        default:
            reason = "the device would not write it";
            break;
    }
    return "Your game could not be saved: " + reason;
}

Game::Game(engine::App& app, scenes::GameOptions options) : app_(app) {
    const bool debugFlag = options.debugLog;
    context_ = std::make_unique<scenes::GameContext>(app_, std::move(options));
    auto& context = *context_;

    // The modules, in the order the later ones need the earlier: sounds (after the settings), the
    // theme with the ui module.
    scenes::registerScenes(context);
    context.audioManager();
    context.ui();
    context.adManager();

    // From here on only a debug build's log says anything.
    context.log().setEnabled(debugFlag);

    // Every save of the run, the game's, the table's or the settings', is heard here; the play goes on.
    context.files().watchSaves([this](std::string_view, int error) { onSave(error); });

    checkStoredLogin(context.settings(), context.core().clock(), context.log());

    // The navigation flag starts set, so the back key waits for the first screen that takes it.
    engine::Links::hideStatusBar();
    context.log().write("App version: " + app_.device().appVersion);
    context.adManager().initForDevice(app_.device());

    context.navigator().goTo<scenes::IntroScene>();

    // Escape on the desktop is the back key, so the back rules hold on every platform; a back key
    // that the game leaves alone (on the menu) does nothing on the desktop.
    keyListener_ = app_.addKeyListener([this](const engine::KeyEvent& event) { return onKey(event); });
    app_.setUnhandledBack([] {});
    systemListener_ = app_.addSystemListener([this](const engine::SystemEvent& event) { onSystem(event); });
}

Game::~Game() {
    // The saves made while the app closes have no one left to tell.
    context_->files().watchSaves({});
    keyListener_.reset();
    systemListener_.reset();
    context_.reset();
}

bool Game::onKey(const engine::KeyEvent& event) {
    if (event.keyName != "back") return false;
    auto& context = *context_;
    if (context.navigator().isNavigating() || context.scenes().isTransitioning()) {
        context.log().write("Hardware back button ignored");
        return true;
    }
    if (scenes::menuIsShown(context)) return false;
    if (event.phase == engine::KeyPhase::Down) {
        context.armBackKey();
        return true;
    }
    if (!context.backKeyArmed()) return false;
    if (context.ui().isBusy()) context.ui().hideBusy();
    scenes::finishScreen(context, scenes::Outcome::Back);
    return true;
}

// Said once until a save works again; every later save tries again by itself.
void Game::onSave(int error) {
    if (error == 0) {
        saveFailureTold_ = false;
        return;
    }
    if (saveFailureTold_) return;
    saveFailureTold_ = true;
    context_->alerts().tell(SAVE_FAILED_TITLE, saveFailureText(error));
}

// The banner advert is taken down while the app is in the background.
void Game::onSystem(const engine::SystemEvent& event) {
    if (event.type == engine::SystemEventType::Suspend) context_->adManager().hideAd();
    if (event.type == engine::SystemEventType::Resume) context_->adManager().showAd();
}

}  // namespace spectra::app
