// A play screen without pixels: keeps what the turn logic last showed, and optionally a log of
// every call, so tests can check both the state and the order of the effects.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/turn_view.h"

namespace spectra::testing {

// Each override stores its arguments in a public field, overwriting single values and appending to
// lists such as pops and scenes, then hands a short text to note for the shared log. Tests read
// the fields for the latest state and the log for the order of calls. Column, site types and the
// site string at a scene change come from the game instead, copied while the call runs, so later
// changes to the game don't alter them.
class RecordingTurnView final : public TurnView {
  public:
    // The game is borrowed and must outlive the view. With a null game the calls are still counted
    // and logged, but column, siteTypes and siteStringAtSceneChange keep their empty start values.
    explicit RecordingTurnView(const GameData* game = nullptr, bool keepLog = true)
        : game_(game), keepLog_(keepLog) {}

    void RefreshColumn() override {
        ++columnRefreshes;
        if (game_) column = game_->Display;
        note("RefreshColumn");
    }
    void resetDropSites() override {
        if (game_) siteTypes = game_->Data.DropSiteTypes;
        note("resetDropSites");
    }
    void RefreshMarkers() override { note("RefreshMarkers"); }
    void showWordValue(const std::string& text) override {
        wordValue = text;
        note("wordValue " + text);
    }
    void showWordCount(const std::string& text) override {
        wordCount = text;
        note("wordCount " + text);
    }
    void showTotalScore(const std::string& text) override {
        totalScore = text;
        note("totalScore " + text);
    }
    void setUseEnabled(bool enabled) override {
        useEnabled = enabled;
        note(enabled ? "use on" : "use off");
    }
    void setResetEnabled(bool enabled) override {
        resetEnabled = enabled;
        note(enabled ? "reset on" : "reset off");
    }
    void setStackDimmed(int stack, bool on) override {
        // Stacks count from 1 and the array from 0, so stack 25 is slot 24. Stack 0 or 26 makes
        // at() throw before anything is logged.
        dimmed.at(static_cast<std::size_t>(stack - 1)) = on;
        note((on ? "dim " : "undim ") + std::to_string(stack));
    }
    void popStack(int stack, int tilesLeft) override {
        pops.push_back(stack);
        note("pop " + std::to_string(stack) + " left " + std::to_string(tilesLeft));
    }
    void BlinkStack(int stack) override {
        blinks.push_back(stack);
        note("blink " + std::to_string(stack));
    }
    void playSound(std::string_view name) override {
        sounds.emplace_back(name);
        note("sound " + std::string(name));
    }
    void SetIsNavigating(bool on) override {
        navigating = on;
        note(on ? "navigating on" : "navigating off");
    }
    void stopClock() override {
        clockStopped = true;
        note("stopClock");
    }
    void showQuitAlert(const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons) override {
        alertTitle = title;
        alertMessage = message;
        alertButtons = buttons;
        // The log carries the title alone; message and buttons have to be checked through their
        // fields.
        note("alert " + title);
    }
    void goToScene(const SceneChange& change) override {
        scenes.push_back(change);
        // Copied here because the site string may change once the scene has been left.
        if (game_) siteStringAtSceneChange = game_->SiteString;
        note(change.scene == SceneName::Menu ? "scene menu" : "scene gameover");
    }

    // Calls from the given position of the log on, for order checks.
    std::vector<std::string> logFrom(std::size_t first) const {
        // A position past the end is clamped to the log's size and gives an empty list, not an
        // invalid iterator.
        return {log.begin() + static_cast<std::ptrdiff_t>(std::min(first, log.size())), log.end()};
    }

    std::vector<std::string> log;
    std::vector<DisplayEntry> column;
    std::vector<std::string> siteTypes;
    std::string wordValue = "0";
    std::string wordCount = "0";
    std::string totalScore = "0";
    bool useEnabled = false;
    bool resetEnabled = false;
    std::array<bool, 25> dimmed{};
    std::vector<int> pops;
    std::vector<int> blinks;
    std::vector<std::string> sounds;
    bool navigating = false;
    bool clockStopped = false;
    std::string alertTitle, alertMessage;
    std::vector<std::string> alertButtons;
    std::vector<SceneChange> scenes;
    std::string siteStringAtSceneChange;
    int columnRefreshes = 0;

  private:
    void note(std::string line) {
        // Without keepLog the fields still follow every call and only the log stays empty.
        if (keepLog_) log.push_back(std::move(line));
    }
    const GameData* game_;
    bool keepLog_;
};

}  // namespace spectra::testing
