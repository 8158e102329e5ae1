// Justified text: words broken into lines of a given width, every line but the last widened with
// extra spaces to that width, each line centred; for short fixed texts such as the help screen's.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"

namespace spectra::kit {

// Width of one line of text in content units, in the block's font and size.
using TextMeasurer = std::function<float(std::string_view line)>;

// The lines as they are drawn, top to bottom. A word wider than the width stands alone on its line,
// unwidened; widening stops where an added space no longer widens the line (a measurer that ignores
// trailing spaces), so layout always ends.
std::vector<std::string> layoutJustified(std::string_view text, float width, const TextMeasurer& measure);

// The drawn block: bottom to top, the shadow lines (black, the whole group at (2, 2)) when asked
// for, then one text per line.
class JustifiedText : public engine::Group {
  public:
    JustifiedText();

    engine::Group& lines() { return *lines_; }
    engine::Group* shadowLines() { return shadow_; }
    void addShadowGroup();

  private:
    engine::Group* shadow_ = nullptr;
    engine::Group* lines_ = nullptr;
};

}  // namespace spectra::kit
