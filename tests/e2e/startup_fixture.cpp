// The launched game.
#include "startup_fixture.h"

#include <cstdlib>
#include <fstream>

#include "core/core_modules.h"
#include "scenes/back_control.h"
#include "scenes/help/help.h"
#include "scenes/menu/menu.h"
#include "support/headless_game.h"

namespace spectra::e2e {

// Builds a headless game over a data folder and drives it with taps and frames. The constructor
// writes the settings and saved game first, then starts the harness, then the game with its clock,
// log and address opener replaced, since the game runs on the harness's app. Tests usually call
// toMenu next, then tap and use waitFor to step frames until a screen is current and no longer
// fading.
nlohmann::json returningPlayer() {
    return {{"firstLaunch", false}, {"soundOn", true}};
}

Launch::Launch(LaunchOptions options, std::filesystem::path dataDir) {
    if (dataDir.empty()) {
        ownDir_ = std::make_unique<test::TempDir>();
        dataDir = ownDir_->path();
    }
    dataDir_ = dataDir;
    // The stream is a temporary, so the file is closed and complete when this statement ends,
    // before the game starts.
    if (options.settings) std::ofstream(dataDir_ / "settings.json") << options.settings->dump();
    if (options.savedGame) {
        CoreConfig config;
        config.documentRoot = dataDir_;
        config.resourceRoot = options.resources;
        // A second set of core modules writes the save in the game's own format; it is gone at the
        // end of this block, before the game starts.
        CoreModules saver(config);
        if (options.savedDailyDay.empty()) {
            saver.gameData().NewGame();
        } else {
            saver.gameData().NewDailyGame(options.savedDailyDay);
        }
        // EXPECT, because gtest's ASSERT macros return and cannot be used in a constructor.
        EXPECT_TRUE(saver.gameData().Save());
    }

    engine::AppConfig config;
    config.profile = options.device;
    config.resourceRoot = options.resources.string();
    harness_ = test::headlessApp(config);

    scenes::GameOptions game = test::offlineGame(dataDir_, options.resources);
    game.ratePageUrl = options.ratePage;
    game.urlOpener = [opened = opened_, opens = options.systemOpens,
                      failsLater = options.failsLater](const std::string& url) -> engine::UrlOpening {
        // Tested before systemOpens, so an address that fails later is never added to opened().
        if (failsLater) {
            engine::UrlOpening opening(true);
            // Not known on the first look, as with a desktop's xdg-open.
            opening.outcome = [looks = 0]() mutable -> std::optional<bool> {
                if (looks++ == 0) return std::nullopt;
                return false;
            };
            return opening;
        }
        if (opens) opened->push_back(url);
        return opens;
    };
    auto clock = std::make_unique<ManualClock>(options.now);
    // Taken before the move below: the game owns the clock, and clock_ only points at it.
    clock_ = clock.get();
    game.core.clock = std::move(clock);
    auto log = std::make_unique<DebugLog>();
    log->startCapture();
    game.core.log = std::move(log);
    game.debugLog = true;
    game_ = std::make_unique<app::Game>(harness_->app(), std::move(game));
}

Launch::~Launch() {
    // The game goes first because it was built on the harness's app.
    game_.reset();
    harness_.reset();
}

int Launch::logCount(const std::string& line) {
    // Counts whole lines equal to the text, not lines containing it.
    return static_cast<int>(std::count(log().begin(), log().end(), line));
}

bool Launch::waitFor(const std::string& scene, double atMostMs) {
    // The limit is counted in frames run, not real time; even 0 checks once and runs one frame.
    for (double waited = 0; waited <= atMostMs; waited += engine::Harness::FRAME_MS) {
        if (current() == scene && !fading()) return true;
        harness_->frame();
    }
    return false;
}

void Launch::toMenu() {
    // The whole intro and its fade.
    harness_->advance(8100);
    if (current() == scenes::HelpScene::NAME) backControl();
    ASSERT_TRUE(waitFor(scenes::MenuScene::NAME));
}

scenes::MenuScene& Launch::menu() {
    auto* scene = dynamic_cast<scenes::MenuScene*>(context().scenes().find(scenes::MenuScene::NAME));
    if (!scene) {
        ADD_FAILURE() << "no menu";
        // A reference must be returned, so without a menu there is nothing to go on with.
        std::abort();
    }
    return *scene;
}

void Launch::tapMenu(const std::string& label) {
    // As the player finds it: by the label it shows.
    scenes::MenuButton* button = nullptr;
    for (auto* shown : menu().buttons()) {
        if (shown->name == label) button = shown;
    }
    ASSERT_NE(button, nullptr) << label;
    const auto centre = button->box().contentBounds().center();
    harness_->tap(centre.x, centre.y);
}

bool Launch::tapAlertButton(const std::string& label) {
    engine::Text* lowest = nullptr;
    for (auto* text : harness_->texts()) {
        if (text->text() != label) continue;
        // Only the overlay's texts: an alert's, not a screen's.
        bool onOverlay = false;
        for (auto* p = text->parent(); p; p = p->parent()) onOverlay = onOverlay || p == &app().overlay();
        if (!onOverlay) continue;
        // The title may carry the same word; buttons sit below it.
        if (!lowest || text->contentBounds().center().y > lowest->contentBounds().center().y) lowest = text;
    }
    // No failure is recorded here, so the caller has to check the result.
    if (!lowest) return false;
    const auto centre = lowest->contentBounds().center();
    harness_->tap(centre.x, centre.y);
    harness_->frame();
    return true;
}

void Launch::backControl() {
    harness_->tap(context().centerX() - scenes::BACK_CONTROL_LEFT_OF_CENTER,
                  context().centerY() + scenes::BACK_CONTROL_BELOW_CENTER);
}

}  // namespace spectra::e2e
