// Images and image sheets.
#include "engine/image.h"

#include <cmath>
#include <cstdint>

#include "engine/resources.h"

namespace spectra::engine {

// Works out which part of a texture to draw and at what size. An ImageSheet turns a frame number
// into a pixel rectangle. An Image fetches its texture by name through load(), which also fills in
// a size left open, and draw() passes rectangle, tint and opacity to the render context. The
// texture is asked for again at each draw, not kept.
ImageSheet::ImageSheet(std::string imageName, float frameWidth, float frameHeight)
    : imageName_(std::move(imageName)), frameWidth_(frameWidth), frameHeight_(frameHeight) {}

int ImageSheet::frameCount(const Texture& texture) const {
    if (frameWidth_ <= 0 || frameHeight_ <= 0) return 0;
    // The small addition stops a quotient such as 2.99999 from losing a column. An incomplete
    // frame at the edge is not counted.
    const int columns = static_cast<int>(std::floor(texture.width() / frameWidth_ + 1e-4f));
    const int rows = static_cast<int>(std::floor(texture.height() / frameHeight_ + 1e-4f));
    return columns * rows;
}

std::optional<PixelRect> ImageSheet::frameRect(const Texture& texture, int frame) const {
    if (frame < 1 || frame > frameCount(texture)) return std::nullopt;
    const int columns = static_cast<int>(std::floor(texture.width() / frameWidth_ + 1e-4f));
    // The range check above also guarantees at least one column, so % never divides by zero. With
    // 3 columns, 32 x 32 frames and factor 2, frame 5 has index 4 and starts at (64, 64).
    const int index = frame - 1;
    const float f = static_cast<float>(texture.factor);
    const int w = static_cast<int>(std::lround(frameWidth_ * f));
    const int h = static_cast<int>(std::lround(frameHeight_ * f));
    return PixelRect{(index % columns) * w, (index / columns) * h, w, h};
}

Image::Image(std::string imageName, float w, float h)
    : SizedObject(w, h), imageName_(std::move(imageName)), wantsWidth_(w <= 0), wantsHeight_(h <= 0) {
    if ((wantsWidth_ || wantsHeight_) && Resources::active()) load(*Resources::active());
}

Image::Image(std::shared_ptr<const ImageSheet> sheet, int frame, float w, float h)
    : SizedObject(w, h), sheet_(std::move(sheet)), frame_(frame), wantsWidth_(w <= 0), wantsHeight_(h <= 0) {
    if (sheet_) imageName_ = sheet_->imageName();
    if ((wantsWidth_ || wantsHeight_) && Resources::active()) load(*Resources::active());
}

bool Image::isLoaded() {
    Resources* r = Resources::active();
    return r != nullptr && load(*r) != nullptr;
}

const Texture* Image::load(Resources& resources) {
    const Texture* t = resources.texture(imageName_);
    if (t) takeNaturalSize(*t);
    return t;
}

// Fills only an open side, without keeping proportions: 50 by 0 on a 200 by 100 picture gives 50
// by 100. Clearing the flags lets later changes to width and height stand.
void Image::takeNaturalSize(const Texture& texture) {
    if (!wantsWidth_ && !wantsHeight_) return;
    if (wantsWidth_) width = sheet_ ? sheet_->frameWidth() : texture.width();
    if (wantsHeight_) height = sheet_ ? sheet_->frameHeight() : texture.height();
    wantsWidth_ = wantsHeight_ = false;
}

void Image::fingerprint(Fingerprint& f) const {
    SizedObject::fingerprint(f);
    f.add(imageName_);
    // The sheet counts by address, so two sheets with equal contents differ here.
    f.add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(sheet_.get())));
    f.add(frame_);
    addColor(f, tint);
}

void Image::draw(RenderContext& context, const Affine& toPixels, float opacity) {
    const Texture* t = load(context.resources());
    if (t == nullptr) return;
    PixelRect source{0, 0, t->pixelWidth, t->pixelHeight};
    if (sheet_) {
        const auto r = sheet_->frameRect(*t, frame_);
        if (!r) return;
        source = *r;
    }
    Color c = tint;
    // Changes a copy, so opacity does not build up in tint from draw to draw.
    c.a *= opacity;
    const bool untinted = tint.r == 1 && tint.g == 1 && tint.b == 1;
    context.drawTexture(t->texture, source, t->pixelWidth, t->pixelHeight, localBounds(), toPixels, c,
                        t->opaque && untinted);
}

}  // namespace spectra::engine
