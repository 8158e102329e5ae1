// What the kit's tests share: a headless app on the shipped assets, the player's stores in a temporary
// folder, and reading back what the software renderer drew.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/credential_store.h"
#include "core/debug_log.h"
#include "core/file_manager.h"
#include "core/game_settings.h"
#include "engine/harness.h"
#include "kit/theme_manager.h"
#include "support/headless_app.h"
#include "support/temp_dir.h"

namespace spectra::kit::testing {

namespace fs = std::filesystem;

using spectra::test::ASSETS;

using spectra::test::TempDir;

// The stores and settings of one player, over a resource root of the test's choice.
struct Player {
    explicit Player(const std::string& resourceRoot = ASSETS)
        : files(documents.path(), resourceRoot, log), settings(files, credentials, log) {
        log.startCapture();
    }
    TempDir documents;
    DebugLog log;
    MemoryCredentialStore credentials;
    FileManager files;
    GameSettings settings;
};

// The keys of the themes the game ships, in the list's order.
inline std::vector<std::string> shippedThemes() {
    Player player;
    ThemeManager theme(player.files, player.settings, player.log);
    std::vector<std::string> keys;
    for (const auto& entry : theme.List()) keys.push_back(entry.key);
    return keys;
}

// A headless app of width by height content units at the given content scale, on the shipped assets.
inline std::unique_ptr<engine::Harness> makeHarness(int width = 320, int height = 480, float scale = 1) {
    return spectra::test::headlessApp({.width = width, .height = height, .scale = scale});
}

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// Pixels in RGBA order, row by row.
class Pixels {
  public:
    Pixels() = default;
    Pixels(int w, int h) : width(w), height(h), data(static_cast<std::size_t>(w * h * 4)) {}

    Rgba at(int x, int y) const {
        const std::size_t i = static_cast<std::size_t>((y * width + x) * 4);
        return {data[i], data[i + 1], data[i + 2], data[i + 3]};
    }
    bool empty() const { return data.empty(); }

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> data;
};

// Renders a frame and reads the whole output back through the harness.
inline Pixels renderAndRead(engine::Harness& harness) {
    harness.frame();
    harness.render();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(harness.app().renderer(), &w, &h);
    Pixels out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto p = harness.pixel(x, y);
            const std::size_t i = static_cast<std::size_t>((y * w + x) * 4);
            out.data[i] = p.r, out.data[i + 1] = p.g, out.data[i + 2] = p.b, out.data[i + 3] = p.a;
        }
    }
    return out;
}

// A PNG file's pixels; empty when it cannot be read.
inline Pixels readPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) return {};
    Pixels out(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::copy(row, row + rgba->w * 4, out.data.begin() + y * rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace spectra::kit::testing
