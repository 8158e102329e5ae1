// The board: 25 cached stack pictures in a 5 by 5 grid, each showing its pile one unit further
// right and down per tile beneath the top, dimmed at 0.3, popped when the top tile is used.
#pragma once

#include <array>
#include <vector>

#include "core/game_record.h"
#include "engine/display.h"
#include "engine/picture.h"
#include "kit/tile_view.h"
#include "scenes/board_metrics.h"

namespace spectra::scenes {

class BoardView {
  public:
    static constexpr float DIMMED_ALPHA = 0.3f;

    // The board draws into `group`, which the screen places in its drawing order.
    BoardView(engine::Group& group, const kit::Tile& tile);

    // BuildBoard: one picture per stack at the stack's present size. An earlier board is dropped.
    void build(const std::vector<TileStack>& stacks);
    // Every stack picture goes (an app suspend gives their textures back).
    void discard();
    bool isBuilt() const { return built_; }

    void setTopLeft(engine::Vec2 topLeft);

    // BuildStackPicture: (32 + n) units square for n tiles, an empty site for none.
    std::unique_ptr<engine::CachedPicture> BuildStackPicture(int stackNumber, const TileStack& stack) const;
    // PopStackPicture: the top tile goes, the rest move up and left; the picture keeps its size.
    void PopStackPicture(int stackNumber);
    void setDimmed(int stackNumber, bool dimmed);

    engine::CachedPicture* picture(int stackNumber) const;
    // The top tile view of a stack; null for an empty stack (its picture shows a site).
    kit::TileView* topTile(int stackNumber) const;
    // Whole board, in content units.
    engine::Bounds extent() const;
    // The stack whose picture holds the point (edges included), 0 for none.
    int stackAt(engine::Vec2 point) const;
    // Centre of a stack's picture in content units.
    engine::Vec2 stackCentre(int stackNumber) const;

    // Where stack n's picture is centred inside the board group.
    static engine::Vec2 slot(int stackNumber);

  private:
    engine::Group& group_;
    const kit::Tile& tile_;
    std::array<engine::CachedPicture*, STACK_COUNT> pictures_{};
    bool built_ = false;
};

}  // namespace spectra::scenes
