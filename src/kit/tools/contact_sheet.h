// The kit's contact sheet: every tile colour and state, every site, the letter tile pictures, the
// play screen's texts and a justified paragraph, in one theme, for judging the art by eye.
#pragma once

#include <string>

#include "engine/display.h"
#include "kit/theme_manager.h"
#include "kit/tile_view.h"
#include "kit/ui.h"

namespace spectra::kit {

inline constexpr int CONTACT_SHEET_WIDTH = 360;
inline constexpr int CONTACT_SHEET_HEIGHT = 570;

// Lays the sheet out in a 360 by 570 content area.
void buildContactSheet(engine::Group& root, ThemeManager& theme, const Tile& tile, const Ui& ui);

// Renders the sheet of one theme headless at a content scale (1 or 2) and saves it as PNG. False
// with a message when the app cannot start, the theme cannot be loaded or the file not written.
bool writeContactSheet(const std::string& assetsDir, const std::string& themeKey, float contentScale,
                       const std::string& pngPath, std::string* error = nullptr);

}  // namespace spectra::kit
