// What the turn logic asks of the play screen: redraws, sounds, the quit question and the change
// of screen. The model never draws; a screen implements this, and a headless run uses SilentTurnView.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/game_record.h"

namespace spectra {

enum class SceneName { Menu, GameOver };

// Where the play screen goes when a game ends or is paused.
struct SceneChange {
    SceneName scene = SceneName::Menu;
    int fadeMs = 400;
    // The game-over screen's `gameData`: the running game's own public record, not a copy.
    PublicRecord* gameData = nullptr;
};

class TurnView {
  public:
    virtual ~TurnView() = default;

    // Redraw the 11 drop sites from GameData.Display (letters, placeholder, current site).
    virtual void RefreshColumn() = 0;
    // Every site becomes empty again, showing its type from Data.DropSiteTypes (new after an accept).
    virtual void resetDropSites() = 0;
    // Redraw one bonus marker per record of PatternEngine.CurrentPattern (none when absent).
    virtual void RefreshMarkers() = 0;

    // Panel texts, already formatted.
    virtual void showWordValue(const std::string& text) = 0;
    virtual void showWordCount(const std::string& text) = 0;
    virtual void showTotalScore(const std::string& text) = 0;

    // Word buttons: enabled at opacity 1, disabled at 0.4.
    virtual void setUseEnabled(bool enabled) = 0;
    virtual void setResetEnabled(bool enabled) = 0;

    // Stacks are numbered 1..25. A dimmed stack is drawn at opacity 0.3.
    virtual void setStackDimmed(int stack, bool dimmed) = 0;
    // The stack lost its top tile; `tilesLeft` 0 means its picture becomes an empty site.
    virtual void popStack(int stack, int tilesLeft) = 0;
    // Only called when the player's blink setting is on and the stack still has tiles.
    virtual void BlinkStack(int stack) = 0;

    // "add", "reset" or "click".
    virtual void playSound(std::string_view name) = 0;
    virtual void SetIsNavigating(bool navigating) = 0;
    virtual void stopClock() = 0;
    // Modal; the screen reports the button pressed through TurnLogic::quitAlertClosed.
    virtual void showQuitAlert(const std::string& title, const std::string& message,
                               const std::vector<std::string>& buttons) = 0;
    virtual void goToScene(const SceneChange& change) = 0;
};

// For games played without a screen: the rules tool, the automatic player, tests.
class SilentTurnView final : public TurnView {
  public:
    void RefreshColumn() override {}
    void resetDropSites() override {}
    void RefreshMarkers() override {}
    void showWordValue(const std::string&) override {}
    void showWordCount(const std::string&) override {}
    void showTotalScore(const std::string&) override {}
    void setUseEnabled(bool) override {}
    void setResetEnabled(bool) override {}
    void setStackDimmed(int, bool) override {}
    void popStack(int, int) override {}
    void BlinkStack(int) override {}
    void playSound(std::string_view) override {}
    void SetIsNavigating(bool) override {}
    void stopClock() override {}
    void showQuitAlert(const std::string&, const std::string&, const std::vector<std::string>&) override {}
    void goToScene(const SceneChange&) override {}
};

}  // namespace spectra
