// Where the parts of the play screen stand for each hand position, measured from the centre of
// the content area, and the sizes inside them. Everything here is in content units.
#pragma once

#include <string_view>

#include "engine/geometry.h"
#include "scenes/board_metrics.h"

namespace spectra::scenes::gameplay {

// The side of the word column: "left" puts the column on the left edge and the board to its right.
enum class Hand { Left, Right };

inline Hand handFrom(std::string_view setting) {
    return setting == "right" ? Hand::Right : Hand::Left;
}

inline constexpr float PANEL_WIDTH = 219;
inline constexpr float PANEL_HEIGHT = 89;
inline constexpr float BUTTON_WIDTH = 40;
inline constexpr float BUTTON_HEIGHT = 44;
// The button bay of the panel art: top-left corners of the two buttons, 45 apart.
inline constexpr engine::Vec2 FIRST_BUTTON{124, 22.5f};
inline constexpr float BUTTON_SPACING = 45;
// Centres of the two 100-wide text boxes, whose left edges fall at x 12.
inline constexpr float PANEL_TEXT_WIDTH = 100;
inline constexpr engine::Vec2 UPPER_TEXT{62, 25};
inline constexpr engine::Vec2 LOWER_TEXT{62, 64};
inline constexpr float PANEL_TEXT_SIZE = 19;
// The small caption over each number, left-aligned with it.
inline constexpr float PANEL_CAPTION_SIZE = 8.5f;
inline constexpr float PANEL_CAPTION_RISE = 15;  // from the number's centre up to the caption's
inline constexpr float PANEL_CAPTION_ALPHA = 0.8f;
inline constexpr float MARKER_LAYER_WIDTH = 54;
inline constexpr float MARKER_LAYER_HEIGHT = 390;
inline constexpr float BACKGROUND_WIDTH = 360;
inline constexpr float BACKGROUND_HEIGHT = 570;

// Top-left corners of the five parts.
struct PlayLayout {
    float cx = 160;
    float cy = 240;
    Hand hand = Hand::Left;

    bool left() const { return hand == Hand::Left; }
    engine::Vec2 wordPanel() const { return {cx + (left() ? -82.0f : -138.0f), cy - 168}; }
    engine::Vec2 board() const { return {cx + (left() ? -76.0f : -132.0f), cy - 74}; }
    engine::Vec2 gamePanel() const { return {cx + (left() ? -82.0f : -138.0f), cy + 136}; }
    engine::Vec2 column() const { return {cx + (left() ? -138.0f : 106.0f), cy - 163}; }
    engine::Vec2 markerLayer() const { return {cx + (left() ? -142.0f : 91.0f), cy - 167}; }
};

}  // namespace spectra::scenes::gameplay
