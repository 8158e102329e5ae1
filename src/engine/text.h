// Texts rendered with SDL_ttf at the output's pixel scale and kept as a texture until their text, font,
// size, wrapping or alignment change (colour and opacity only tint the texture).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/color.h"
#include "engine/display.h"
#include "engine/resources.h"

struct SDL_Surface;

namespace spectra::engine {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string font;     // a font file, by resource name or absolute path
    float fontSize = 14;  // content units
    Color color = WHITE;
    float wrapWidth = 0;                // 0: one line as long as the text; else lines break to fit this width
    TextAlign align = TextAlign::Left;  // of the lines inside the box
};

class Text : public DisplayObject {
  public:
    Text(std::string text, TextStyle style);
    ~Text() override;

    const std::string& text() const { return text_; }
    const TextStyle& style() const { return style_; }
    void setText(std::string text);
    void setFont(std::string font, float fontSize);
    void setFontSize(float fontSize);
    void setColor(Color color) { style_.color = color; }
    void setWrapWidth(float wrapWidth);
    void setAlign(TextAlign align);

    // The box: the wrap width when wrapping, else the text's own width; the height of its lines.
    float width() const;
    float height() const;
    // The width of the rendered lines in content units: the text's own width, at most the wrap width.
    float textWidth() const;
    Bounds localBounds() const override;

    void draw(RenderContext& context, const Affine& toPixels, float opacity) override;
    void fingerprint(Fingerprint& f) const override;

    // Width of one line of text in content units, for layout before anything is drawn; 0 without an app.
    static float measure(std::string_view text, std::string_view font, float fontSize);
    // The distance from one line to the next of a font in content units; 0 without an app.
    static float lineHeight(std::string_view font, float fontSize);
    // How many times any text has been rasterised (a frame where nothing changed adds none).
    static std::uint64_t renderCount();

  private:
    // Rasterising is how the size of wrapped lines is known, so layout() renders the lines into a
    // surface (one rasterisation per change) and the next draw turns it into the texture.
    void layout(Resources* resources, float pixelScale) const;
    void changed();

    std::string text_;
    TextStyle style_;
    mutable float boxWidth_ = 0;
    mutable float boxHeight_ = 0;
    mutable float inkWidth_ = 0;
    mutable float layoutScale_ = 0;  // 0: not laid out
    mutable SDL_Surface* lines_ = nullptr;
    mutable OwnedTexture texture_;
};

}  // namespace spectra::engine
