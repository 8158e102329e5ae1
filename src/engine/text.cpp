// Texts through SDL_ttf, rasterised white and tinted, so a change of colour costs no new rendering.
#include "engine/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/render.h"
#include "engine/text_runs.h"

namespace spectra::engine {

namespace {
// Shared by every Text in the program and only ever raised, so a caller learns the work of a frame
// from the difference between two readings.
std::uint64_t rasterisations = 0;

float activeScale() {
    return Resources::active() ? Resources::active()->pixelScale() : 1;
}
}  // namespace

Text::Text(std::string text, TextStyle style) : text_(std::move(text)), style_(std::move(style)) {}

Text::~Text() {
    if (lines_) SDL_FreeSurface(lines_);
}

// Drops the surface, the texture and the layout scale together, but renders nothing itself: the
// next size getter or draw does that through layout(). Several setters in a row therefore cost one
// rasterisation.
void Text::changed() {
    layoutScale_ = 0;
    texture_.reset();
    if (lines_) SDL_FreeSurface(lines_);
    lines_ = nullptr;
}

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

void Text::setFont(std::string font, float fontSize) {
    if (font == style_.font && fontSize == style_.fontSize) return;
    style_.font = std::move(font);
    style_.fontSize = fontSize;
    changed();
}

// setFont takes the name by value, so it gets a copy and can move that back into style_.font.
void Text::setFontSize(float fontSize) {
    setFont(style_.font, fontSize);
}

void Text::setWrapWidth(float wrapWidth) {
    if (wrapWidth == style_.wrapWidth) return;
    style_.wrapWidth = wrapWidth;
    changed();
}

void Text::setAlign(TextAlign align) {
    if (align == style_.align) return;
    style_.align = align;
    changed();
}

// Const with mutable results, so that the size getters can trigger it as well as draw(). Sizes are
// found in pixels and stored divided by pixelScale, in content units.
void Text::layout(Resources* resources, float pixelScale) const {
    if (layoutScale_ == pixelScale && layoutScale_ > 0) return;
    if (lines_) SDL_FreeSurface(lines_);
    lines_ = nullptr;
    texture_.reset();
    boxWidth_ = boxHeight_ = inkWidth_ = 0;
    if (resources == nullptr) return;
    // Noted before the font is looked up, so a missing font or a failed rendering is not tried
    // again on every call, only after changed() or at another scale.
    layoutScale_ = pixelScale;
    // The font is asked for at output size: 14 units at a pixel scale of 2 ask for 28.
    TTF_Font* font = resources->font(style_.font, style_.fontSize * pixelScale);
    if (font == nullptr) return;
    // An empty text keeps this height of one line; rendered lines replace it below.
    boxHeight_ = static_cast<float>(TTF_FontHeight(font)) / pixelScale;
    if (!text_.empty()) {
        // SDL_ttf keeps this alignment on the font and not with the call, so it is set again
        // before each rendering.
        TTF_SetFontWrappedAlign(font, style_.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : style_.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                         : TTF_WRAPPED_ALIGN_LEFT);
        // At least one pixel, because 0 has its own meaning: a wrap width of 0.2 at scale 2 gives
        // 0.4, which rounds to 0 and would turn wrapping off.
        const auto wrap = style_.wrapWidth > 0
                              ? static_cast<Uint32>(std::max(1L, std::lround(style_.wrapWidth * pixelScale)))
                              : 0u;  // 0: lines break at newlines only
        // What the font lacks comes from other fonts, run by run; a text it covers goes to SDL_ttf whole.
        lines_ = fontCovers(font, text_) ? TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(),
                                                                          SDL_Color{255, 255, 255, 255}, wrap)
                                         : renderRuns(*resources, font, style_.fontSize * pixelScale, text_,
                                                      static_cast<int>(wrap), style_.align);
        // Counts the attempt, whether or not a surface came back.
        ++rasterisations;
        if (lines_) {
            inkWidth_ = static_cast<float>(lines_->w) / pixelScale;
            boxHeight_ = static_cast<float>(lines_->h) / pixelScale;
        } else {
            resources->warnOnce("text:" + text_, std::string("cannot render text: ") + TTF_GetError());
        }
    }
    boxWidth_ = style_.wrapWidth > 0 ? style_.wrapWidth : inkWidth_;
}

