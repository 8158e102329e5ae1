// The bonus markers: one rounded box per colour pattern of a valid word, framing its letters
// beneath the column, with a caption turned a quarter turn on the board's side.
#pragma once

#include <optional>
#include <string>
#include <string_view>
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
    // Readable at one pixel a unit; its height just fills the strip between the letters and the
    // box's edge on the board's side.
    static constexpr float CAPTION_SIZE = 11.5f;
    static constexpr float CAPTION_OFFSET = 17;     // from the box's centre line towards the board
    static constexpr float CAPTION_END_MARGIN = 4;  // kept clear at each end of the box
    static constexpr float CAPTION_LEAST_SIZE = 7;
    static constexpr float BACKING_ALPHA = 0.01f;

    // Puts the invisible backing rectangle that gives the layer its extent into `group`.
    BonusMarkers(engine::Group& group, const kit::Ui& ui, MarkerStyle style);

    void setTopLeft(engine::Vec2 topLeft);
    // RefreshMarkers: every marker goes, then one per match record, placed for the hand.
    void refresh(const std::optional<std::vector<MatchRecord>>& pattern, Hand hand);
    std::size_t count() const { return group_.numChildren() - 1; }
    // The caption text of a match: "BONUS: 15 x 6".
    static std::string caption(const MatchRecord& match);
    // What the box of that length shows: the caption, or "15 x 6" alone where the whole caption at
    // the caption size would run past the box's ends (a pair of letters).
    // `fontFile` is the caption face's file.
    static std::string fittedCaption(const MatchRecord& match, std::string_view fontFile);

  private:
    // From 1 unit above the first letter's site to 1 unit below the last one's.
    static float boxHeight(const MatchRecord& match) {
        return static_cast<float>(match.length) * SITE_PITCH - 2;
    }
    std::unique_ptr<engine::Group> makeMarker(const MatchRecord& match) const;

    engine::Group& group_;
    const kit::Ui& ui_;
    MarkerStyle style_;
};

}  // namespace spectra::scenes::gameplay
