// The bonus markers: one rounded box per colour pattern of a valid word, framing its letters
// beneath the column, with a caption turned a quarter turn on the board's side.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/pattern_engine.h"
#include "engine/color.h"
#include "engine/display.h"
#include "kit/ui.h"
#include "scenes/gameplay/play_layout.h"

namespace spectra::scenes::gameplay {

struct MarkerStyle {
    engine::Color border;
    engine::Color fill;
    std::string captionFont;  // a face name, as the font catalogue knows it
    float strokeWidth = 1;
};

class BonusMarkers {
  public:
    static constexpr float BOX_WIDTH = 44;
    static constexpr float CORNER_RADIUS = 7;
    static constexpr float CAPTION_SIZE = 9.25f;
    static constexpr float CAPTION_OFFSET = 17;  // from the box's centre line towards the board
    static constexpr float BACKING_ALPHA = 0.01f;

    // Puts the invisible backing rectangle that gives the layer its extent into `group`.
    BonusMarkers(engine::Group& group, const kit::Ui& ui, MarkerStyle style);

    void setTopLeft(engine::Vec2 topLeft);
    // RefreshMarkers: every marker goes, then one per match record, placed for the hand.
    void refresh(const std::optional<std::vector<MatchRecord>>& pattern, Hand hand);
    std::size_t count() const { return group_.numChildren() - 1; }
    // The caption text of a match: "BONUS: 15 x 6".
    static std::string caption(const MatchRecord& match);

  private:
    std::unique_ptr<engine::Group> makeMarker(const MatchRecord& match) const;

    engine::Group& group_;
    const kit::Ui& ui_;
    MarkerStyle style_;
};

}  // namespace spectra::scenes::gameplay