float Text::width() const {
    layout(Resources::active(), activeScale());
    return boxWidth_;
}

float Text::height() const {
    layout(Resources::active(), activeScale());
    return boxHeight_;
}

float Text::textWidth() const {
    layout(Resources::active(), activeScale());
    return inkWidth_;
}

Bounds Text::localBounds() const {
    const float w = width(), h = height();
    return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

void Text::draw(RenderContext& context, const Affine& toPixels, float opacity) {
    const float ps = context.pixelScale();
    layout(&context.resources(), ps);
    // The surface lives only from a layout to the next draw; later draws find the texture and skip
    // this.
    if (texture_.get() == nullptr && lines_ != nullptr) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(context.renderer(), lines_);
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            texture_ = OwnedTexture(context.resources(), t, lines_->w, lines_->h);
        }
        // The surface goes even if no texture could be made. The box and ink sizes stay valid
        // without it, since layout() returns early while the scale is the same.
        SDL_FreeSurface(lines_);
        lines_ = nullptr;
    }
    if (texture_.get() == nullptr) return;
    const Bounds box{-anchorX * boxWidth_, -anchorY * boxHeight_, (1 - anchorX) * boxWidth_,
                     (1 - anchorY) * boxHeight_};
    // Lines narrower than a wrapping box stand in it by the alignment.
    float left = box.xMin;
    // The texture is only as wide as the widest line, so it is moved inside the box: with a box of
    // 100 and ink of 60, centring adds 20 and right alignment 40.
    if (style_.align == TextAlign::Center) left += (boxWidth_ - inkWidth_) / 2;
    if (style_.align == TextAlign::Right) left += boxWidth_ - inkWidth_;
    const Bounds dest{left, box.yMin, left + static_cast<float>(texture_.pixelWidth()) / ps,
                      box.yMin + static_cast<float>(texture_.pixelHeight()) / ps};
    // A copy, so the style keeps its own alpha; the two multiply, 0.5 at an opacity of 0.5 giving
    // 0.25.
    Color c = style_.color;
    c.a *= opacity;
    context.drawTexture(texture_.get(), {0, 0, texture_.pixelWidth(), texture_.pixelHeight()},
                        texture_.pixelWidth(), texture_.pixelHeight(), dest, toPixels, c);
}

// Colour is added although it needs no new rendering, because it still changes what is seen.
void Text::fingerprint(Fingerprint& f) const {
    DisplayObject::fingerprint(f);
    f.add(text_);
    f.add(style_.font);
    f.add(style_.fontSize);
    addColor(f, style_.color);
    f.add(style_.wrapWidth);
    f.add(static_cast<int>(style_.align));
}

float Text::measure(std::string_view text, std::string_view font, float fontSize) {
    Resources* r = Resources::active();
    if (r == nullptr || text.empty()) return 0;
    const float ps = r->pixelScale();
    TTF_Font* f = r->font(font, fontSize * ps);
    int w = 0, h = 0;
    if (f == nullptr) return 0;
    // Chooses between whole text and runs as layout() does, so a line measures the way it will be
    // rendered.
    if (!fontCovers(f, text)) return static_cast<float>(runsWidth(fontRuns(*r, f, fontSize * ps, text))) / ps;
    // The view need not end in a zero byte, which SDL_ttf relies on, hence the string copy.
    if (TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) / ps;
}

float Text::lineHeight(std::string_view font, float fontSize) {
    Resources* r = Resources::active();
    if (r == nullptr) return 0;
    TTF_Font* f = r->font(font, fontSize * r->pixelScale());
    return f ? static_cast<float>(TTF_FontLineSkip(f)) / r->pixelScale() : 0;
}

std::uint64_t Text::renderCount() {
    return rasterisations;
}

}  // namespace spectra::engine
