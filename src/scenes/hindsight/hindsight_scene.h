// The look back at a finished game: turn by turn the word played beside the best the computer player
// finds on that board with those sites, the game's share of the best-word-each-turn total, and for
// today's deal the computer player's own game. Worked out a few turns a frame, behind the spinner.
#pragma once

#include <memory>
#include <optional>

#include "core/auto_player.h"
#include "core/game_record.h"
#include "core/hindsight.h"
#include "engine/timers.h"
#include "engine/widgets/scroll_view.h"
#include "kit/definition_card.h"
#include "scenes/game_context.h"
#include "scenes/hindsight/hindsight_params.h"
#include "scenes/screen.h"
#include "scenes/screen_list.h"

namespace spectra::scenes::hindsight {

inline constexpr float TITLE_ABOVE_CENTER = 205;
inline constexpr float TITLE_SPACING = 24.5f;
inline constexpr float TITLE_WORD_GAP = 32;
inline constexpr float HEADINGS_ABOVE_CENTER = 168;
inline constexpr float RULE_ABOVE_CENTER = 157;
inline constexpr float LIST_WIDTH = 292;
inline constexpr float HEADING_SIZE = 16;
inline constexpr float WORD_SIZE = 14;
inline constexpr float BEST_SIZE = 13;
inline constexpr float LABEL_SIZE = 11;
inline constexpr float TURN_SPACING = 36;  // a turn's two lines
inline constexpr float BEST_LINE_DOWN = 16;
inline constexpr float LINE_SPACING = 20;
inline constexpr float SECTION_GAP = 14;
inline constexpr ScreenListBox LIST_BOX{.width = LIST_WIDTH,
                                        .topAboveCenter = 153,
                                        .bottomBelowCenter = 203,
                                        .friction = 0.8f,
                                        .bottomPadding = 40};
// Columns, from the list's left edge.
inline constexpr float POSITION_LEFT = 2;
inline constexpr float WORD_LEFT = 34;
inline constexpr float BEST_WORD_LEFT = 68;
inline constexpr float VALUE_RIGHT = LIST_WIDTH - 2;
// Work per frame: a frame stays smooth while the look back is worked out.
inline constexpr double STEP_BUDGET_MS = 12;

inline constexpr const char* NO_LOG_MESSAGE =
    "This game was played before the game kept its moves, so it cannot be looked back at.";

class HindsightScene : public Screen<HindsightParams> {
  public:
    static constexpr const char* NAME = "hindsight";
    explicit HindsightScene(GameContext& context);
    ~HindsightScene() override;

    void create() override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;
    void destroy() override;

    // The look back once worked out (absent while under way, or for a game without its moves).
    const std::optional<Hindsight>& result() const { return result_; }
    bool isWorking() const { return steps_ != nullptr; }

  private:
    // How far the title and everything under it stand below their places to clear the advert band.
    float drop_ = 0;
    void buildTitle();
    void buildHeadings();
    void start();
    void work();
    void finish();
    void showMessage(const char* text);
    void buildList(const Hindsight& look);
    void clear();
    void leave();
    bool onKey(const engine::KeyEvent& event);
    void showBusy();
    void hideBusy();

    GameContext& context_;
    engine::Group* listLayer_ = nullptr;
    engine::ObjectRef displayed_;
    std::unique_ptr<HindsightSteps> steps_;
    std::optional<Hindsight> result_;
    engine::Subscription stepTimer_;
    engine::Subscription keyListener_;
    bool backDown_ = false;
    kit::BusyClaim busy_;
    // What a word of the list means, on a tap on it.
    std::unique_ptr<kit::DefinitionCard> card_;
};

}  // namespace spectra::scenes::hindsight
