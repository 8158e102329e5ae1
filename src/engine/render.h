// What a display object draws with: transformed quads and triangles through SDL_RenderGeometry,
// clipping, and the output's pixel scale. For objects of other layers that draw themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace spectra::engine {

class Resources;

// A rectangle of a texture in its pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

class RenderContext {
  public:
    RenderContext(SDL_Renderer* renderer, Resources& resources, float pixelScale);

    SDL_Renderer* renderer() const { return renderer_; }
    Resources& resources() const { return resources_; }
    // Output pixels per content unit.
    float pixelScale() const { return pixelScale_; }

    // Maps the source rectangle of the texture onto the box dest of the object's own coordinates. An
    // opaque texture drawn untinted and upright is copied without blending.
    void drawTexture(SDL_Texture* texture, PixelRect source, int textureWidth, int textureHeight,
                     const Bounds& dest, const Affine& toPixels, Color tint, bool opaque = false);
    void fillBox(const Bounds& box, const Affine& toPixels, Color color);
    // Triangles given by corner triples in own coordinates.
    void fillTriangles(const std::vector<Vec2>& corners, const Affine& toPixels, Color color);

    // Clips to the intersection with a box in output pixels until the matching popClip.
    void pushClip(const Bounds& pixels);
    void popClip();

    // A render target switch (cached pictures): clips are saved and restored around it.
    void beginTarget(SDL_Texture* target);
    void endTarget();

    // Quads and triangle batches sent to SDL since the context was made.
    std::uint64_t drawCalls() const { return drawCalls_; }

  private:
    void applyClip();

    SDL_Renderer* renderer_;
    Resources& resources_;
    float pixelScale_;
    std::vector<Bounds> clips_;
    std::vector<std::vector<Bounds>> savedClips_;
    std::vector<SDL_Texture*> targets_;
    std::uint64_t drawCalls_ = 0;
};

}  // namespace spectra::engine
