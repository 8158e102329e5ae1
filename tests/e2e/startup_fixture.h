// The whole game launched headless as a player starts it: a temporary data folder (with the
// settings and saved game a test asks for), the real start-up, a pinned wall clock, and the
// addresses the game tried to open.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/startup.h"
#include "core/clock.h"
#include "engine/harness.h"
#include "scenes/about/about.h"
#include "scenes/game_context.h"
#include "scenes/gameover/gameover_scene.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/help/help.h"
#include "scenes/highscores/highscores_scene.h"
#include "scenes/intro/intro.h"
#include "scenes/loading/loading.h"
#include "scenes/menu/menu.h"
#include "scenes/settings/settings.h"
#include "support/temp_dir.h"

namespace spectra::e2e {

// The screens' names, short for the tests.
namespace S {
inline constexpr const char* intro = scenes::IntroScene::NAME;
inline constexpr const char* menu = scenes::MenuScene::NAME;
inline constexpr const char* loading = scenes::LoadingScene::NAME;
inline constexpr const char* gameplay = scenes::gameplay::GameplayScene::NAME;
inline constexpr const char* gameover = scenes::gameover::GameoverScene::NAME;
inline constexpr const char* highscores = scenes::highscores::HighscoresScene::NAME;
inline constexpr const char* help = scenes::HelpScene::NAME;
inline constexpr const char* settings = scenes::SettingsScene::NAME;
inline constexpr const char* about = scenes::AboutScene::NAME;
}  // namespace S

inline constexpr std::int64_t LAUNCH_TIME = 1'700'000'000;

struct LaunchOptions {
    std::string device = "iphone";
    // Written as "settings.json" before start-up; absent leaves a first launch.
    std::optional<nlohmann::json> settings;
    // A real saved game in "gameData.json".
    bool savedGame = false;
    // With savedGame: the saved game is that day's deal ("YYYY-MM-DD") rather than a random one.
    std::string savedDailyDay{};
    std::filesystem::path resources = SPECTRA_SOURCE_ASSETS;
    std::int64_t now = LAUNCH_TIME;
    bool systemOpens = true;  // false: a system with no browser or mail program
    bool failsLater = false;  // the system takes the address, then its handler finds no program
    std::string ratePage = "https://store.example/rate";
};

// Settings of a player who has seen the menu before, with sound on so clicks can be heard.
nlohmann::json returningPlayer();

class Launch {
  public:
    // dataDir: a folder to reuse (a second launch); empty makes a fresh one.
    explicit Launch(LaunchOptions options = {}, std::filesystem::path dataDir = {});
    ~Launch();

    engine::Harness& harness() { return *harness_; }
    engine::App& app() { return harness_->app(); }
    scenes::GameContext& context() { return game_->context(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    ManualClock& clock() { return *clock_; }
    const std::vector<std::string>& log() { return context().log().lines(); }
    int logCount(const std::string& line);
    const std::vector<std::string>& opened() const { return *opened_; }
    const std::string& current() { return context().scenes().current(); }
    bool fading() { return context().scenes().isTransitioning(); }

    // Frames until the screen is current and fully shown; false when it is not within atMostMs.
    bool waitFor(const std::string& scene, double atMostMs = 10'000);
    // From the launch to the menu fully shown (through the instructions on a first launch).
    void toMenu();
    scenes::MenuScene& menu();
    // Taps the centre of a menu button.
    void tapMenu(const std::string& label);
    // Taps the button of the alert on screen that carries the label.
    bool tapAlertButton(const std::string& label);
    void backControl();
    // Back key down and up, a frame after each.
    void back() { harness_->key("back"); }

  private:
    std::unique_ptr<test::TempDir> ownDir_;
    std::filesystem::path dataDir_;
    ManualClock* clock_ = nullptr;
    std::shared_ptr<std::vector<std::string>> opened_ = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<engine::Harness> harness_;
    std::unique_ptr<app::Game> game_;
};

// Saves what the screen shows as docs/NAME when SPECTRA_UPDATE_DOCS is 1, else in the run's data
// folder, so the picture is drawn either way.
inline void screenshotForDocs(Launch& game, const std::string& name) {
    const char* update = std::getenv("SPECTRA_UPDATE_DOCS");
    const bool toDocs = update != nullptr && std::string(update) == "1";
    const auto dir = toDocs ? std::filesystem::path(SPECTRA_DOCS_DIR) : game.dataDir();
    std::string error;
    ASSERT_TRUE(game.harness().screenshot((dir / name).string(), &error)) << error;
}

}  // namespace spectra::e2e
