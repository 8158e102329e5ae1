// The play screen: builds the board, panels, markers and column around the turn logic, shows and
// sounds what the turn logic reports, decides where a finished game goes, and runs the screen's life: the
// game clock, the autosave, suspend and resume, the touch handler and the desktop keys while shown.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/turn_logic.h"
#include "engine/shapes.h"
#include "engine/timers.h"
#include "scenes/game_context.h"
#include "scenes/board_view.h"
#include "scenes/gameplay/gameplay_params.h"
#include "scenes/gameplay/bonus_markers.h"
#include "scenes/gameplay/play_feedback.h"
#include "scenes/gameplay/play_keys.h"
#include "scenes/gameplay/play_layout.h"
#include "scenes/gameplay/play_panels.h"
#include "scenes/gameplay/touch_handler.h"
#include "scenes/word_column.h"
#include "scenes/screen.h"

namespace spectra::scenes::gameplay {

class GameplayScene final : public Screen<GameplayParams> {
  public:
    static constexpr const char* NAME = "gameplay";
    static constexpr double CLOCK_MS = 1000;
    static constexpr double AUTOSAVE_MS = 20000;
    static constexpr double BLINK_STEP_MS = 250;
    static constexpr float BLINK_SIZE = 34;
    static constexpr float BLINK_RADIUS = 6;
    static constexpr float MARKER_STROKE_WIDTH = 1;
    static constexpr int MIDDLE_STACK = 13;  // the end notice stands over the board's centre
    static constexpr float DAILY_CAPTION_ABOVE_CENTER = 178;
    static constexpr float DAILY_CAPTION_SIZE = 11;
    static constexpr const char* DAILY_CAPTION = "TODAY'S DEAL";
    static constexpr const char* PRACTICE_CAPTION = "TODAY'S DEAL: PRACTICE";
    static constexpr const char* QUIT_TITLE = "Quit";
    static constexpr const char* QUIT_MESSAGE = "Are you sure you wish to end the current game?";

    explicit GameplayScene(GameContext& context);
    ~GameplayScene() override;

    void create() override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;
    void destroy() override;

    // BuildBoard from the stacks as they are now, dimming the stacks the turn holds dimmed.
    void BuildBoard();
    // Moves board, panels, column and markers to the side the settings name now.
    void ApplyHandPosition();

    // For tests and the benchmark: the parts as the player sees them.
    TurnLogic& turn() { return *turn_; }
    TouchHandler& touchHandler() { return *touch_; }
    BoardView& board() { return *board_; }
    WordColumn& column() { return *column_; }
    BonusMarkers& markers() { return *markers_; }
    PlayPanels& panels() { return *panels_; }
    PlayFeedback& feedback() { return *feedback_; }
    PlayLayout layout() const { return layout_; }
    bool clockRunning() const { return static_cast<bool>(clock_); }

  private:
    // What the turn logic reports, as the player sees and hears it.
    void onTurn(const TurnEvent& event);
    void showWord(const WordChanged& word);
    void showAccepted(const WordAccepted& accepted);
    void showPopped(const StackPopped& popped);
    void leaveEndedGame(const GameEnded& ended);
    void goToNextScreen(PublicRecord* record);
    // A word the list does not hold, or a letter no tile can give: the column shakes.
    void refuse();
    void RefreshMarkers();
    void BlinkStack(int stack);
    void stopClock();
    void pauseClock();
    void resumeClock();

    // The game panel's buttons: they ask and navigate, the rules have no part in them.
    void endButton();
    void pauseButton();

    void startGame(bool isNewGame, const std::string& dailyDay, std::optional<std::uint64_t> issuedSeed);
    // Says so when the game is today's deal, and whether it is practice.
    void buildDailyCaption();
    void buildParts();
    void tick();
    void onSystem(const engine::SystemEvent& event);
    void suspend();
    void resume();
    void attach();
    void detach();
    void cancelBlinks();
    bool takesKeys() const;
    Hand hand() const { return layout_.hand; }

    GameContext& context_;
    GameData* game_ = nullptr;
    std::unique_ptr<TurnLogic> turn_;
    PlayLayout layout_;

    engine::Group* boardGroup_ = nullptr;
    engine::Group* columnGroup_ = nullptr;
    engine::Group* markerGroup_ = nullptr;
    engine::Group* wordPanelGroup_ = nullptr;
    engine::Group* gamePanelGroup_ = nullptr;
    engine::Group* dragLayer_ = nullptr;
    engine::Group* feedbackLayer_ = nullptr;
    std::unique_ptr<BoardView> board_;
    std::unique_ptr<WordColumn> column_;
    std::unique_ptr<BonusMarkers> markers_;
    std::unique_ptr<PlayPanels> panels_;
    std::unique_ptr<TouchHandler> touch_;
    std::unique_ptr<PlayKeys> keys_;
    std::unique_ptr<PlayFeedback> feedback_;
    engine::Color blinkColor_;

    engine::Subscription clock_;
    double lastTick_ = 0;
    bool clockPaused_ = false;
    std::optional<double> lastSave_;
    std::map<engine::TimerId, engine::Subscription> blinks_;
    engine::Subscription touchListener_;
    engine::Subscription keyListener_;
    engine::Subscription systemListener_;
    bool suspended_ = false;
    // Set while the player's own "Yes" ends the game: that ending needs no notice.
    bool endingByPlayer_ = false;
    // The quit question's answer, heard only while the screen is shown.
    engine::Subscription quitAnswer_;
};

}  // namespace spectra::scenes::gameplay
