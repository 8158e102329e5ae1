// The shadowed text group.
#include "kit/text_group.h"

#include <algorithm>

#include "engine/text_fit.h"

namespace spectra::kit {

// Draws one line of text as one or two children of a group, the black copy added first so that it
// lies under the main text. Text, fitting and anchor go to both copies, the fill colour to the
// main one alone.
float colorComponent(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

TextGroup::TextGroup(const std::string& text, engine::TextStyle style, bool shadow) {
    if (shadow) {
        engine::TextStyle black = style;
        black.color = engine::BLACK;
        shadow_ = &add<engine::Text>(text, black);
        shadow_->setPosition(SHADOW_OFFSET, SHADOW_OFFSET);
    }
    main_ = &add<engine::Text>(text, std::move(style));
}

void TextGroup::setText(std::string text) {
    if (shadow_) shadow_->setText(text);
    main_->setText(std::move(text));
}

void TextGroup::fitTo(float width, float minFontSize) {
    // The shadow sticks out 2 units to the right, so a width of 100 leaves 98 for the text itself.
    const float room = width - (shadow_ ? SHADOW_OFFSET : 0);
    // Measured once on the main text, and both copies take the result. The min keeps the floor
    // from passing the current size: size 10 with a minFontSize of 12 is fitted with 10. A later
    // call starts from the size and text left here, so more width does not bring cut letters back.
    const auto fitted = engine::fitLine(main_->text(), main_->style().font, main_->style().fontSize,
                                        std::min(minFontSize, main_->style().fontSize), room);
    for (engine::Text* text : {shadow_, main_}) {
        if (text == nullptr) continue;
        text->setFontSize(fitted.fontSize);
        text->setText(fitted.text);
    }
}

void TextGroup::setFillColor(float r, float g, float b, std::optional<float> a) {
    main_->setColor({colorComponent(r), colorComponent(g), colorComponent(b), colorComponent(a.value_or(1))});
}

void TextGroup::setAnchor(float ax, float ay) {
    if (shadow_) shadow_->setAnchor(ax, ay);
    main_->setAnchor(ax, ay);
}

}  // namespace spectra::kit
