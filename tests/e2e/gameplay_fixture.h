// The play screen in the real app, headless: a temporary data folder holding a known deal, the
// game context around a harness, and the points a player's finger would touch, worked out from
// the screen's layout table rather than read from the screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game_record.h"
#include "engine/harness.h"
#include "kit/tile_view.h"
#include "scenes/game_context.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "support/temp_dir.h"
#include "support/word_list.h"

namespace spectra::e2e {

// The known deal: the top tiles of stacks 1..25 read
//   T E A S R / O N I L D / C E A T P / M O U G H / B E R S K
// with T, E, A of stacks 1..3 red (so TEA is a run of one colour); the other 100 tiles are the
// rest of the letter set in a fixed order. Site 2 is a double letter, site 5 a double word.
GameRecord fixedDeal();
// The same deal with the stacks cut down to the given heights (1..5 tiles, 0 for empty).
GameRecord dealWithHeights(const std::vector<int>& heights);

struct PlayOptions {
    int width = 320;
    int height = 480;
    std::string hand = "left";
    bool blink = true;
    std::string theme = {};  // empty: the default theme
    float scale = 1;         // output pixels per content unit
    // Written as "gameData.json" before the screen is made; absent leaves no save file.
    std::optional<GameRecord> saved = fixedDeal();
    bool isNewGame = false;
};

class PlayScreen {
  public:
    explicit PlayScreen(PlayOptions options = {});
    ~PlayScreen();

    engine::Harness& harness() { return *harness_; }
    engine::App& app() { return harness_->app(); }
    scenes::GameContext& context() { return *context_; }
    scenes::gameplay::GameplayScene& scene();
    GameData& game() { return context_->gameData(); }
    const std::filesystem::path& dataDir() const { return dir_.path(); }
    bool saveExists() const { return std::filesystem::exists(dir_ / "gameData.json"); }
    void removeSave() const { std::filesystem::remove(dir_ / "gameData.json"); }
    // The save file as the game would read it back.
    std::optional<GameRecord> savedGame() const;

    // Centres of what the finger touches, from the layout table.
    float cx() const { return static_cast<float>(options_.width) / 2; }
    float cy() const { return static_cast<float>(options_.height) / 2; }
    bool left() const { return hand_ == "left"; }
    engine::Vec2 stackPoint(int stack) const;
    engine::Vec2 sitePoint(int site) const;
    engine::Vec2 useButton() const;
    engine::Vec2 resetButton() const;
    engine::Vec2 pauseButton() const;
    engine::Vec2 endButton() const;
    // After a hand change in the settings, the points follow it.
    void setHand(const std::string& hand);

    void tap(engine::Vec2 p) { harness_->tap(p.x, p.y); }
    void tapStack(int stack) { tap(stackPoint(stack)); }
    void tapSite(int site) { tap(sitePoint(site)); }
    void drag(engine::Vec2 from, engine::Vec2 to, double ms = 200) {
        harness_->drag(from.x, from.y, to.x, to.y, ms);
    }
    // Down at `from`, moved there in frames, not released.
    void press(engine::Vec2 at) { harness_->touchDown(at.x, at.y); }
    void moveTo(engine::Vec2 from, engine::Vec2 to, int steps = 6);
    void release(engine::Vec2 at) {
        harness_->touchUp(at.x, at.y);
        harness_->frame();
    }
    void advance(double ms) { harness_->advance(ms); }
    // Taps the alert's button with this label.
    void answerAlert(const std::string& label);

    // What the column shows: one letter per site, '.' for an empty site, '_' for a gap.
    std::string columnLetters();
    std::string word() const;
    std::string text(const char* name);
    float stackAlpha(int stack);
    std::optional<kit::TileState> siteState(int site);
    // The rounded box of the marker of the match starting at this word position, by its corners
    // (its outline not counted).
    engine::Bounds markerBox(int actualIndex);
    // Whether some text of that screen carries this (the game-over screen's score, say).
    bool sceneShows(const char* sceneName, const std::string& part);
    // Saves the frame as the documentation's picture when SPECTRA_UPDATE_DOCS is 1, else in the
    // data folder; fails the test when it cannot. Returns where it went.
    std::filesystem::path saveScreen(const std::string& file);

  private:
    PlayOptions options_;
    std::string hand_;
    test::TempDir dir_;
    std::unique_ptr<engine::Harness> harness_;
    std::unique_ptr<scenes::GameContext> context_;
};

// The word list the game reads, as text, for the computer player.
using test::wordListText;

}  // namespace spectra::e2e
