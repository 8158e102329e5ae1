// The fonts the platform widgets write with; the game passes its own.
#pragma once

#include <string>

namespace spectra::engine {

struct WidgetFonts {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

}  // namespace spectra::engine
