// Cached pictures on render targets.
#include "engine/picture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render.h"

namespace spectra::engine {

// Draws content_ into an off-screen texture and then puts that texture on screen for as long as it
// stays valid. draw() renders again when the texture has to be made anew, when dirty_ is set or
// when the pixel scale has changed. Each rendering ends with unpremultiply, which reads the pixels
// back and corrects their colours. The opacity passed to draw() is applied only when the texture
// is put on screen, so a fade needs no new rendering.
CachedPicture::CachedPicture(float w, float h) : SizedObject(w, h) {}

// Blending onto a transparent target leaves colours multiplied by their alpha, and blending the picture
// onto the screen multiplies them again, which darkens every translucent pixel. The software renderer
// has no premultiplied blend mode, so the colours are divided back once per rendering (which is rare).
void CachedPicture::unpremultiply(RenderContext& context, int tw, int th) {
    std::vector<Uint32> pixels(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th));
    if (SDL_RenderReadPixels(context.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), tw * 4) !=
        0)
        return;
    bool changed = false;
    for (Uint32& p : pixels) {
        const Uint32 a = p >> 24;
        // Alpha 0 would divide by zero, and at 255 the colours are already right.
        if (a == 0 || a == 255) continue;
        // Rounded division: at alpha 128 a stored 64 becomes (64 * 255 + 64) / 128 = 128. The cap
        // stops rounding from spilling into the next channel.
        auto channel = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
        p = (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) |
            channel(p & 0xFF);
        changed = true;
    }
    if (changed) SDL_UpdateTexture(target_.get(), nullptr, pixels.data(), tw * 4);
}

void CachedPicture::draw(RenderContext& context, const Affine& toPixels, float opacity) {
    const float ps = context.pixelScale();
    // Rounds up so no part is cut off; the 1e-3 keeps float noise such as 110.00001 from adding a
    // pixel column. SDL needs a size of at least 1.
    const int tw = std::max(1, static_cast<int>(std::ceil(width * ps - 1e-3f)));
    const int th = std::max(1, static_cast<int>(std::ceil(height * ps - 1e-3f)));
    if (target_.get() == nullptr || target_.pixelWidth() != tw || target_.pixelHeight() != th) {
        target_.reset();
        SDL_Texture* t =
            SDL_CreateTexture(context.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
        if (t == nullptr) {
            context.resources().warnOnce("picture",
                                         std::string("cannot make an off-screen picture: ") + SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        target_ = OwnedTexture(context.resources(), t, tw, th);
        dirty_ = true;
    }
    // The scale is compared too, since rounding can hide a change: a width of 10 takes 20 pixels
    // at both 1.95 and 2.
    if (dirty_ || renderedScale_ != ps) {
        context.beginTarget(target_.get());
        SDL_SetRenderDrawColor(context.renderer(), 0, 0, 0, 0);
        SDL_RenderClear(context.renderer());
        // Read from right to left: the content's own transform, then pixels per unit, then the
        // origin moved to the texture's centre.
        const Affine toTarget = Affine::translate(static_cast<float>(tw) / 2, static_cast<float>(th) / 2) *
                                Affine::scale(ps, ps) * content_.localTransform();
        if (content_.isVisible && content_.alpha > 0) content_.draw(context, toTarget, content_.alpha);
        // Must come before endTarget, because SDL reads pixels from the current render target.
        unpremultiply(context, tw, th);
        context.endTarget();
        dirty_ = false;
        renderedScale_ = ps;
        ++renderCount_;
    }
    const Bounds box = localBounds();
    // Uses the rounded-up texture size, so texels are not squeezed: a width of 33.3 at scale 3 is
    // 100 pixels, drawn 33.33 units wide.
    const Bounds dest{box.xMin, box.yMin, box.xMin + static_cast<float>(tw) / ps,
                      box.yMin + static_cast<float>(th) / ps};
    context.drawTexture(target_.get(), {0, 0, tw, th}, tw, th, dest, toPixels, Color{1, 1, 1, opacity});
}

void CachedPicture::fingerprint(Fingerprint& f) const {
    SizedObject::fingerprint(f);
    // Makes the fingerprint change with the invalidation count, as the content itself is not
    // walked here.
    f.add(invalidations_);
}

DisplayObject* CachedPicture::findByName(std::string_view wanted) {
    if (name == wanted) return this;
    return content_.findByName(wanted);
}

}  // namespace spectra::engine
