// A text with an optional black drop shadow 2 units right of and below it, kept equal to it.
#pragma once

#include <optional>
#include <string>

#include "engine/display.h"
#include "engine/text.h"

namespace spectra::kit {

// Components in the display's scale, 1 full; anything above 1 (a stray 255) counts as full.
float colorComponent(float value);

class TextGroup : public engine::Group {
  public:
    static constexpr float SHADOW_OFFSET = 2;

    TextGroup(const std::string& text, engine::TextStyle style, bool shadow);

    // Both texts, so the shadow never shows an old text.
    void setText(std::string text);
    // Makes the line, shadow included, at most width wide: set smaller down to minFontSize, then cut
    // with an ellipsis (engine::fitLine). The columns of every list go through here.
    void fitTo(float width, float minFontSize);
    // The main text only: the shadow stays black. An absent a is fully opaque.
    void setFillColor(float r, float g, float b, std::optional<float> a = std::nullopt);
    // Of both texts: 0 left or top, 0.5 centre, 1 right or bottom.
    void setAnchor(float ax, float ay);

    engine::Text& mainText() { return *main_; }
    engine::Text* shadowText() { return shadow_; }
    const std::string& text() const { return main_->text(); }

  private:
    engine::Text* shadow_ = nullptr;
    engine::Text* main_ = nullptr;
};

}  // namespace spectra::kit
