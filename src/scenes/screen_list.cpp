// The list box under a screen's title.
#include "scenes/screen_list.h"

namespace spectra::scenes {

// Builds the scroll view for a list under a screen title, from a box measured around the screen
// centre.
engine::ScrollView& addScreenList(GameContext& context, engine::Group& layer, const ScreenListBox& box,
                                  float drop, std::string name) {
    const float top = context.centerY() - box.topAboveCenter + drop;
    // The bottom edge ignores the drop: with 150 above, 170 below and a drop of 30, the top is
    // centerY - 120 and the height 290, so the bottom stays at centerY + 170.
    const float height = box.bottomBelowCenter + box.topAboveCenter - drop;
    engine::ScrollViewOptions options;
    options.friction = box.friction;
    options.bottomPadding = box.bottomPadding;
    options.scrollBar = false;
    auto& scroll = layer.add<engine::ScrollView>(context.app(), box.width, height, options);
    scroll.name = std::move(name);
    scroll.setPosition(context.centerX(), top + height / 2);
    return scroll;
}

}  // namespace spectra::scenes
