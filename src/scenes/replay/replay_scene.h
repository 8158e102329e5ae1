// The replay of a listed game: its record fetched from the service by its id, replayed through the
// core replay that ranked it, and shown word by word on the board and the column of the play
// screen, with play, pause and a step either way; the score builds up as the words go down.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/replay.h"
#include "engine/net/http_client.h"
#include "engine/timers.h"
#include "kit/definition_card.h"
#include "scenes/board_view.h"
#include "scenes/game_context.h"
#include "scenes/menu_button.h"
#include "scenes/replay/listed_game.h"
#include "scenes/replay/replay_params.h"
#include "scenes/screen.h"
#include "scenes/word_column.h"

namespace spectra::scenes::replay {

inline constexpr float TITLE_ABOVE_CENTER = 205;
inline constexpr float TITLE_SPACING = 24.5f;
inline constexpr float NAME_ABOVE_CENTER = 172;
inline constexpr float TURN_ABOVE_CENTER = 150;
inline constexpr float INFO_SIZE = 16;
inline constexpr float TURN_SIZE = 14;
inline constexpr float INFO_LEFT_OF_CENTER = 140;
inline constexpr float INFO_WIDTH = 280;
// The board on the left, the column (at COLUMN_SCALE) on the right, clear of the back arrow below.
inline constexpr float BOARD_LEFT_OF_CENTER = 140;
inline constexpr float BOARD_ABOVE_CENTER = 126;
inline constexpr float COLUMN_RIGHT_OF_CENTER = 110;
inline constexpr float COLUMN_SCALE = 0.8f;
inline constexpr float BUTTONS_BELOW_CENTER = 128;
inline constexpr float BUTTON_WIDTH = 64;
inline constexpr float BUTTON_HEIGHT = 28;
inline constexpr float BUTTON_GAP = 10;
inline constexpr float BUTTON_LABEL_SIZE = 15;
inline constexpr float MESSAGE_WIDTH = 270;
// Playing, the next word goes down after this long.
inline constexpr double TURN_MS = 1200;

inline constexpr const char* CANNOT_WATCH_MESSAGE =
    "This game cannot be watched: the service did not replay it, or it is no longer listed.";
inline constexpr const char* NOT_FETCHED_MESSAGE = "The game could not be fetched at this time.";
inline constexpr const char* NO_SERVICE_MESSAGE = "This build has no online service to fetch the game from.";

class ReplayScene : public Screen<ReplayParams> {
  public:
    static constexpr const char* NAME = "replay";
    explicit ReplayScene(GameContext& context);
    ~ReplayScene() override;

    void create() override;
    void show(engine::ScenePhase phase) override;
    void hide(engine::ScenePhase phase) override;
    void destroy() override;

    // The turn shown: 0 the deal, n the n-th word on its column over the board it found.
    std::size_t turn() const { return turn_; }
    std::size_t turns() const { return replay_ ? replay_->turns.size() : 0; }
    bool isPlaying() const { return static_cast<bool>(playTimer_); }
    bool hasGame() const { return game_.has_value(); }
    // The score of the words down so far.
    std::int64_t score() const;

    const BoardView& board() const { return *board_; }
    const WordColumn& column() const { return *column_; }

    void stepTo(std::size_t turn);
    void play();
    void pause();

  private:
    float drop_ = 0;
    void buildTitle();
    void buildInfo();
    void buildButtons();
    void fetch();
    void onReply(const engine::HttpResponse& response);
    void showMessage(const char* text);
    void showTurn();
    void setPlayLabel();
    bool onKey(const engine::KeyEvent& event);
    void leave();
    void clear();

    GameContext& context_;
    engine::Group* boardGroup_ = nullptr;
    engine::Group* columnGroup_ = nullptr;
    std::unique_ptr<BoardView> board_;
    std::unique_ptr<WordColumn> column_;
    kit::TextGroup* name_ = nullptr;
    kit::TextGroup* score_ = nullptr;
    kit::TextGroup* turnText_ = nullptr;
    kit::TextGroup* message_ = nullptr;
    MenuButton* back_ = nullptr;
    MenuButton* playButton_ = nullptr;
    MenuButton* next_ = nullptr;
    std::optional<ListedGame> game_;
    std::optional<GameReplay> replay_;
    std::size_t turn_ = 0;
    engine::Subscription request_;
    engine::Subscription playTimer_;
    engine::Subscription keyListener_;
    bool backDown_ = false;
    kit::BusyClaim busy_;
    std::unique_ptr<kit::DefinitionCard> card_;
};

}  // namespace spectra::scenes::replay
