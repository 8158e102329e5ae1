// The whole game, headless, as a player meets it: start-up in a temporary data folder, the intro
// skipped with a touch, and the menu's buttons pressed to reach the settings, help and about
// screens. Web addresses the game opens are recorded instead of reaching a browser.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "engine/harness.h"
#include "kit/text_group.h"
#include "scenes/game_context.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"

namespace spectra::menus_test {

namespace fs = std::filesystem;

using spectra::test::ASSETS;
inline const fs::path DOCS = SPECTRA_DOCS_DIR;

using spectra::test::TempDir;

// The shipped assets, linked, with what a test changes: a theme list of some of the themes (in the
// order given), or sound effects that last a minute, so that every click a test makes is still
// sounding when it counts them.
class AssetsCopy {
  public:
    struct Changes {
        std::optional<std::vector<std::string>> themes = std::nullopt;
        bool longSounds = false;
    };
    explicit AssetsCopy(const Changes& changes);
    const fs::path& path() const { return dir_.path(); }

  private:
    TempDir dir_;
};

// What is in a file and which file it is: a rewrite (even of the same bytes) shows.
struct FileStamp {
    bool exists = false;
    std::string bytes;
    std::uintmax_t inode = 0;
    fs::file_time_type modified;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp stampOf(const fs::path& file);

struct RunOptions {
    int width = 320;
    int height = 480;
    std::string profile = "desktop";
    float scale = 1;  // output pixels per content unit
    std::string resources = ASSETS;
    // The player's folder; absent gives a fresh one that goes with the run.
    std::optional<fs::path> dataDir = std::nullopt;
    // Written as "settings.json" before start-up; absent leaves the folder as a fresh install's.
    std::optional<std::string> settingsJson = std::nullopt;
    // Sound effects long enough to count every click (see AssetsCopy).
    bool countClicks = false;
    // false: a device with no browser or mail program, which refuses every address.
    bool systemOpens = true;
    // The wall clock, pinned: 15 June 2031, midday UTC.
    std::int64_t unixSeconds = 1939204800;
};

class GameRun {
  public:
    static constexpr double FADE_WAIT_MS = 450;

    explicit GameRun(RunOptions options = {});
    ~GameRun();

    engine::Harness& harness() { return *harness_; }
    engine::App& app() { return harness_->app(); }
    scenes::GameContext& context() { return game_->context(); }
    const fs::path& dataDir() const { return dir_; }
    fs::path document(const std::string& name) const { return dir_ / name; }
    const std::vector<std::string>& opened() const { return opened_; }
    std::string current() { return app().scenes().current(); }

    // Touches the intro and waits out its fade: the help screen on a first launch, else the menu.
    void skipIntro();
    // From the menu: presses the button with this label and waits out the fade.
    void fromMenu(const std::string& label);
    // Skips the intro (through the help screen on a first launch) and opens this menu entry.
    void reach(const std::string& menuLabel);

    // An object of the current screen by name; fails the test when it is missing.
    engine::DisplayObject& object(const std::string& name);
    engine::Vec2 centreOf(const std::string& name);
    void tap(engine::Vec2 p) { harness_->tap(p.x, p.y); }
    void tapObject(const std::string& name) { tap(centreOf(name)); }
    void wait(double ms) { harness_->advance(ms); }
    // Taps the button of the alert on screen with this label.
    void answerAlert(const std::string& label);
    bool alertShown() { return context().alerts().isShowing(); }
    // Sounds started and still playing; with countClicks, every click so far.
    int sounding() { return context().mixer().playingCount(); }

  private:
    std::optional<TempDir> ownDir_;
    std::optional<AssetsCopy> assets_;
    fs::path dir_;
    std::vector<std::string> opened_;
    std::unique_ptr<engine::Harness> harness_;
    std::unique_ptr<app::Game> game_;
};

// The main text of a text group.
kit::TextGroup* textGroup(engine::DisplayObject& object);

}  // namespace spectra::menus_test
