// The play screen's one-finger touch handling: tap a board tile to append it, drag it onto the
// column to insert it where the column opens a gap, drag a letter of the word to reorder it, tap a
// letter of the word to take it out. Whether a touch was a tap is the engine's verdict.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/game_data.h"
#include "core/turn_logic.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/tweens.h"
#include "kit/tile_view.h"
#include "scenes/board_view.h"
#include "scenes/gameplay/play_layout.h"
#include "scenes/word_column.h"

namespace spectra::scenes::gameplay {

class TouchHandler {
  public:
    static constexpr float DRAG_START_DISTANCE = 5;  // on either axis
    static constexpr float DRAG_GROWTH = 1.3f;
    static constexpr double DRAG_GROWTH_MS = 250;
    static constexpr float HOVER_MARGIN = 1.5f;
    static constexpr int OFF_COLUMN = -1;
    static constexpr float COPY_WIDTH = 48;
    static constexpr float COPY_ABOVE_COLUMN = 6;
    static constexpr float COPY_RIGHT_OF_COLUMN = 50;  // hand "left"
    static constexpr float COPY_LEFT_OF_COLUMN = 70;   // hand "right"

    enum class State { Idle, BoardPress, BoardDrag, ColumnPress, ColumnDrag };

    struct Parts {
        GameData& game;
        TurnLogic& turn;
        BoardView& board;
        WordColumn& column;
        engine::Group& dragLayer;  // above everything else on the screen
        engine::Tweens& tweens;
        const kit::Tile& tile;
        std::string dragBoxImage;  // the column copy's background
        std::function<Hand()> hand;
    };

    explicit TouchHandler(Parts parts);

    // One touch as the screen's listener receives it; true when the handler acted on it.
    bool onTouch(const engine::TouchEvent& event);
    // Undoes a press or drag in progress as if the system had taken the touch away.
    void cancel();

    State state() const;
    bool isIdle() const { return state() == State::Idle; }
    int pickedStack() const { return pickedStack_; }
    int hoverSite() const { return hoverSite_; }
    int endIndex() const { return endIndex_; }
    engine::DisplayObject* dragCopy() const { return dragCopy_.get(); }

  private:
    engine::Vec2 start() const { return touchStart_; }
    bool farEnough(engine::Vec2 point) const;

    bool press(engine::Vec2 point);
    void boardMoved(engine::Vec2 point);
    void boardEnded(const engine::TouchEvent& event);
    void boardCancelled();
    void columnMoved(engine::Vec2 point);
    void columnEnded(const engine::TouchEvent& event);
    void columnCancelled();

    void makeBoardCopy(engine::Vec2 point);
    void makeColumnCopy();
    void redrawColumnCopy();
    void removeDragCopy();
    // Takes back the gap a hovering tile opened (none when it hovered past the word's end).
    void withdrawPlaceholder();
    void putPickedBack();
    void refreshColumn();

    Parts parts_;
    int pickedStack_ = 0;
    int dragSite_ = 0;
    engine::Vec2 touchStart_{};
    int startIndex_ = 0;
    int endIndex_ = 0;
    int hoverSite_ = 0;
    engine::ObjectRef dragCopy_;
    engine::Group* copyLetters_ = nullptr;
    std::optional<engine::TouchId> touch_;
};

}  // namespace spectra::scenes::gameplay
