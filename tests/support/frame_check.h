// Frames drawn in part (only what changed since the last one, as on SDL's software renderer) set
// against the same frames drawn whole.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app.h"

namespace spectra::test {

inline std::vector<std::uint32_t> framePixels(engine::App& app) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(app.renderer(), &w, &h);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(app.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
        pixels.clear();
    return pixels;
}

struct FrameCheck {
    std::uint64_t differing = 0;  // pixels of the part-drawn frame that the whole one draws otherwise
    std::uint64_t redrawn = 0;    // pixels the part-drawn frame drew again
    std::uint64_t total = 0;
    std::string first;  // where the first differing pixels are
};

// Draws the present state as the next frame would, then again in full, and compares the two.
inline FrameCheck partAgainstWhole(engine::App& app) {
    app.render();
    FrameCheck check;
    check.redrawn = app.redrawnPixels();
    const auto part = framePixels(app);
    app.redrawWhole();
    app.render();
    const auto whole = framePixels(app);
    check.total = whole.size();
    if (part.size() != whole.size()) {
        check.differing = check.total;
        return check;
    }
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (part[i] == whole[i]) continue;
        if (check.differing < 3) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(app.renderer(), &w, &h);
            check.first += " (" + std::to_string(i % static_cast<std::size_t>(w)) + "," +
                           std::to_string(i / static_cast<std::size_t>(w)) + ")";
        }
        ++check.differing;
    }
    return check;
}

}  // namespace spectra::test
