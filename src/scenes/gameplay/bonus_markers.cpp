// Drawing and placing the bonus markers.
#include "scenes/gameplay/bonus_markers.h"

#include "engine/shapes.h"
#include "engine/text.h"

namespace spectra::scenes::gameplay {

BonusMarkers::BonusMarkers(engine::Group& group, const kit::Ui& ui, MarkerStyle style)
    : group_(group), ui_(ui), style_(std::move(style)) {
    auto& backing = group_.add<engine::Rectangle>(MARKER_LAYER_WIDTH, MARKER_LAYER_HEIGHT);
    backing.setAnchor(0, 0);
    backing.fillColor = engine::WHITE;
    backing.alpha = BACKING_ALPHA;
    backing.name = "markerBacking";
}

void BonusMarkers::setTopLeft(engine::Vec2 topLeft) {
    group_.setPosition(topLeft.x, topLeft.y);
}

std::string BonusMarkers::caption(const MatchRecord& match) {
    return "BONUS: " + std::to_string(match.multiplier) + " x " + std::to_string(match.base);
}

std::string BonusMarkers::fittedCaption(const MatchRecord& match, std::string_view fontFile) {
    std::string whole = caption(match);
    const float room = boxHeight(match) - 2 * CAPTION_END_MARGIN;
    if (engine::Text::measure(whole, fontFile, CAPTION_SIZE) <= room) return whole;
    return std::to_string(match.multiplier) + " x " + std::to_string(match.base);
}

// A marker's origin is the top-left corner of its box; it is turned about that corner.
std::unique_ptr<engine::Group> BonusMarkers::makeMarker(const MatchRecord& match) const {
    const float height = boxHeight(match);
    auto marker = std::make_unique<engine::Group>();
    marker->name = "marker" + std::to_string(match.actualIndex);
    auto& box = marker->add<engine::Rectangle>(BOX_WIDTH, height, CORNER_RADIUS);
    box.setAnchor(0, 0);
    box.strokeWidth = style_.strokeWidth;
    box.strokeColor = style_.border;
    box.fillColor = style_.fill;
    auto text = ui_.newText(fittedCaption(match, ui_.fonts().file(style_.captionFont)),
                            BOX_WIDTH / 2 + CAPTION_OFFSET, height / 2,
                            {.font = style_.captionFont, .fontSize = CAPTION_SIZE});
    // Even the numbers alone may be too long for a pair (a service's or a test's odd match): set
    // smaller, then cut, never past the box.
    text->fitTo(height - 2 * CAPTION_END_MARGIN, CAPTION_LEAST_SIZE);
    text->rotation = 90;
    text->name = "markerCaption";
    marker->insert(std::move(text));
    return marker;
}

void BonusMarkers::refresh(const std::optional<std::vector<MatchRecord>>& pattern, Hand hand) {
    while (group_.numChildren() > 1) group_.remove(group_.child(group_.numChildren() - 1));
    if (!pattern) return;
    for (const MatchRecord& match : *pattern) {
        auto marker = makeMarker(match);
        const float top = 3 + static_cast<float>(match.actualIndex - 1) * SITE_PITCH;
        if (hand == Hand::Left) {
            marker->setPosition(1, top);
        } else {
            // Half a turn about the corner: the box then lies up and left of it, so the corner goes
            // to the box's far side to keep the box where the letters are.
            marker->rotation = 180;
            marker->setPosition(3 + BOX_WIDTH, top + boxHeight(match));
        }
        group_.insert(std::move(marker));
    }
}

}  // namespace spectra::scenes::gameplay
