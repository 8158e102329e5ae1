// Transformed quads and triangles through SDL_RenderGeometry, and nested clipping.
#include "engine/render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace spectra::engine {

namespace {

// Draws textured quads, solid boxes and triangle lists on an SDL renderer under a stack of nested
// clip boxes. Each draw maps its own coordinates to pixels, turns its colour into bytes and stops
// early when the alpha byte is 0. Boxes and textures that are neither rotated nor flipped take
// SDL's rectangle calls; the rest go out as triangles. pushClip and popClip keep a running
// intersection that applyClip hands to SDL, while beginTarget and endTarget set that stack aside
// for another render target, so calls of both pairs must balance.
SDL_Color toSdl(Color c, float alpha) {
    // Clamps, then rounds to nearest: 0.5 gives 127.5 and so 128, while 1.7 gives 255.
    auto byte = [](float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
}

SDL_Vertex vertex(Vec2 p, SDL_Color color, float u, float v) {
    return {{p.x, p.y}, color, {u, v}};
}

// Unrotated and unflipped: SDL's rectangle paths are several times faster than its triangles in the
// software renderer (a full-screen fill by triangles costs milliseconds).
bool isUpright(const Affine& t) {
    return t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0;
}

// Needs a transform that passed isUpright: without rotation two opposite corners fix the whole
// rectangle, and without flipping its width and height do not turn negative.
SDL_FRect uprightRect(const Affine& t, const Bounds& box) {
    const Vec2 p0 = t.apply(Vec2{box.xMin, box.yMin});
    const Vec2 p1 = t.apply(Vec2{box.xMax, box.yMax});
    return {p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
}

}  // namespace

RenderContext::RenderContext(SDL_Renderer* renderer, Resources& resources, float pixelScale)
    : renderer_(renderer), resources_(resources), pixelScale_(pixelScale) {}

void RenderContext::drawTexture(SDL_Texture* texture, PixelRect source, int textureWidth, int textureHeight,
                                const Bounds& dest, const Affine& toPixels, Color tint, bool opaque) {
    if (texture == nullptr || textureWidth <= 0 || textureHeight <= 0) return;
    const SDL_Color color = toSdl(tint, 1);
    if (color.a == 0) return;
    if (isUpright(toPixels)) {
        const SDL_Rect src{source.x, source.y, source.w, source.h};
        const SDL_FRect dst = uprightRect(toPixels, dest);
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        // A full-screen background blended pixel by pixel costs milliseconds in software.
        const bool copy = opaque && color.a == 255;
        if (copy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        // The blend mode stays with the texture, so it is put back for later draws, which do not
        // set it themselves.
        if (copy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        ++drawCalls_;
        return;
    }
    // Here the tint travels in the vertex colours, so modulation left on the texture by an earlier
    // upright draw is reset to neutral.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    // Source pixels become fractions of the texture: x 64 and w 32 in a texture 256 wide give u
    // from 0.25 to 0.375.
    const float u0 = static_cast<float>(source.x) / static_cast<float>(textureWidth);
    const float v0 = static_cast<float>(source.y) / static_cast<float>(textureHeight);
    const float u1 = static_cast<float>(source.x + source.w) / static_cast<float>(textureWidth);
    const float v1 = static_cast<float>(source.y + source.h) / static_cast<float>(textureHeight);
    const SDL_Vertex v[4] = {
        vertex(toPixels.apply(Vec2{dest.xMin, dest.yMin}), color, u0, v0),
        vertex(toPixels.apply(Vec2{dest.xMax, dest.yMin}), color, u1, v0),
        vertex(toPixels.apply(Vec2{dest.xMax, dest.yMax}), color, u1, v1),
        vertex(toPixels.apply(Vec2{dest.xMin, dest.yMax}), color, u0, v1),
    };
    static const int quad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, quad, 6);
    ++drawCalls_;
}

void RenderContext::fillBox(const Bounds& box, const Affine& toPixels, Color color) {
    const SDL_Color c = toSdl(color, 1);
    if (c.a == 0) return;
    if (isUpright(toPixels)) {
        const SDL_FRect r = uprightRect(toPixels, box);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        // An opaque fill is a plain copy; blending it would cost per pixel what a copy does per row.
        SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRectF(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        ++drawCalls_;
        return;
    }
    const SDL_Vertex v[4] = {
        vertex(toPixels.apply(Vec2{box.xMin, box.yMin}), c, 0, 0),
        vertex(toPixels.apply(Vec2{box.xMax, box.yMin}), c, 0, 0),
        vertex(toPixels.apply(Vec2{box.xMax, box.yMax}), c, 0, 0),
        vertex(toPixels.apply(Vec2{box.xMin, box.yMax}), c, 0, 0),
    };
    static const int quad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, quad, 6);
    ++drawCalls_;
}

void RenderContext::fillTriangles(const std::vector<Vec2>& corners, const Affine& toPixels, Color color) {
    const SDL_Color c = toSdl(color, 1);
    if (c.a == 0 || corners.size() < 3) return;
    std::vector<SDL_Vertex> v;
    v.reserve(corners.size());
    for (const Vec2& p : corners) v.push_back(vertex(toPixels.apply(p), c, 0, 0));
    // Without an index list SDL takes the vertices three by three, so leftovers are cut: 7 corners
    // send 6, which make two triangles.
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size() - v.size() % 3), nullptr, 0);
    ++drawCalls_;
}

void RenderContext::pushClip(const Bounds& pixels) {
    // Each entry is already intersected with those below it, so the top alone is the clip in force
    // and a pop brings back the previous one.
    clips_.push_back(clips_.empty() ? pixels : clips_.back().intersected(pixels));
    applyClip();
}

void RenderContext::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void RenderContext::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Bounds& b = clips_.back();
    // Rounds outward so that partly covered pixels stay drawable: 10.2 to 20.5 becomes 10 to 21,
    // 11 pixels wide.
    const int x0 = static_cast<int>(std::floor(b.xMin)), y0 = static_cast<int>(std::floor(b.yMin));
    const int x1 = static_cast<int>(std::ceil(b.xMax)), y1 = static_cast<int>(std::ceil(b.yMax));
    // An empty clip must still clip everything; SDL takes a 0-sized rectangle as "no clip" in places.
    const SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    const SDL_Rect nowhere{-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, (x1 > x0 && y1 > y0) ? &r : &nowhere);
}

void RenderContext::beginTarget(SDL_Texture* target) {
    // The outer clips are in the old target's pixels, so the new target starts unclipped.
    // savedClips_ and targets_ grow and shrink together, which lets targets nest and lets
    // endTarget check only one of them.
    savedClips_.push_back(std::move(clips_));
    clips_.clear();
    targets_.push_back(SDL_GetRenderTarget(renderer_));
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void RenderContext::endTarget() {
    if (targets_.empty()) return;
    SDL_SetRenderTarget(renderer_, targets_.back());
    targets_.pop_back();
    clips_ = std::move(savedClips_.back());
    savedClips_.pop_back();
    // Comes after the target switch, so that the restored clip is set on the target it belongs to.
    applyClip();
}

}  // namespace spectra::engine
