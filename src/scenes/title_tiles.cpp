// Letter tile titles.
#include "scenes/title_tiles.h"

#include <algorithm>
#include <string>

namespace spectra::scenes {

// Lays titles out as rows of letter tiles and works out the height at which a title clears the
// advert band. The row builders return a group the caller owns. makeScreenTitle only turns a
// screen centre into a first-tile position for makeTileRow, while makeTwoWordTitle places its own
// tiles because the gap between the words breaks the even spacing.
float titleLineBelowAdvert(const GameContext& context, float aboveCenter) {
    return std::max(context.centerY() - aboveCenter, context.advertBottom() + TITLE_HALF_HEIGHT);
}

float titleDropBelowAdvert(const GameContext& context, float aboveCenter) {
    // With the centre at 200, aboveCenter 168 and the advert bottom at 50, the line is max(32, 72)
    // = 72, so the drop is 40.
    return titleLineBelowAdvert(context, aboveCenter) - (context.centerY() - aboveCenter);
}

std::unique_ptr<engine::Group> makeTileRow(const kit::Ui& ui, std::string_view word,
                                           const std::vector<TileColor>& colours, float x, float y,
                                           float spacing) {
    auto row = std::make_unique<engine::Group>();
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Colours repeat when the word is longer than the list; the empty check also keeps the
        // modulo from dividing by zero.
        const TileColor colour = colours.empty() ? TileColor::Purple : colours[i % colours.size()];
        auto& tile = row->insert(ui.newTile(colour, std::string(1, word[i]), true));
        tile.x = x + static_cast<float>(i) * spacing;
        tile.y = y;
        tile.rotation = i % 2 == 0 ? -TITLE_TILT : TITLE_TILT;
    }
    return row;
}

std::unique_ptr<engine::Group> makeTwoWordTitle(const kit::Ui& ui, std::string_view first, TileColor firstColour,
                                                std::string_view second, TileColor secondColour, float centerX,
                                                float y, float spacing, float gap) {
    const std::string letters = std::string(first) + std::string(second);
    // Two words of two letters with spacing 24 and gap 10 give 3 * 24 + 10 = 82, so the tiles
    // stand at -41, -17, 17 and 41 from centerX.
    const float width = static_cast<float>(letters.size() - 1) * spacing + gap;  // first tile's centre to last's
    auto row = std::make_unique<engine::Group>();
    float x = centerX - width / 2;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        auto& tile = row->insert(
            ui.newTile(i < first.size() ? firstColour : secondColour, std::string(1, letters[i]), true));
        tile.setPosition(x, y);
        tile.rotation = i % 2 == 0 ? -TITLE_TILT : TITLE_TILT;
        x += spacing + (i + 1 == first.size() ? gap : 0);
    }
    return row;
}

std::unique_ptr<engine::Group> makeScreenTitle(const kit::Ui& ui, std::string_view word,
                                               const std::vector<TileColor>& colours, float centerX,
                                               float centerY) {
    return makeTileRow(ui, word, colours, centerX - SCREEN_TITLE_FIRST_LEFT_OF_CENTER,
                       centerY - TITLE_LINE_ABOVE_CENTER, SCREEN_TITLE_SPACING);
}

}  // namespace spectra::scenes
