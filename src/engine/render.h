// What a display object draws with: transformed quads and triangles through SDL_RenderGeometry,
// clipping, and the output's pixel scale. For objects of other layers that draw themselves. A frame
// can be recorded as a list of draw commands instead, so that only the part that changed since the
// last frame is drawn again.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"

namespace spectra::engine {

class Resources;

// A rectangle of a texture in its pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// One call to the renderer, with everything that decides its pixels.
struct DrawCommand {
    enum class Kind { Copy, Geometry, Fill };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    std::uint64_t textureSerial = 0;  // changes whenever the texture's pixels may have
    SDL_Rect source{};
    SDL_FRect dest{};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Color color{};
    bool copy = false;  // drawn without blending
    std::optional<SDL_Rect> clip;
    SDL_Rect pixels{};  // what it may touch, clip included
    std::uint64_t key = 0;
};

// Works out a command's key and the pixels it may touch (again, after it was changed).
void finishCommand(DrawCommand& command);
// A copy that SDL scales on the way (its samples depend on where a clip starts it).
bool isScaledCopy(const DrawCommand& command);

// The boxes of output pixels that differ between two recorded frames: those of every command that is
// not in both, in the same order (a command that moved in the stacking order counts as changed).
// At most maxBoxes, merged where they lie close.
std::vector<SDL_Rect> changedPixels(const std::vector<DrawCommand>& before,
                                    const std::vector<DrawCommand>& after, std::size_t maxBoxes = 12);

// Draws the commands that touch box, each clipped to it (no box: every command, unclipped beyond its own).
void replay(SDL_Renderer* renderer, const std::vector<DrawCommand>& commands,
            const std::optional<SDL_Rect>& box = std::nullopt);

class RenderContext {
  public:
    RenderContext(SDL_Renderer* renderer, Resources& resources, float pixelScale);

    // From now on, draws to the output are kept (takeRecorded) rather than sent; draws into a render
    // target still go out at once, since later commands show what they made.
    void startRecording() { recording_ = true; }
    std::vector<DrawCommand> takeRecorded() { return std::move(recorded_); }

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
    std::optional<SDL_Rect> currentClip() const;
    void submit(DrawCommand&& command);

    SDL_Renderer* renderer_;
    Resources& resources_;
    float pixelScale_;
    std::vector<Bounds> clips_;
    std::vector<std::vector<Bounds>> savedClips_;
    std::vector<SDL_Texture*> targets_;
    std::uint64_t drawCalls_ = 0;
    bool recording_ = false;
    std::vector<DrawCommand> recorded_;
};

}  // namespace spectra::engine
