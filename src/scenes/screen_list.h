// The scrolling list of a screen under its title (statistics, look back): its box measured from the
// centre, starting lower and shorter by as much as the title moved below an advert band.
#pragma once

#include <string>

#include "engine/display.h"
#include "engine/widgets/scroll_view.h"
#include "scenes/game_context.h"

namespace spectra::scenes {

struct ScreenListBox {
    float width = 0;
    float topAboveCenter = 0;
    float bottomBelowCenter = 0;
    float friction = 0;
    float bottomPadding = 0;
};

// Adds the list, named, to `layer`, without a scroll bar; `drop` is the title's
// titleDropBelowAdvert.
engine::ScrollView& addScreenList(GameContext& context, engine::Group& layer, const ScreenListBox& box,
                                  float drop, std::string name);

}  // namespace spectra::scenes
