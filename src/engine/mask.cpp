// Masks as clip boxes (see mask.h for why).
#include "engine/mask.h"

#include <SDL.h>

#include <algorithm>

#include "engine/image_file.h"

namespace spectra::engine {

namespace {

// Turns a mask image into a rectangle around its light pixels. lightBox loads the file, scans it
// pixel by pixel and returns that rectangle relative to the image's centre, together with the size
// of the whole image. maskClip shifts the rectangle by an offset, while maskClipForBox moves its
// edges to suit a box of another size. No result is kept here, so each call loads and scans the
// image again.
struct MaskBox {
    Bounds light;  // centred on the image's centre, in content units
    float width;   // of the whole image
    float height;
};

std::optional<MaskBox> lightBox(const Resources& resources, std::string_view maskImage) {
    const auto file = resources.findImage(maskImage);
    if (!file) return std::nullopt;
    SDL_Surface* loaded = loadImageFile(file->path, nullptr);
    if (loaded == nullptr) return std::nullopt;
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which the p[0] to p[3]
    // reads below rely on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (s == nullptr) return std::nullopt;
    // The box starts inside out, so the first light pixel sets all four edges; x1 still at -1
    // after the scan means there was none.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int j = 0; j < s->h; ++j) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + j * s->pitch;
        for (int i = 0; i < s->w; ++i) {
            const Uint8* p = row + i * 4;
            // Light and opaque shows through; a mask's black frame hides.
            const int light = (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000 * p[3] / 255;
            // Opaque pure red gives 299 * 255 / 1000 = 76 and is skipped; white counts from alpha
            // 128 up.
            if (light < 128) continue;
            x0 = std::min(x0, i), y0 = std::min(y0, j), x1 = std::max(x1, i), y1 = std::max(y1, j);
        }
    }
    const int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (x1 < 0) return std::nullopt;
    const auto f = static_cast<float>(file->factor);
    const float cx = static_cast<float>(w) / 2, cy = static_cast<float>(h) / 2;
    // The + 1 takes in the last light pixel's far edge: at factor 2, light columns 20 to 179 of a
    // 200-pixel image give -40 to 40.
    return MaskBox{{(static_cast<float>(x0) - cx) / f, (static_cast<float>(y0) - cy) / f,
                    (static_cast<float>(x1 + 1) - cx) / f, (static_cast<float>(y1 + 1) - cy) / f},
                   static_cast<float>(w) / f,
                   static_cast<float>(h) / f};
}

}  // namespace

std::optional<Bounds> maskClip(const Resources& resources, std::string_view maskImage, float maskX,
                               float maskY) {
    const auto box = lightBox(resources, maskImage);
    if (!box) return std::nullopt;
    const Bounds& b = box->light;
    return Bounds{b.xMin + maskX, b.yMin + maskY, b.xMax + maskX, b.yMax + maskY};
}

std::optional<Bounds> maskClipForBox(const Resources& resources, std::string_view maskImage, float width,
                                     float height) {
    const auto box = lightBox(resources, maskImage);
    if (!box) return std::nullopt;
    const Bounds& b = box->light;
    // A mask 300 high for a box 200 high gives dy = 50, so light edges at -140 and 140 move to -90
    // and 90.
    const float dx = (box->width - width) / 2, dy = (box->height - height) / 2;
    const Bounds fitted{std::max(b.xMin + dx, -width / 2), std::max(b.yMin + dy, -height / 2),
                        std::min(b.xMax - dx, width / 2), std::min(b.yMax - dy, height / 2)};
    if (fitted.xMin >= fitted.xMax || fitted.yMin >= fitted.yMax) return std::nullopt;
    return fitted;
}

}  // namespace spectra::engine
